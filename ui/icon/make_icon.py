#!/usr/bin/env python3
"""Draws the program icon and writes MAINICON.ico next to this script.

The picture: a sheet of text whose '>' quote marker is struck through in red,
i.e. "quote marks removed". Both sizes are drawn by hand rather than scaled,
because a scaled 32x32 turns to mush at 16x16.

The file holds classic 16-colour (4 bits per pixel) BMP images with an AND mask,
the oldest ICO flavour, which rc/windres and Qt's ico plugin all read.

Usage: python3 make_icon.py [output.ico]
"""

import pathlib
import struct
import sys

# The standard 16-colour Windows palette, in its usual order.
PALETTE = [
    (0x00, 0x00, 0x00),  # 0 black
    (0x80, 0x00, 0x00),  # 1 maroon
    (0x00, 0x80, 0x00),  # 2 green
    (0x80, 0x80, 0x00),  # 3 olive
    (0x00, 0x00, 0x80),  # 4 navy
    (0x80, 0x00, 0x80),  # 5 purple
    (0x00, 0x80, 0x80),  # 6 teal
    (0xC0, 0xC0, 0xC0),  # 7 silver
    (0x80, 0x80, 0x80),  # 8 grey
    (0xFF, 0x00, 0x00),  # 9 red
    (0x00, 0xFF, 0x00),  # 10 lime
    (0xFF, 0xFF, 0x00),  # 11 yellow
    (0x00, 0x00, 0xFF),  # 12 blue
    (0xFF, 0x00, 0xFF),  # 13 fuchsia
    (0x00, 0xFF, 0xFF),  # 14 aqua
    (0xFF, 0xFF, 0xFF),  # 15 white
]

TRANSPARENT = "."
INK = {
    "K": 0,  # outline
    "N": 4,  # text lines
    "S": 7,  # back of the folded corner
    "G": 8,  # drop shadow
    "R": 9,  # the strike
    "B": 12,  # the '>' quote marker
    "W": 15,  # paper
}

ICON_32 = [
    "................................",
    "...KKKKKKKKKRRKKKKKKKK..........",
    "...KWWWWWWWWRRWWWWWWWKK.........",
    "...KWWWWWWWWRRWWWWWWWKSK....G...",
    "...KWWWWWWWRRWWWWWWWWKSSK...G...",
    "...KWWWWWWWRRWWWWWWWWKSSSK..G...",
    "...KWWWWWWWRRWWWWWWWWKSSSSK.G...",
    "...KWWWWWWWRRWWWWWWWWKKKKKKKG...",
    "...KWWBBBWRRWWWWWWWWWWWWWWWKG...",
    "...KWWWBBBRRWWWWWWWWWWWWWWWKG...",
    "...KWWWWBBRRWWWWWNNNNNNNNWWKG...",
    "...KWWWWWBRRWWWWWWWWWWWWWWWKG...",
    "...KWWWWWRRBBWWWWWWWWWWWWWWKG...",
    "...KWWWWWRRBBBWWWWWWWWWWWWWKG...",
    "...KWWWWWRRWBBBWWNNNNNNWWWWKG...",
    "...KWWWWWRRWWBBBWWWWWWWWWWWKG...",
    "...KWWWWRRWWBBBWWWWWWWWWWWWKG...",
    "...KWWWWRRWBBBWWWWWWWWWWWWWKG...",
    "...KWWWWRRBBBWWWWWNNNNNNNNWKG...",
    "...KWWWWRRBBWWWWWWWWWWWWWWWKG...",
    "...KWWWRRBBWWWWWWWWWWWWWWWWKG...",
    "...KWWWRRBWWWWWWWWWWWWWWWWWKG...",
    "...KWWBRRWWWWWWWWNNNNNNNWWWKG...",
    "...KWWWRRWWWWWWWWWWWWWWWWWWKG...",
    "...KWWRRWWWWWWWWWWWWWWWWWWWKG...",
    "...KWWRRWWWWWWWWWWWWWWWWWWWKG...",
    "...KWWRRWWWWWWWWWNNNNNWWWWWKG...",
    "...KWWRRWWWWWWWWWWWWWWWWWWWKG...",
    "...KWRRWWWWWWWWWWWWWWWWWWWWKG...",
    "...KKRRKKKKKKKKKKKKKKKKKKKKKG...",
    ".....GGGGGGGGGGGGGGGGGGGGGGGG...",
    "................................",
]

