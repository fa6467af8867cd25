#!/usr/bin/env python3
"""Writes the tic-tac-toe sprites under assets/resources/Sprites/TicTacToe.

  X.png     a bold X, white with smooth edges (the screen tints it red)
  O.png     a bold O, white with smooth edges (the screen tints it green)
  Game.png  the game's picture for the start countdown: a grid with an X and an O, in colour
Run from anywhere: python3 tools/ttt-make-sprites.py
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "resources",
                   "Sprites", "TicTacToe")


def write_png(path, width, height, rgba_at):
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            r, g, b, a = rgba_at(x + 0.5, y + 0.5)
            a = max(0.0, min(1.0, a))
            rows += bytes((int(round(r * 255)), int(round(g * 255)), int(round(b * 255)),
                           int(round(a * 255))))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def x_coverage(x, y, c, arm, half_width):
    d1 = segment_distance(x, y, c - arm, c - arm, c + arm, c + arm)
    d2 = segment_distance(x, y, c - arm, c + arm, c + arm, c - arm)
    return half_width + 0.5 - min(d1, d2)


def o_coverage(x, y, cx, cy, radius, half_width):
    return half_width + 0.5 - abs(math.hypot(x - cx, y - cy) - radius)


def main():
    os.makedirs(OUT, exist_ok=True)
    size = 256
    c = size / 2

    def white(alpha):
        return (1.0, 1.0, 1.0, alpha)

    write_png(os.path.join(OUT, "X.png"), size, size,
              lambda x, y: white(x_coverage(x, y, c, 88, 22)))
    write_png(os.path.join(OUT, "O.png"), size, size,
              lambda x, y: white(o_coverage(x, y, c, c, 88, 22)))

    # The game picture: a white grid on a rounded indigo tile, a red X and a green O.
    big = 512
    cell = big / 3

    def game(x, y):
        corner = 64
        qx = min(max(x, corner), big - corner)
        qy = min(max(y, corner), big - corner)
        tile = max(0.0, min(1.0, corner + 0.5 - math.hypot(x - qx, y - qy)))
        colour = (0.18, 0.14, 0.42)
        grid = 0.0
        for k in (1, 2):
            line = k * cell
            if 48 <= y <= big - 48:
                grid = max(grid, 7.5 - abs(x - line))
            if 48 <= x <= big - 48:
                grid = max(grid, 7.5 - abs(y - line))
        grid = max(0.0, min(1.0, grid))
        colour = tuple(colour[i] * (1 - grid) + 1.0 * grid for i in range(3))
        mx = max(0.0, min(1.0, x_coverage(x - 14, y - 14, cell / 2, 40, 13)))
        colour = tuple(colour[i] * (1 - mx) + (1.0, 0.23, 0.23)[i] * mx for i in range(3))
        mo = max(0.0, min(1.0, o_coverage(x, y, big / 2, big / 2, 46, 13)))
        colour = tuple(colour[i] * (1 - mo) + (0.26, 0.85, 0.38)[i] * mo for i in range(3))
        mx2 = max(0.0, min(1.0, x_coverage(x - 2 * cell + 14, y - 2 * cell + 14, cell / 2, 40, 13)))
        colour = tuple(colour[i] * (1 - mx2) + (1.0, 0.23, 0.23)[i] * mx2 for i in range(3))
        return (colour[0], colour[1], colour[2], tile)

    write_png(os.path.join(OUT, "Game.png"), big, big, game)


if __name__ == "__main__":
    main()
