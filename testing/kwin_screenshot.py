#!/usr/bin/python3
"""A picture of the tests' KWin session's whole screen, as a PNG file, through
KWin's ScreenShot2 D-Bus interface (which KWin answers to any program only
when started with KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1).

    kwin_screenshot.py FILE.png [X Y WIDTH HEIGHT]
                    (in the session: its bus, its screen; the whole of it,
                    or that part)
"""
import os
import struct
import sys
import zlib

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

# QImage's formats that KWin hands out: 32 bits a pixel, B G R A in memory.
FOUR_BYTE_FORMATS = {4, 5, 6}


def capture(x, y, width, height):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    read_end, write_end = os.pipe()
    fds = Gio.UnixFDList.new()
    fds.append(write_end)
    os.close(write_end)
    reply, _ = bus.call_with_unix_fd_list_sync(
        "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureArea",
        GLib.Variant("(iiuua{sv}h)", (x, y, width, height, {}, 0)), GLib.VariantType("(a{sv})"),
        Gio.DBusCallFlags.NONE, 10000, fds, None)
    del fds  # KWin has its own copy of the write end: the read ends with it
    results = reply.unpack()[0]
    data = bytearray()
    with os.fdopen(read_end, "rb") as pipe:
        for piece in iter(lambda: pipe.read(65536), b""):
            data += piece
    return results, bytes(data)


def png(width, height, stride, pixels):
    rows = bytearray()
    for y in range(height):
        row = pixels[y * stride:y * stride + width * 4]
        rgba = bytearray(len(row))
        rgba[0::4], rgba[1::4], rgba[2::4], rgba[3::4] = row[2::4], row[1::4], row[0::4], row[3::4]
        rows += b"\0" + rgba

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(rows))) + chunk(b"IEND", b""))


def main():
    area = [int(number) for number in sys.argv[2:6]] or [0, 0, 1024, 768]
    results, pixels = capture(*area)
    if results.get("format") not in FOUR_BYTE_FORMATS:
        sys.exit(f"unexpected image format {results.get('format')}")
    with open(sys.argv[1], "wb") as out:
        out.write(png(results["width"], results["height"], results["stride"], pixels))


if __name__ == "__main__":
    main()
