#!/usr/bin/env python3
"""Writes the small generated UI sprites under assets/resources/Sprites.

White shapes with smooth edges; screens tint them with an Image colour.
  ring.png    a 512 x 512 ring (the timer rings and the countdown ring)
  circle.png  a 512 x 512 disc (avatars, dots, the die pips)
  pill.png, pill-outline.png
              a 96 x 96 filled and outlined rounded square, drawn sliced (border 44) as the
              chosen and not chosen filter buttons of the older contest lists
Run from anywhere: python3 tools/ui-make-sprites.py
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "resources", "Sprites")


def write_png(path, width, height, alpha_at):
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            a = max(0.0, min(1.0, alpha_at(x + 0.5, y + 0.5)))
            rows += bytes((255, 255, 255, int(round(a * 255))))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    os.makedirs(OUT, exist_ok=True)
    size = 512
    c = size / 2
    outer = c - 3
    thickness = 52

    def ring(x, y):
        r = math.hypot(x - c, y - c)
        return thickness / 2 + 0.5 - abs(r - (outer - thickness / 2))

    def disc(x, y):
        return outer + 0.5 - math.hypot(x - c, y - c)

    write_png(os.path.join(OUT, "ring.png"), size, size, ring)
    write_png(os.path.join(OUT, "circle.png"), size, size, disc)

    pill = 96
    radius = 44

    def box(x, y):
        # Signed distance (inside positive) of a square with rounded corners.
        qx = abs(x - pill / 2) - (pill / 2 - 1 - radius)
        qy = abs(y - pill / 2) - (pill / 2 - 1 - radius)
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0)
        return radius - outside

    write_png(os.path.join(OUT, "pill.png"), pill, pill, lambda x, y: box(x, y) + 0.5)
    write_png(os.path.join(OUT, "pill-outline.png"), pill, pill,
              lambda x, y: 2.5 - abs(box(x, y) - 2.5) + 0.5)


if __name__ == "__main__":
    main()
