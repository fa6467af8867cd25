#!/usr/bin/env python3
"""Writes the Ludo sprites under assets/resources/Sprites/Ludo.

  Board.png          the 15 x 15 board: four coloured corners (red, green, yellow, blue) with
                     their bases, the white track, the coloured home columns and start squares,
                     stars on the eight safe squares, the four home triangles in the centre
  Token.png          a token, white with a dark rim (the screen tints it by corner)
  Ring.png           the ring under a token at rest; RingActive.png under a movable token
  Dice1..Dice6.png   die faces; DiceRoll0..DiceRoll14.png the roll frames (turned faces)
  Left.png           the die of a seat that has left (the screen tints it red)
  Game.png           the game's picture for the start countdown
The board geometry is the one of App/Ludo/LudoRules.cpp (corner 1 bottom-left, clockwise).
Run from anywhere: python3 tools/ludo-make-sprites.py
"""
import math
import os
import struct
import zlib

from ludo_geometry import track, turn_cell

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "resources",
                   "Sprites", "Ludo")

RED = "#E53935"
GREEN = "#43A047"
YELLOW = "#FDD835"
BLUE = "#1E88E5"
CORNER_COLOURS = [RED, GREEN, YELLOW, BLUE]  # corners 1..4
DARK = "#1B1B1B"
LINE = "#9E9E9E"
WHITE = "#FFFFFF"


def rgb(text):
    text = text.lstrip("#")
    return (int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16))


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def blend(self, x, y, colour, a):
        if a <= 0 or x < 0 or y < 0 or x >= self.w or y >= self.h:
            return
        a = min(1.0, a)
        p = self.px[y * self.w + x]
        r, g, b = (c / 255 for c in rgb(colour)) if isinstance(colour, str) else colour
        out_a = a + p[3] * (1 - a)
        if out_a <= 0:
            return
        for i, c in enumerate((r, g, b)):
            p[i] = (c * a + p[i] * p[3] * (1 - a)) / out_a
        p[3] = out_a

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(max(0, int(y0)), min(self.h, int(math.ceil(y1)))):
            for x in range(max(0, int(x0)), min(self.w, int(math.ceil(x1)))):
                self.blend(x, y, colour, 1.0)

    def shape(self, sdf, box, colour, alpha=1.0):
        """Fills where sdf < 0 (signed distance in pixels), anti-aliased over one pixel."""
        x0, y0, x1, y1 = box
        for y in range(max(0, int(y0) - 1), min(self.h, int(math.ceil(y1)) + 1)):
            for x in range(max(0, int(x0) - 1), min(self.w, int(math.ceil(x1)) + 1)):
                d = sdf(x + 0.5, y + 0.5)
                cov = max(0.0, min(1.0, 0.5 - d))
                if cov > 0:
                    self.blend(x, y, colour, cov * alpha)

    def save(self, path):
        rows = bytearray()
        for y in range(self.h):
            rows.append(0)
            for x in range(self.w):
                p = self.px[y * self.w + x]
                rows += bytes(int(round(max(0.0, min(1.0, v)) * 255)) for v in p)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(
                ">I", zlib.crc32(body) & 0xFFFFFFFF)

        png = b"\x89PNG\r\n\x1a\n"
        png += chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
        png += chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, hw):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - hw


def rounded_box(cx, cy, hw, hh, radius, angle=0.0):
    ca, sa = math.cos(angle), math.sin(angle)

    def f(x, y):
        dx, dy = x - cx, y - cy
        rx, ry = dx * ca + dy * sa, -dx * sa + dy * ca
        qx = abs(rx) - hw + radius
        qy = abs(ry) - hh + radius
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius
    return f


def polygon(points):
    """Signed distance to a polygon (negative inside)."""
    def f(x, y):
        d = float("inf")
        inside = False
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            ex, ey = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey)))
            d = min(d, math.hypot(x - ax - t * ex, y - ay - t * ey))
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                inside = not inside
        return -d if inside else d
    return f


def star_points(cx, cy, r_out, r_in):
    pts = []
    for i in range(10):
        r = r_out if i % 2 == 0 else r_in
        a = -math.pi / 2 + i * math.pi / 5
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


