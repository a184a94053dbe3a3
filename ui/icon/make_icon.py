#!/usr/bin/env python3
"""Draws the program icon: MAINICON.ico and the desktop icons next to this script.

The picture: a sheet of text whose '>' quote marker is struck through in red,
i.e. "quote marks removed". The 16x16 and 32x32 images are drawn by hand
rather than scaled, because a scaled 32x32 turns to mush at 16x16.

MAINICON.ico holds classic 16-colour (4 bits per pixel) BMP images with an AND
mask, the oldest ICO flavour, which rc/windres and Qt's ico plugin all read.

For the desktop's icon theme the same picture comes as PNG files at every size
the hicolor theme asks for (icon-SIZE.png) and as an SVG (icon.svg). At 16 and
32 pixels the PNGs are the hand-drawn images; the larger ones are drawn from
the same shapes as the SVG, traced over the 32x32 grid, with smooth edges.

Usage: python3 make_icon.py [output folder]
"""

import pathlib
import struct
import sys
import zlib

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


# The 32x32 picture as shapes on a 32-unit square, painted in order: each is a
# palette colour and a closed polygon. Pixel (x, y) of the grid covers the unit
# square from (x, y) to (x + 1, y + 1).
SHAPES = [
    # drop shadow, one unit below and right of the sheet
    ("G", [(5, 3), (29, 3), (29, 31), (5, 31)]),
    # the sheet's outline and the paper inside it, corner cut off
    ("K", [(3, 1), (22, 1), (28, 7), (28, 30), (3, 30)]),
    ("W", [(4, 2), (21.6, 2), (27, 7.4), (27, 29), (4, 29)]),
    # the folded corner
    ("K", [(21, 1), (22, 1), (22, 7), (28, 7), (28, 8), (21, 8)]),
    ("S", [(22, 2.4), (26.6, 7), (22, 7)]),
    # lines of text
    ("N", [(17, 10), (25, 10), (25, 11), (17, 11)]),
    ("N", [(17, 14), (23, 14), (23, 15), (17, 15)]),
    ("N", [(18, 18), (26, 18), (26, 19), (18, 19)]),
    ("N", [(16, 22), (23, 22), (23, 23), (16, 23)]),
    ("N", [(17, 26), (22, 26), (22, 27), (17, 27)]),
    # the '>' quote marker
    ("B", [(6, 8), (9, 8), (16.5, 15.5), (9, 23), (6, 23), (13.5, 15.5)]),
    # the red strike through it, top to bottom
    ("R", [(12, 1), (14, 1), (7, 30), (5, 30)]),
]


def svg_file() -> bytes:
    paths = []
    for ink, points in SHAPES:
        r, g, b = PALETTE[INK[ink]]
        d = "M" + " L".join(f"{x:g},{y:g}" for x, y in points) + " Z"
        paths.append(f'  <path fill="#{r:02x}{g:02x}{b:02x}" d="{d}"/>')
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 32 32">\n'
        + "\n".join(paths)
        + "\n</svg>\n"
    ).encode()


def _coverage(points, size: int, samples: int):
    """How much of each pixel the polygon covers (0..1), from samples x samples
    points per pixel, row by row with the even-odd rule."""
    scale = size / 32
    cover = [[0.0] * size for _ in range(size)]
    edges = list(zip(points, points[1:] + points[:1]))
    weight = 1 / (samples * samples)
    for sy in range(size * samples):
        y = (sy + 0.5) / samples / scale
        crossings = sorted(
            x0 + (y - y0) * (x1 - x0) / (y1 - y0)
            for (x0, y0), (x1, y1) in edges
            if (y0 <= y < y1) or (y1 <= y < y0)
        )
        row = cover[sy // samples]
        for left, right in zip(crossings[::2], crossings[1::2]):
            # sample columns whose centres lie inside [left, right)
            first = max(0, int(left * scale * samples - 0.5 + 1 - 1e-9))
            last = min(size * samples, int(right * scale * samples - 0.5 + 1 - 1e-9))
            for sx in range(first, last):
                row[sx // samples] += weight
    return cover


def drawn_pixels(size: int):
    """RGBA rows of the picture drawn from SHAPES at size x size."""
    pixels = [[(0.0, 0.0, 0.0, 0.0)] * size for _ in range(size)]
    for ink, points in SHAPES:
        colour = PALETTE[INK[ink]]
        cover = _coverage(points, size, 8 if size < 64 else 4)
        for y in range(size):
            for x in range(size):
                a = min(1.0, cover[y][x])
                if a <= 0:
                    continue
                r0, g0, b0, a0 = pixels[y][x]
                out_a = a + a0 * (1 - a)
                mix = [(c * a + c0 * a0 * (1 - a)) / out_a for c, c0 in zip(colour, (r0, g0, b0))]
                pixels[y][x] = (*mix, out_a)
    return [[tuple(round(c) for c in p[:3]) + (round(p[3] * 255),) for p in row] for row in pixels]


def grid_pixels(grid):
    """RGBA rows of a hand-drawn grid."""
    return [
        [(0, 0, 0, 0) if c == TRANSPARENT else PALETTE[INK[c]] + (255,) for c in row]
        for row in grid
    ]


def png_file(rows) -> bytes:
    def chunk(kind: bytes, data: bytes) -> bytes:
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    size = len(rows)
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", header)
        + chunk(b"IDAT", zlib.compress(raw, 9))
        + chunk(b"IEND", b"")
    )


# The sizes of the hicolor icon theme's fixed-size folders.
HAND_DRAWN = {16: ICON_16, 32: ICON_32}
PNG_SIZES = [16, 24, 32, 48, 64, 128, 256]


def main() -> None:
    folder = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent
    folder.mkdir(parents=True, exist_ok=True)
    outputs = {"MAINICON.ico": ico_file([ICON_32, ICON_16]), "icon.svg": svg_file()}
    for size in PNG_SIZES:
        rows = grid_pixels(HAND_DRAWN[size]) if size in HAND_DRAWN else drawn_pixels(size)
        outputs[f"icon-{size}.png"] = png_file(rows)
    for name, data in outputs.items():
        (folder / name).write_bytes(data)
        print(f"wrote {folder / name}")


if __name__ == "__main__":
    main()
