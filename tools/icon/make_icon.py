#!/usr/bin/env python3
"""Draws the game's icon: a toy car on a table throwing its passenger's path
through a gold coin into a basket, under a sky.

One list of shapes gives both files, so that the scalable icon and the
256 x 256 picture are the same drawing:

  python3 tools/icon/make_icon.py dist/icons      # writes toylaunch.svg and toylaunch-256.png

Only the standard library: the picture is drawn here, four by four samples
to a pixel.
"""
import math
import pathlib
import struct
import sys
import zlib

SIZE = 256
BG = (16, 16, 240, 240, 44)  # x0, y0, x1, y1, corner radius: the tile everything is clipped to


def hexrgb(h):
    return tuple(int(h[i:i + 2], 16) / 255 for i in (1, 3, 5))


def trajectory():
    # A quadratic curve from the car's roof to the basket, as dots.
    p0, p1, p2 = (86, 128), (130, 20), (208, 86)
    dots = []
    for i in range(9):
        t = 0.08 + i * 0.105
        x = (1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * p1[0] + t * t * p2[0]
        y = (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * p1[1] + t * t * p2[1]
        dots.append(("circle", (round(x, 1), round(y, 1), 4.5), "#ffffff"))
    return dots


# Painted in order; (kind, geometry, colour).
SHAPES = [
    ("rect", (16, 176, 240, 240, 0), "#b7794a"),   # the table top
    ("rect", (16, 172, 240, 180, 0), "#8e5a33"),   # its edge
    *trajectory(),
    ("circle", (150, 58, 15), "#f5b400"),          # a gold coin
    ("circle", (150, 58, 9.5), "#ffd54a"),
    ("rect", (178, 92, 228, 130, 6), "#7b5138"),   # the basket
    ("rect", (172, 84, 234, 96, 5), "#5d3a26"),
    ("rect", (186, 100, 194, 124, 2), "#9a6b4d"),
    ("rect", (212, 100, 220, 124, 2), "#9a6b4d"),
    ("rect", (34, 146, 126, 182, 14), "#e0382f"),  # the car
    ("rect", (54, 124, 104, 152, 12), "#c62a22"),
    ("rect", (62, 130, 96, 148, 6), "#bfe3ff"),    # its window
    ("circle", (58, 186, 15), "#263238"),          # wheels
    ("circle", (104, 186, 15), "#263238"),
    ("circle", (58, 186, 5.5), "#b0bec5"),
    ("circle", (104, 186, 5.5), "#b0bec5"),
]
SKY_TOP, SKY_BOTTOM = "#5aa9ee", "#f4e6c8"


def inside_rounded(x, y, r):
    x0, y0, x1, y1, rad = r
    if x < x0 or x > x1 or y < y0 or y > y1:
        return False
    cx = min(max(x, x0 + rad), x1 - rad)
    cy = min(max(y, y0 + rad), y1 - rad)
    return (x - cx) ** 2 + (y - cy) ** 2 <= rad * rad


def inside(kind, g, x, y):
    if kind == "circle":
        return (x - g[0]) ** 2 + (y - g[1]) ** 2 <= g[2] * g[2]
    return inside_rounded(x, y, g)


def bounds(kind, g):
    if kind == "circle":
        return g[0] - g[2], g[1] - g[2], g[0] + g[2], g[1] + g[2]
    return g[0], g[1], g[2], g[3]


def write_svg(path):
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" viewBox="0 0 {SIZE} {SIZE}">',
           '  <defs>',
           f'    <linearGradient id="sky" x1="0" y1="{BG[1]}" x2="0" y2="{BG[3]}" gradientUnits="userSpaceOnUse">',
           f'      <stop offset="0" stop-color="{SKY_TOP}"/><stop offset="1" stop-color="{SKY_BOTTOM}"/>',
           '    </linearGradient>',
           '    <clipPath id="tile">',
           f'      <rect x="{BG[0]}" y="{BG[1]}" width="{BG[2] - BG[0]}" height="{BG[3] - BG[1]}" rx="{BG[4]}"/>',
           '    </clipPath>',
           '  </defs>',
           '  <g clip-path="url(#tile)">',
           f'    <rect x="{BG[0]}" y="{BG[1]}" width="{BG[2] - BG[0]}" height="{BG[3] - BG[1]}" fill="url(#sky)"/>']
    for kind, g, colour in SHAPES:
        if kind == "circle":
            out.append(f'    <circle cx="{g[0]}" cy="{g[1]}" r="{g[2]}" fill="{colour}"/>')
        else:
            out.append(f'    <rect x="{g[0]}" y="{g[1]}" width="{g[2] - g[0]}" height="{g[3] - g[1]}" rx="{g[4]}" fill="{colour}"/>')
    out += ['  </g>', '</svg>', '']
    pathlib.Path(path).write_text("\n".join(out))


def write_png(path, size=SIZE, samples=4):
    k = size / SIZE
    top, bottom = hexrgb(SKY_TOP), hexrgb(SKY_BOTTOM)
    shapes = [(kind, g, hexrgb(c), bounds(kind, g)) for kind, g, c in SHAPES]
    rows = []
    offs = [(i + 0.5) / samples for i in range(samples)]
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for oy in offs:
                y = (py + oy) / k
                for ox in offs:
                    x = (px + ox) / k
                    if not inside_rounded(x, y, BG):
                        continue
                    t = min(max((y - BG[1]) / (BG[3] - BG[1]), 0), 1)
                    c = tuple(a + (b - a) * t for a, b in zip(top, bottom))
                    for kind, g, colour, (bx0, by0, bx1, by1) in shapes:
                        if bx0 <= x <= bx1 and by0 <= y <= by1 and inside(kind, g, x, y):
                            c = colour
                    acc[0] += c[0]
                    acc[1] += c[1]
                    acc[2] += c[2]
                    acc[3] += 1
            n = samples * samples
            a = acc[3] / n
            if a > 0:
                row += bytes(round(acc[i] / acc[3] * 255) for i in range(3)) + bytes([round(a * 255)])
            else:
                row += b"\0\0\0\0"
        rows.append(b"\0" + bytes(row))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    pathlib.Path(path).write_bytes(png)


def main():
    out = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "dist/icons")
    out.mkdir(parents=True, exist_ok=True)
    write_svg(out / "toylaunch.svg")
    write_png(out / "toylaunch-256.png")


if __name__ == "__main__":
    main()
