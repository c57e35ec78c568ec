#!/usr/bin/env python3
"""Writes the program's XPM icon as an RGBA PNG, for icon themes that take no XPM.

Reads the XPM subset the icon uses: one character per pixel, colours as #RRGGBB or None.
The PNG holds no time stamp, so the same XPM always gives the same bytes.
"""
import re
import struct
import sys
import zlib


def read_xpm(text):
    rows = re.findall(r'"([^"]*)"', text)
    width, height, colours, per_pixel = (int(n) for n in rows[0].split()[:4])
    if per_pixel != 1:
        sys.exit("xpm_to_png: only one character per pixel is supported")
    palette = {}
    for entry in rows[1:1 + colours]:
        key, value = entry[0], entry[1:].split()
        colour = value[value.index("c") + 1]
        if colour.lower() == "none":
            palette[key] = (0, 0, 0, 0)
        elif re.fullmatch(r"#[0-9A-Fa-f]{6}", colour):
            palette[key] = tuple(bytes.fromhex(colour[1:])) + (255,)
        else:
            sys.exit(f"xpm_to_png: unsupported colour {colour!r}")
    pixels = rows[1 + colours:1 + colours + height]
    if len(pixels) != height or any(len(row) != width for row in pixels):
        sys.exit("xpm_to_png: pixel rows do not match the declared size")
    return width, height, [[palette[c] for c in row] for row in pixels]


def png(width, height, pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in pixels)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: xpm_to_png.py ICON.xpm ICON.png")
    with open(sys.argv[1], encoding="ascii") as source:
        image = png(*read_xpm(source.read()))
    with open(sys.argv[2], "wb") as target:
        target.write(image)


if __name__ == "__main__":
    main()