# ---- board geometry (LudoRules.cpp) ---------------------------------------------------------

SAFE = [1, 9, 14, 22, 27, 35, 40, 48]


def board(size):
    cv = Canvas(size, size)
    cell = size / 15
    cv.rect(0, 0, size, size, WHITE)
    # Corner bases: corner 1 bottom-left (cols 0-5, rows 9-14), then clockwise.
    for corner in range(4):
        colour = CORNER_COLOURS[corner]
        c0, r0 = turn_cell(0, 9, corner)
        c1, r1 = turn_cell(5, 14, corner)
        x0, x1 = min(c0, c1) * cell, (max(c0, c1) + 1) * cell
        y0, y1 = min(r0, r1) * cell, (max(r0, r1) + 1) * cell
        cv.rect(x0, y0, x1, y1, colour)
        mx, my = (x0 + x1) / 2, (y0 + y1) / 2
        cv.shape(rounded_box(mx, my, 2.1 * cell, 2.1 * cell, 0.5 * cell),
                 (mx - 2.2 * cell, my - 2.2 * cell, mx + 2.2 * cell, my + 2.2 * cell), WHITE)
        for dx in (-1.1, 1.1):
            for dy in (-1.1, 1.1):
                cx, cy = mx + dx * cell, my + dy * cell
                cv.shape(circle(cx, cy, 0.62 * cell), (cx - cell, cy - cell, cx + cell, cy + cell),
                         colour)
                cv.shape(ring(cx, cy, 0.62 * cell, 0.04 * cell),
                         (cx - cell, cy - cell, cx + cell, cy + cell), DARK, 0.35)
    # Home columns and start squares in the corner colours.
    for corner in range(4):
        colour = CORNER_COLOURS[corner]
        for r in range(9, 14):
            c, rr = turn_cell(7, r, corner)
            cv.rect(c * cell, rr * cell, (c + 1) * cell, (rr + 1) * cell, colour)
        c, rr = turn_cell(6, 13, corner)
        cv.rect(c * cell, rr * cell, (c + 1) * cell, (rr + 1) * cell, colour)
    # Grid lines over the arms.
    cells = set(track())
    for corner in range(4):
        for r in range(9, 14):
            cells.add(turn_cell(7, r, corner))
    lw = max(1.0, cell * 0.04)
    for (c, r) in cells:
        x0, y0 = c * cell, r * cell
        cv.rect(x0, y0, x0 + cell, y0 + lw, LINE)
        cv.rect(x0, y0 + cell - lw, x0 + cell, y0 + cell, LINE)
        cv.rect(x0, y0, x0 + lw, y0 + cell, LINE)
        cv.rect(x0 + cell - lw, y0, x0 + cell, y0 + cell, LINE)
    # Stars on the safe squares: white on the coloured start squares, grey elsewhere.
    t = track()
    for g in SAFE:
        c, r = t[g - 1]
        cx, cy = (c + 0.5) * cell, (r + 0.5) * cell
        pts = star_points(cx, cy, 0.38 * cell, 0.16 * cell)
        start = (g - 1) % 13 == 0
        cv.shape(polygon(pts), (cx - cell / 2, cy - cell / 2, cx + cell / 2, cy + cell / 2),
                 WHITE if start else "#757575")
    # The centre: four triangles pointing in, each in the colour of its home column.
    x0, y0, x1, y1 = 6 * cell, 6 * cell, 9 * cell, 9 * cell
    mid = (7.5 * cell, 7.5 * cell)
    tris = [((x0, y1), (x1, y1)), ((x0, y0), (x0, y1)), ((x1, y0), (x0, y0)), ((x1, y1), (x1, y0))]
    for corner, (a, b) in enumerate(tris):
        cv.shape(polygon([a, b, mid]), (x0, y0, x1, y1), CORNER_COLOURS[corner])
    # A thin dark frame round the board.
    fw = max(2.0, cell * 0.06)
    cv.rect(0, 0, size, fw, DARK)
    cv.rect(0, size - fw, size, size, DARK)
    cv.rect(0, 0, fw, size, DARK)
    cv.rect(size - fw, 0, size, size, DARK)
    return cv