ICON_16 = [
    "KKKKKKKKKKK.....",
    "KWWWWWWWRWKK....",
    "KWWWWWWRWWKSK.G.",
    "KWBBWWWRWWKKKKG.",
    "KWWBBWRWNNNNWKG.",
    "KWWWBBRWWWWWWKG.",
    "KWWWWRBWWWWWWKG.",
    "KWWWWRBBWWNNWKG.",
    "KWWWRBBWWWWWWKG.",
    "KWWWRBWWWWWWWKG.",
    "KWWRBWWWNNNNWKG.",
    "KWBRWWWWWWWWWKG.",
    "KWRWWWWNNNNNWKG.",
    "KWRWWWWWWWWWWKG.",
    "KRKKKKKKKKKKKKG.",
    "..GGGGGGGGGGGGG.",
]


def _padded(row: bytes) -> bytes:
    """BMP rows are stored padded to a multiple of four bytes."""
    return row + b"\0" * (-len(row) % 4)


def _pack_bits(values, bits_per_value: int) -> bytes:
    per_byte = 8 // bits_per_value
    out = bytearray()
    for i in range(0, len(values), per_byte):
        byte = 0
        for value in values[i : i + per_byte]:
            byte = (byte << bits_per_value) | value
        byte <<= bits_per_value * (per_byte - len(values[i : i + per_byte]))
        out.append(byte)
    return bytes(out)


def icon_image(grid) -> bytes:
    """One ICO entry: BITMAPINFOHEADER, palette, colour bits, AND mask."""
    size = len(grid)
    if any(len(row) != size for row in grid):
        raise ValueError(f"the {size}x{size} grid is not square")
    colour_rows, mask_rows = [], []
    # BMP stores the bottom row first.
    for row in reversed(grid):
        unknown = set(row) - set(INK) - {TRANSPARENT}
        if unknown:
            raise ValueError(f"no colour for {sorted(unknown)} in {row!r}")
        # Transparent pixels get colour 0 so that the XOR step leaves the
        # screen as it is where the mask lets it through.
        colour_rows.append(_padded(_pack_bits([INK.get(c, 0) for c in row], 4)))
        mask_rows.append(_padded(_pack_bits([int(c == TRANSPARENT) for c in row], 1)))
    pixels = b"".join(colour_rows) + b"".join(mask_rows)
    header = struct.pack(
        "<IiiHHIIiiII",
        40,  # header size
        size,
        size * 2,  # colour bits and mask stacked, as ICO requires
        1,  # planes
        4,  # bits per pixel
        0,  # BI_RGB
        len(pixels),
        0,
        0,
        len(PALETTE),
        0,
    )
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    return header + palette + pixels


def ico_file(grids) -> bytes:
    images = [icon_image(grid) for grid in grids]
    directory = struct.pack("<HHH", 0, 1, len(images))  # reserved, type=icon
    offset = len(directory) + 16 * len(images)
    entries = b""
    for grid, image in zip(grids, images):
        size = len(grid)
        entries += struct.pack("<BBBBHHII", size, size, len(PALETTE), 0, 1, 4, len(image), offset)
        offset += len(image)
    return directory + entries + b"".join(images)


def main() -> None:
    default = pathlib.Path(__file__).resolve().with_name("MAINICON.ico")
    target = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else default
    target.write_bytes(ico_file([ICON_32, ICON_16]))
    print(f"wrote {target}")


if __name__ == "__main__":
    main()
