#!/usr/bin/env python3
"""Writes the sprites of the splash, login, one-time password and home screens.

Every file is assets/resources/Sprites/lobby-*.png, drawn here from simple shapes with
anti-aliased edges (signed distances, one sample a pixel), so the pictures need no artwork
files and stay small:
  lobby-logo               the app mark (a saffron tile with a die face)
  lobby-checkbox-off/-on   the terms check box, empty and ticked
  lobby-profile-default    the profile picture shown until a player's own one arrives
  lobby-game-tictactoe, lobby-game-snakes, lobby-game-ludo, lobby-game-chess, lobby-game-pool
                           the five game pictures on the home screen
  lobby-icon-settings, lobby-icon-wallet, lobby-icon-back, lobby-icon-lock, lobby-icon-phone,
  lobby-icon-trophy, lobby-icon-chip
                           small white icons that the screens tint
Run from anywhere: python3 tools/lobby-make-sprites.py
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "resources",
                   "Sprites")


def hex_rgba(text, alpha=1.0):
    text = text.lstrip("#")
    return (int(text[0:2], 16) / 255, int(text[2:4], 16) / 255, int(text[4:6], 16) / 255, alpha)


# ---- signed distances (negative inside) ---------------------------------------------------

def d_circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def d_ring(cx, cy, r, half_width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - half_width


def d_box(cx, cy, hw, hh, radius=0.0):
    def f(x, y):
        qx = abs(x - cx) - hw + radius
        qy = abs(y - cy) - hh + radius
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius
    return f


def d_segment(ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy or 1.0

    def f(x, y):
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
        return math.hypot(x - ax - t * dx, y - ay - t * dy) - r
    return f


def d_polyline(points, r):
    parts = [d_segment(a[0], a[1], b[0], b[1], r) for a, b in zip(points, points[1:])]
    return lambda x, y: min(p(x, y) for p in parts)


def d_polygon(points):
    """Convex polygon, points counter-clockwise in image space (y down) or clockwise: both work."""
    n = len(points)
    area = sum(points[i][0] * points[(i + 1) % n][1] - points[(i + 1) % n][0] * points[i][1]
               for i in range(n))
    sign = 1.0 if area > 0 else -1.0
    edges = []
    for i in range(n):
        ax, ay = points[i]
        bx, by = points[(i + 1) % n]
        ex, ey = bx - ax, by - ay
        length = math.hypot(ex, ey) or 1.0
        # Outward normal.
        nx, ny = sign * ey / length, -sign * ex / length
        edges.append((ax, ay, nx, ny))
    return lambda x, y: max((x - ax) * nx + (y - ay) * ny for ax, ay, nx, ny in edges)


def d_union(*parts):
    return lambda x, y: min(p(x, y) for p in parts)


def d_subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


# ---- painting ------------------------------------------------------------------------------

class Canvas:
    def __init__(self, size):
        self.size = size
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]

    def fill(self, dist, color, box=None, gradient=None):
        """Paints `color` (or a vertical gradient (top, bottom, y0, y1)) where dist < 0."""
        x0, y0, x1, y1 = box if box else (0, 0, self.size, self.size)
        x0, y0 = max(0, int(x0) - 2), max(0, int(y0) - 2)
        x1, y1 = min(self.size, int(math.ceil(x1)) + 2), min(self.size, int(math.ceil(y1)) + 2)
        for y in range(y0, y1):
            cy = y + 0.5
            c = color
            if gradient:
                top, bottom, g0, g1 = gradient
                t = max(0.0, min(1.0, (cy - g0) / ((g1 - g0) or 1)))
                c = tuple(top[i] + (bottom[i] - top[i]) * t for i in range(4))
            for x in range(x0, x1):
                coverage = 0.5 - dist(x + 0.5, cy)
                if coverage <= 0:
                    continue
                a = min(1.0, coverage) * c[3]
                p = self.px[y * self.size + x]
                out_a = a + p[3] * (1 - a)
                if out_a <= 0:
                    continue
                for i in range(3):
                    p[i] = (c[i] * a + p[i] * p[3] * (1 - a)) / out_a
                p[3] = out_a

    def write(self, name):
        rows = bytearray()
        for y in range(self.size):
            rows.append(0)
            for x in range(self.size):
                p = self.px[y * self.size + x]
                rows += bytes(int(round(max(0.0, min(1.0, v)) * 255)) for v in p)

        def chunk(kind, data):
            body = kind + data
            return (struct.pack(">I", len(data)) + body +
                    struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF))

        png = b"\x89PNG\r\n\x1a\n"
        png += chunk(b"IHDR", struct.pack(">IIBBBBB", self.size, self.size, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
        png += chunk(b"IEND", b"")
        with open(os.path.join(OUT, name + ".png"), "wb") as f:
            f.write(png)


WHITE = (1, 1, 1, 1)


def tile(c, top, bottom, radius=44):
    s = c.size
    c.fill(d_box(s / 2, s / 2, s / 2 - 2, s / 2 - 2, radius), None, gradient=(top, bottom, 0, s))


# ---- the pictures --------------------------------------------------------------------------

def logo():
    c = Canvas(256)
    tile(c, hex_rgba("#FFB347"), hex_rgba("#E07B12"), 60)
    die = d_box(128, 128, 74, 74, 22)
    c.fill(lambda x, y: die(x, y) - 0, (0, 0, 0, 0.18), (40, 48, 220, 228))
    c.fill(die, WHITE, (50, 50, 206, 206))
    pip = hex_rgba("#2E236C")
    for px, py in [(94, 94), (162, 94), (128, 128), (94, 162), (162, 162)]:
        c.fill(d_circle(px, py, 14), pip, (px - 16, py - 16, px + 16, py + 16))
    c.write("lobby-logo")


def checkboxes():
    c = Canvas(96)
    c.fill(d_subtract(d_box(48, 48, 42, 42, 16), d_box(48, 48, 35, 35, 10)), WHITE)
    c.write("lobby-checkbox-off")
    c = Canvas(96)
    c.fill(d_box(48, 48, 42, 42, 16), hex_rgba("#FF9933"))
    c.fill(d_polyline([(27, 50), (42, 65), (70, 33)], 6.5), hex_rgba("#1B1B1B"))
    c.write("lobby-checkbox-on")


def profile_default():
    c = Canvas(256)
    clip = d_box(128, 128, 127, 127, 48)
    c.fill(clip, None, gradient=(hex_rgba("#8E84D8"), hex_rgba("#5B4FB0"), 0, 256))
    body = d_circle(128, 262, 100)
    c.fill(lambda x, y: max(body(x, y), clip(x, y)), (1, 1, 1, 0.92))
    c.fill(d_circle(128, 104, 50), (1, 1, 1, 0.92), (70, 46, 186, 162))
    c.write("lobby-profile-default")


def game_tictactoe():
    c = Canvas(320)
    tile(c, hex_rgba("#42A5F5"), hex_rgba("#3949AB"))
    line = (1, 1, 1, 0.9)
    for k in (126, 194):
        c.fill(d_segment(k, 56, k, 264, 7), line, (k - 9, 48, k + 9, 272))
        c.fill(d_segment(56, k, 264, k, 7), line, (48, k - 9, 272, k + 9))
    cells = [90, 160, 230]
    x_color = hex_rgba("#FF9933")
    o_color = hex_rgba("#FFD166")
    for col, row in [(0, 0), (1, 1), (2, 2)]:
        cx, cy = cells[col], cells[row]
        c.fill(d_union(d_segment(cx - 22, cy - 22, cx + 22, cy + 22, 9),
                       d_segment(cx - 22, cy + 22, cx + 22, cy - 22, 9)),
               x_color, (cx - 34, cy - 34, cx + 34, cy + 34))
    for col, row in [(2, 0), (0, 2)]:
        cx, cy = cells[col], cells[row]
        c.fill(d_ring(cx, cy, 22, 8), o_color, (cx - 34, cy - 34, cx + 34, cy + 34))
    c.write("lobby-game-tictactoe")


def game_snakes():
    c = Canvas(320)
    tile(c, hex_rgba("#FFCC80"), hex_rgba("#FB8C00"))
    light, dark = hex_rgba("#FFF3E0"), hex_rgba("#FFE0B2")
    n, x0, step = 5, 40, 48
    board = d_box(160, 160, 120, 120, 18)
    for r in range(n):
        for col in range(n):
            cell = d_box(x0 + step * col + step / 2, x0 + step * r + step / 2, step / 2, step / 2)
            c.fill(lambda x, y, cell=cell: max(cell(x, y), board(x, y)),
                   light if (r + col) % 2 == 0 else dark,
                   (x0 + step * col, x0 + step * r, x0 + step * (col + 1), x0 + step * (r + 1)))
    wood = hex_rgba("#8D6E63")
    c.fill(d_segment(78, 250, 138, 96, 6), wood)
    c.fill(d_segment(108, 262, 168, 108, 6), wood)
    for t in (0.15, 0.35, 0.55, 0.75, 0.92):
        ax, ay = 78 + (138 - 78) * t, 250 + (96 - 250) * t
        bx, by = 108 + (168 - 108) * t, 262 + (108 - 262) * t
        c.fill(d_segment(ax, ay, bx, by, 4.5), wood, (min(ax, bx) - 6, min(ay, by) - 6,
                                                       max(ax, bx) + 6, max(ay, by) + 6))
    snake = []
    for i in range(41):
        t = i / 40
        snake.append((196 + 40 * math.sin(t * math.pi * 2.2), 84 + 170 * t))
    green = hex_rgba("#2E7D32")
    c.fill(d_polyline(snake, 12), green)
    c.fill(d_polyline(snake, 6), hex_rgba("#66BB6A"))
    hx, hy = snake[0]
    c.fill(d_circle(hx, hy - 4, 17), green, (hx - 20, hy - 24, hx + 20, hy + 16))
    for ex in (-7, 7):
        c.fill(d_circle(hx + ex, hy - 8, 4), WHITE, (hx + ex - 6, hy - 14, hx + ex + 6, hy - 2))
        c.fill(d_circle(hx + ex, hy - 8, 2), hex_rgba("#1B1B1B"),
               (hx + ex - 4, hy - 12, hx + ex + 4, hy - 4))
    c.write("lobby-game-snakes")


def game_ludo():
    c = Canvas(320)
    tile(c, hex_rgba("#FFFFFF"), hex_rgba("#ECEAF6"))
    colors = {"red": hex_rgba("#E53935"), "green": hex_rgba("#43A047"),
              "yellow": hex_rgba("#FDD835"), "blue": hex_rgba("#1E88E5")}
    a, b = 24, 296
    m0, m1 = 128, 192
    quads = [("red", a, a, m0, m0), ("green", m1, a, b, m0), ("blue", a, m1, m0, b),
             ("yellow", m1, m1, b, b)]
    for name, qx0, qy0, qx1, qy1 in quads:
        cx, cy = (qx0 + qx1) / 2, (qy0 + qy1) / 2
        c.fill(d_box(cx, cy, (qx1 - qx0) / 2, (qy1 - qy0) / 2, 18), colors[name],
               (qx0, qy0, qx1, qy1))
        c.fill(d_box(cx, cy, 34, 34, 12), WHITE, (cx - 36, cy - 36, cx + 36, cy + 36))
        for dx, dy in [(-15, -15), (15, -15), (-15, 15), (15, 15)]:
            c.fill(d_circle(cx + dx, cy + dy, 10), colors[name],
                   (cx + dx - 12, cy + dy - 12, cx + dx + 12, cy + dy + 12))
    grey = hex_rgba("#C5C1DE")
    for k in range(1, 3):
        p = m0 + k * (m1 - m0) / 3
        c.fill(d_segment(p, a + 4, p, m0, 1.2), grey)
        c.fill(d_segment(p, m1, p, b - 4, 1.2), grey)
        c.fill(d_segment(a + 4, p, m0, p, 1.2), grey)
        c.fill(d_segment(m1, p, b - 4, p, 1.2), grey)
    mid = (m0 + m1) / 2
    c.fill(d_polygon([(m0, m0), (m1, m0), (mid, mid)]), colors["green"], (m0, m0, m1, mid))
    c.fill(d_polygon([(m1, m0), (m1, m1), (mid, mid)]), colors["yellow"], (mid, m0, m1, m1))
    c.fill(d_polygon([(m1, m1), (m0, m1), (mid, mid)]), colors["blue"], (m0, mid, m1, m1))
    c.fill(d_polygon([(m0, m1), (m0, m0), (mid, mid)]), colors["red"], (m0, m0, mid, m1))
    c.write("lobby-game-ludo")


def pawn(c, cx, base_y, fill, edge):
    head = d_circle(cx, base_y - 104, 22)
    neck = d_box(cx, base_y - 74, 26, 7, 6)
    body = d_polygon([(cx - 16, base_y - 70), (cx + 16, base_y - 70), (cx + 34, base_y - 18),
                      (cx - 34, base_y - 18)])
    foot = d_box(cx, base_y - 10, 44, 12, 8)
    shape = d_union(head, neck, body, foot)
    box = (cx - 52, base_y - 134, cx + 52, base_y + 6)
    c.fill(lambda x, y: shape(x, y) - 4, edge, box)
    c.fill(shape, fill, box)


def game_chess():
    c = Canvas(320)
    tile(c, hex_rgba("#8BAE6E"), hex_rgba("#4E7A3A"))
    light, dark = hex_rgba("#EEEED2"), hex_rgba("#769656")
    n, x0, step = 4, 40, 60
    board = d_box(160, 160, 120, 120, 18)
    for r in range(n):
        for col in range(n):
            cell = d_box(x0 + step * col + step / 2, x0 + step * r + step / 2, step / 2, step / 2)
            c.fill(lambda x, y, cell=cell: max(cell(x, y), board(x, y)),
                   light if (r + col) % 2 == 0 else dark,
                   (x0 + step * col, x0 + step * r, x0 + step * (col + 1), x0 + step * (r + 1)))
    pawn(c, 116, 262, hex_rgba("#FAFAFA"), hex_rgba("#263238"))
    pawn(c, 206, 238, hex_rgba("#263238"), hex_rgba("#FAFAFA"))
    c.write("lobby-game-chess")


def game_pool():
    c = Canvas(320)
    tile(c, hex_rgba("#8D6E63"), hex_rgba("#5D4037"))
    c.fill(d_box(160, 160, 128, 128, 28), hex_rgba("#1B7F3B"))
    pocket = hex_rgba("#111111")
    for px, py in [(40, 40), (280, 40), (40, 280), (280, 280), (40, 160), (280, 160)]:
        c.fill(d_circle(px, py, 15), pocket, (px - 17, py - 17, px + 17, py + 17))
    ball_colors = ["#FDD835", "#1E88E5", "#E53935", "#8E24AA", "#111111", "#FB8C00", "#43A047",
                   "#B71C1C", "#FDD835", "#1E88E5"]
    r = 17
    k = 0
    for row in range(4):
        for i in range(row + 1):
            bx = 196 + row * 2 * r * 0.87
            by = 160 + (i - row / 2) * 2 * r
            col = hex_rgba(ball_colors[k % len(ball_colors)])
            k += 1
            box = (bx - r - 2, by - r - 2, bx + r + 2, by + r + 2)
            c.fill(d_circle(bx, by, r), col, box)
            c.fill(d_circle(bx - 5, by - 6, 5), (1, 1, 1, 0.55), box)
    c.fill(d_circle(108, 160, r), hex_rgba("#FAFAFA"), (88, 140, 128, 180))
    c.fill(d_circle(103, 154, 5), (1, 1, 1, 0.9), (96, 146, 112, 162))
    c.fill(d_segment(36, 232, 88, 178, 6), hex_rgba("#F3D9A4"))
    c.fill(d_segment(80, 186, 88, 178, 6), hex_rgba("#3E2723"))
    c.write("lobby-game-pool")


def icons():
    s = 128
    # Settings: a gear.
    c = Canvas(s)
    teeth = []
    for i in range(8):
        ang = i * math.pi / 4
        cx, cy = 64 + 42 * math.cos(ang), 64 + 42 * math.sin(ang)
        teeth.append(d_segment(64, 64, cx, cy, 11))
    gear = d_union(d_circle(64, 64, 40), *teeth)
    c.fill(d_subtract(gear, d_circle(64, 64, 17)), WHITE)
    c.write("lobby-icon-settings")
    # Wallet: a case with a flap and a clasp.
    c = Canvas(s)
    case = d_box(64, 72, 52, 38, 12)
    c.fill(d_subtract(case, d_box(100, 72, 20, 12, 6)), WHITE)
    c.fill(d_circle(100, 72, 5), WHITE)
    c.fill(d_segment(22, 34, 96, 20, 6), WHITE)
    c.write("lobby-icon-wallet")
    # Back: a chevron.
    c = Canvas(s)
    c.fill(d_polyline([(80, 24), (40, 64), (80, 104)], 9), WHITE)
    c.write("lobby-icon-back")
    # Lock: the one-time password screen's mark.
    c = Canvas(s)
    c.fill(d_subtract(d_box(64, 40, 30, 34, 30), d_box(64, 44, 18, 24, 18)), WHITE)
    keyhole = d_union(d_circle(64, 80, 8), d_box(64, 92, 3.5, 10, 2))
    c.fill(d_subtract(d_box(64, 84, 44, 32, 10), keyhole), WHITE)
    c.write("lobby-icon-lock")
    # Phone: the login screen's mark.
    c = Canvas(s)
    frame = d_subtract(d_box(64, 64, 34, 56, 12), d_box(64, 60, 26, 40, 4))
    c.fill(d_subtract(frame, d_circle(64, 110, 4)), WHITE)
    c.write("lobby-icon-phone")
    # Trophy: the online mode (contests with prizes).
    c = Canvas(s)
    cup = d_union(d_subtract(d_box(64, 44, 34, 30, 6), d_box(64, 14, 40, 14)),
                  d_circle(64, 60, 30))
    cup = d_subtract(cup, d_box(64, 8, 40, 6))
    handles = d_union(d_ring(28, 46, 14, 5), d_ring(100, 46, 14, 5))
    c.fill(d_union(cup, d_subtract(handles, d_box(64, 46, 26, 30))), WHITE)
    c.fill(d_box(64, 96, 8, 12), WHITE)
    c.fill(d_box(64, 112, 28, 7, 4), WHITE)
    c.write("lobby-icon-trophy")
    # Chip: the computer opponent.
    c = Canvas(s)
    body = d_subtract(d_box(64, 64, 34, 34, 8), d_box(64, 64, 16, 16, 3))
    pins = []
    for k in (-20, 0, 20):
        pins += [d_box(64 + k, 20, 4, 10, 2), d_box(64 + k, 108, 4, 10, 2),
                 d_box(20, 64 + k, 10, 4, 2), d_box(108, 64 + k, 10, 4, 2)]
    c.fill(d_union(body, *pins), WHITE)
    c.write("lobby-icon-chip")


def main():
    os.makedirs(OUT, exist_ok=True)
    logo()
    checkboxes()
    profile_default()
    game_tictactoe()
    game_snakes()
    game_ludo()
    game_chess()
    game_pool()
    icons()


if __name__ == "__main__":
    main()
