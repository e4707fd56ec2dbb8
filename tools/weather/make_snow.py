#!/usr/bin/env python3
"""Draws the main menu's snow: flakes scattered over a clear picture, which the Snow weather
layer stretches over the screen under the menus. Near flakes are bigger and brighter than far
ones; the ground between them keeps its colour, so the menu's buttons stand out in the snow as
they do without it.

Run from the repository root: python3 tools/weather/make_snow.py
"""
import math
import pathlib
import random
import struct
import zlib

W, H = 640, 360
FLAKES = 170
OUT = pathlib.Path("assets/sprites/weather/snow.png")
COLOUR = (244, 247, 255)


def png(alpha):
    rows = b"".join(b"\x00" + bytes(c for a in row for c in (*COLOUR, a)) for row in alpha)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def main():
    rng = random.Random(1944)
    alpha = [[0] * W for _ in range(H)]
    for _ in range(FLAKES):
        near = rng.random() ** 2  # most flakes are far away
        r = 0.8 + 2.6 * near
        cx, cy = rng.uniform(r, W - r), rng.uniform(r, H - r)
        peak = 0.35 + 0.6 * near
        for y in range(max(0, int(cy - r - 1)), min(H, int(cy + r + 2))):
            for x in range(max(0, int(cx - r - 1)), min(W, int(cx + r + 2))):
                # A soft edge one pixel wide.
                cover = max(0.0, min(1.0, r + 0.5 - math.hypot(x + 0.5 - cx, y + 0.5 - cy)))
                alpha[y][x] = max(alpha[y][x], round(255 * peak * cover))
    OUT.parent.mkdir(parents=True, exist_ok=True)
    OUT.write_bytes(png(alpha))


if __name__ == "__main__":
    main()
