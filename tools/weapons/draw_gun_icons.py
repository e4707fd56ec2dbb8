#!/usr/bin/env python3
"""Draws the heads-up display's weapon icons: one side view per weapon, as the player's weapon
list orders them, into assets/sprites/icons/gun_<n>.png.

Each icon is a few filled shapes (rectangles, slanted bars, discs) in one light tone with a dark
rim, on a clear background, 160 x 64 pixels, drawn at four times that size and scaled down for
smooth edges. Run from the repository root: python3 tools/weapons/draw_gun_icons.py
"""
import math
import pathlib
import struct
import zlib

W, H, SS = 160, 64, 4
OUT = pathlib.Path("assets/sprites/icons")
FILL = (232, 232, 226)
RIM = (30, 32, 30)

# Shapes in icon pixels (x right, y down): ("rect", x, y, w, h), ("bar", x0, y0, x1, y1, thickness),
# ("disc", x, y, r).
ICONS = [
    # 0 knife: blade, guard and handle
    [("bar", 62, 34, 140, 28, 9), ("rect", 56, 24, 6, 18), ("rect", 22, 30, 34, 9)],
    # 1 pistol
    [("rect", 40, 18, 76, 13), ("rect", 112, 20, 8, 6), ("bar", 52, 30, 46, 54, 14), ("rect", 60, 30, 14, 6)],
    # 2 revolver
    [("rect", 72, 20, 66, 8), ("disc", 64, 26, 10), ("rect", 46, 18, 22, 14), ("bar", 48, 30, 38, 54, 13)],
    # 3 shotgun
    [("rect", 58, 20, 98, 7), ("rect", 74, 27, 40, 8), ("rect", 38, 18, 30, 15), ("bar", 40, 24, 4, 34, 13)],
    # 4 MP5
    [("rect", 40, 18, 72, 15), ("rect", 112, 22, 22, 6), ("bar", 82, 32, 90, 54, 8), ("bar", 56, 32, 50, 50, 10),
     ("rect", 14, 20, 28, 6)],
    # 5 AK47
    [("rect", 46, 18, 60, 14), ("rect", 104, 21, 46, 6), ("bar", 88, 31, 104, 56, 10), ("bar", 58, 31, 52, 48, 9),
     ("bar", 46, 22, 8, 32, 13), ("rect", 138, 14, 3, 8)],
    # 6 M4 rifle
    [("rect", 46, 18, 62, 15), ("rect", 56, 11, 30, 6), ("rect", 106, 21, 44, 6), ("rect", 84, 32, 10, 20),
     ("bar", 60, 32, 54, 48, 9), ("rect", 10, 20, 38, 11)],
    # 7 sniper rifle
    [("rect", 48, 22, 108, 5), ("rect", 40, 20, 44, 12), ("rect", 46, 9, 44, 8), ("disc", 92, 13, 5),
     ("bar", 42, 26, 4, 36, 14), ("bar", 70, 32, 66, 46, 8)],
]


def inside(shape, x, y):
    kind = shape[0]
    if kind == "rect":
        _, sx, sy, sw, sh = shape
        return sx <= x < sx + sw and sy <= y < sy + sh
    if kind == "disc":
        _, cx, cy, r = shape
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    _, x0, y0, x1, y1, t = shape
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy)
    u = ((x - x0) * dx + (y - y0) * dy) / (length * length)
    if u < 0 or u > 1:
        return False
    px, py = x0 + u * dx, y0 + u * dy
    return math.hypot(x - px, y - py) <= t / 2


def coverage(shapes, grow):
    """Samples of each pixel that fall in the shapes, grown by `grow` pixels for the rim."""
    out = []
    for py in range(H):
        row = []
        for px in range(W):
            n = 0
            for sy in range(SS):
                for sx in range(SS):
                    x, y = px + (sx + 0.5) / SS, py + (sy + 0.5) / SS
                    hit = any(inside(s, x, y) for s in shapes)
                    if not hit and grow:
                        hit = any(inside(s, x + ox, y + oy) for s in shapes
                                  for ox, oy in ((grow, 0), (-grow, 0), (0, grow), (0, -grow)))
                    n += hit
            row.append(n / (SS * SS))
        out.append(row)
    return out


def png(pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for n, shapes in enumerate(ICONS):
        body, rim = coverage(shapes, 0), coverage(shapes, 2)
        rows = []
        for y in range(H):
            row = []
            for x in range(W):
                a_body, a_rim = body[y][x], rim[y][x]
                colour = [round(f * a_body + r * (1 - a_body)) for f, r in zip(FILL, RIM)]
                row += colour + [round(255 * max(a_body, a_rim * 0.85))]
            rows.append(row)
        (OUT / f"gun_{n}.png").write_bytes(png(rows))


if __name__ == "__main__":
    main()