def token(size):
    cv = Canvas(size, size)
    c = size / 2
    cv.shape(circle(c, c + size * 0.03, size * 0.46), (0, 0, size, size), (0, 0, 0), 0.35)
    cv.shape(circle(c, c, size * 0.44), (0, 0, size, size), DARK)
    cv.shape(circle(c, c, size * 0.37), (0, 0, size, size), WHITE)
    cv.shape(ring(c, c, size * 0.2, size * 0.035), (0, 0, size, size), (0.75, 0.75, 0.75))
    cv.shape(circle(c - size * 0.12, c - size * 0.12, size * 0.07), (0, 0, size, size), WHITE)
    return cv


def token_ring(size, active):
    cv = Canvas(size, size)
    c = size / 2
    if active:
        for i in range(8):
            a = i * math.pi / 4
            x, y = c + math.cos(a) * size * 0.44, c + math.sin(a) * size * 0.44
            cv.shape(circle(x, y, size * 0.06), (0, 0, size, size), WHITE)
        cv.shape(ring(c, c, size * 0.44, size * 0.025), (0, 0, size, size), WHITE, 0.9)
    else:
        cv.shape(ring(c, c, size * 0.45, size * 0.02), (0, 0, size, size), WHITE, 0.0)
    return cv


PIPS = {
    1: [(0, 0)],
    2: [(-1, -1), (1, 1)],
    3: [(-1, -1), (0, 0), (1, 1)],
    4: [(-1, -1), (1, -1), (-1, 1), (1, 1)],
    5: [(-1, -1), (1, -1), (0, 0), (-1, 1), (1, 1)],
    6: [(-1, -1), (1, -1), (-1, 0), (1, 0), (-1, 1), (1, 1)],
}


def die(size, face, angle=0.0, scale=1.0):
    cv = Canvas(size, size)
    c = size / 2
    hw = size * 0.4 * scale
    ca, sa = math.cos(angle), math.sin(angle)
    cv.shape(rounded_box(c, c + size * 0.03, hw, hw, size * 0.1 * scale, angle),
             (0, 0, size, size), (0, 0, 0), 0.3)
    cv.shape(rounded_box(c, c, hw, hw, size * 0.1 * scale, angle), (0, 0, size, size), DARK)
    cv.shape(rounded_box(c, c, hw - size * 0.025, hw - size * 0.025, size * 0.08 * scale, angle),
             (0, 0, size, size), WHITE)
    if face:
        for (px, py) in PIPS[face]:
            ox, oy = px * size * 0.2 * scale, py * size * 0.2 * scale
            x, y = c + ox * ca - oy * sa, c + ox * sa + oy * ca
            colour = RED if face == 1 else DARK
            cv.shape(circle(x, y, size * 0.075 * scale), (0, 0, size, size), colour)
    return cv


def left_die(size):
    cv = die(size, 0)
    c = size / 2
    arm = size * 0.2

    def cross(x, y):
        def seg(ax, ay, bx, by):
            dx, dy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
            return math.hypot(x - ax - t * dx, y - ay - t * dy)
        return min(seg(c - arm, c - arm, c + arm, c + arm),
                   seg(c - arm, c + arm, c + arm, c - arm)) - size * 0.05
    cv.shape(cross, (0, 0, size, size), DARK)
    return cv


def main():
    os.makedirs(OUT, exist_ok=True)
    board(1020).save(os.path.join(OUT, "Board.png"))
    board(256).save(os.path.join(OUT, "Game.png"))
    token(96).save(os.path.join(OUT, "Token.png"))
    token_ring(112, False).save(os.path.join(OUT, "Ring.png"))
    token_ring(112, True).save(os.path.join(OUT, "RingActive.png"))
    for face in range(1, 7):
        die(160, face).save(os.path.join(OUT, "Dice%d.png" % face))
    for i in range(15):
        face = (i * 5) % 6 + 1
        angle = i * 0.42
        scale = 0.86 + 0.1 * math.sin(i * 0.9)
        die(160, face, angle, scale).save(os.path.join(OUT, "DiceRoll%d.png" % i))
    left_die(160).save(os.path.join(OUT, "Left.png"))


if __name__ == "__main__":
    main()
