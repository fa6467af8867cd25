#!/usr/bin/env python3
"""Writes the pool screen's group pictures under assets/resources/Sprites/Pool/Hud.

  Ball1.png  the yellow 1 ball (stands for solids)
  Ball9.png  the yellow-striped 9 ball (stands for stripes)
  Ball8.png  the black 8 ball
Each is a shaded ball seen from above with its number on a white spot. The numbers are drawn
as strokes, so no font is needed. Run from anywhere: python3 tools/pool-make-hud-sprites.py
"""
import importlib.util
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "assets", "resources", "Sprites", "Pool", "Hud")

# The PNG writer and the stroke distance of the tic-tac-toe sprites.
_spec = importlib.util.spec_from_file_location("ttt_sprites", os.path.join(HERE, "ttt-make-sprites.py"))
_ttt = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_ttt)
write_png = _ttt.write_png
segment_distance = _ttt.segment_distance

YELLOW = (0.992, 0.769, 0.086)
BLACK = (0.07, 0.07, 0.08)
WHITE = (0.97, 0.97, 0.95)
INK = (0.08, 0.08, 0.1)


def ring_distance(px, py, cx, cy, rx, ry):
    # Distance to an ellipse outline, close enough for strokes this thick.
    dx, dy = (px - cx) / rx, (py - cy) / ry
    r = math.hypot(dx, dy)
    return abs(r - 1.0) * min(rx, ry)


# Strokes of each digit in a box 1 wide and 1.6 high, centred on (0, 0), y downwards.
def digit_distance(digit, x, y):
    if digit == "1":
        return min(segment_distance(x, y, 0.05, -0.72, 0.05, 0.72),
                   segment_distance(x, y, 0.05, -0.72, -0.25, -0.45))
    if digit == "8":
        return min(ring_distance(x, y, 0.0, -0.38, 0.3, 0.32),
                   ring_distance(x, y, 0.0, 0.36, 0.36, 0.37))
    if digit == "9":
        loop = ring_distance(x, y, 0.0, -0.3, 0.34, 0.38)
        stem = segment_distance(x, y, 0.34, -0.3, 0.22, 0.72)
        return min(loop, stem)
    raise ValueError(digit)


def ball(number, body, striped):
    size = 128
    c = size / 2
    radius = 60.0
    spot = 27.0
    stroke = 0.16

    def at(x, y):
        dx, dy = x - c, y - c
        d = math.hypot(dx, dy)
        alpha = max(0.0, min(1.0, radius + 0.5 - d))
        if alpha == 0.0:
            return (0.0, 0.0, 0.0, 0.0)
        colour = body
        if striped and abs(dy) > radius * 0.5:
            colour = WHITE
        # A spot for the number, its figure in ink.
        s = spot + 0.5 - d
        if s > 0:
            cover = min(1.0, s)
            colour = tuple(a * (1 - cover) + b * cover for a, b in zip(colour, WHITE))
            u = dx / spot
            v = dy / spot
            ink = max(0.0, min(1.0, (stroke - digit_distance(number, u, v)) * spot + 0.5))
            colour = tuple(a * (1 - ink) + b * ink for a, b in zip(colour, INK))
        # Light from the top left, a soft shadow on the far side.
        shade = 1.0 - 0.35 * max(0.0, (dx + dy) / (radius * 1.4))
        gloss = max(0.0, 1.0 - math.hypot(dx + 22, dy + 22) / 14.0) * 0.6
        colour = tuple(min(1.0, ch * shade + gloss) for ch in colour)
        return (*colour, alpha)

    write_png(os.path.join(OUT, "Ball%s.png" % number), size, size, at)


def main():
    os.makedirs(OUT, exist_ok=True)
    ball("1", YELLOW, False)
    ball("9", YELLOW, True)
    ball("8", BLACK, False)


if __name__ == "__main__":
    main()
