#!/usr/bin/env python3
"""Writes the "SnakeAndLadder" scene and its board picture from the board geometry.

  assets/scenes/SnakeAndLadder.json                  the screen: board with its 49 cell
                     points and numbers, the slide points of the three snakes and three
                     ladders, base trays and base spots, 8 tokens, four player panels
  assets/resources/Sprites/SnakeAndLadder/Board.png  the 7 x 7 board in two light tones with
                     the ladders and snakes drawn along the curves the slide points follow

The panels, tokens and dice are Ludo's templates and pictures. The geometry is that of
tools/sal_geometry.py (App/SnakeAndLadder/SnakeAndLadderRules.cpp); a test checks the scene
against it. Run from anywhere: python3 tools/sal-make-scene.py
"""
import importlib
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sal_geometry import JUMPS, SIDE, centre, curve, slide_points  # noqa: E402

scene_kit = importlib.import_module("ludo-make-scene")
sprite_kit = importlib.import_module("ludo-make-sprites")
rect, text, image, fill_parent, tint = (scene_kit.rect, scene_kit.text, scene_kit.image,
                                        scene_kit.fill_parent, scene_kit.tint)
COLOURS, SAFFRON = scene_kit.COLOURS, scene_kit.SAFFRON

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
CELL = 130
BOARD = CELL * SIDE  # 910
BOARD_Y = -10        # the board's centre on the canvas
TOKEN = 60
LIGHT = ["#FFF3D6", "#DDF1E4"]  # the two cell tones
PANEL_POS = {1: (-262, -685), 2: (-262, 685), 3: (262, 685), 4: (262, -685)}


def to_canvas(x, y):
    """Board units (x from the left, y from the bottom) to the board object's coordinates."""
    return (x - SIDE / 2) * CELL, (y - SIDE / 2) * CELL


def to_pixels(x, y):
    return x * CELL, (SIDE - y) * CELL


def base_spots(slot):
    """The two base spots of a slot: in the tray between its panel and the board."""
    px, py = PANEL_POS[slot]
    y = py + (-150 if py > 0 else 150) - BOARD_Y
    return [(px - 45, y), (px + 45, y)]


# ---- board picture ---------------------------------------------------------------------------

def capsule(ax, ay, bx, by, r):
    ex, ey = bx - ax, by - ay
    ll = ex * ex + ey * ey

    def f(x, y):
        t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / ll)) if ll else 0.0
        return math.hypot(x - ax - t * ex, y - ay - t * ey) - r
    return f


def box_of(points, pad):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return min(xs) - pad, min(ys) - pad, max(xs) + pad, max(ys) + pad


def draw_ladder(cv, entry, exit_):
    (ax, ay), (bx, by) = (to_pixels(*centre(entry)), to_pixels(*centre(exit_)))
    length = math.hypot(bx - ax, by - ay)
    nx, ny = -(by - ay) / length, (bx - ax) / length
    half = 26
    rails = []
    for s in (-1, 1):
        rails.append((ax + nx * half * s, ay + ny * half * s, bx + nx * half * s, by + ny * half * s))
    rungs = max(3, int(length / 42))
    for k in range(1, rungs):
        t = k / rungs
        cx, cy = ax + (bx - ax) * t, ay + (by - ay) * t
        seg = (cx - nx * half, cy - ny * half, cx + nx * half, cy + ny * half)
        cv.shape(capsule(*seg, 6), box_of([seg[:2], seg[2:]], 8), "#6D4C41")
    for seg in rails:
        cv.shape(capsule(*seg, 8), box_of([seg[:2], seg[2:]], 10), "#5D4037")
        cv.shape(capsule(*seg, 4), box_of([seg[:2], seg[2:]], 6), "#A1887F")


def draw_snake(cv, entry, exit_, colour):
    n = 120
    pts = [to_pixels(*curve(entry, exit_, "snake", k / n)) for k in range(n + 1)]
    # The body: thick at the head (the entry), thin at the tail.
    for k in range(n):
        w = 24 - 14 * (k / n)
        (ax, ay), (bx, by) = pts[k], pts[k + 1]
        cv.shape(capsule(ax, ay, bx, by, w + 3), box_of([pts[k], pts[k + 1]], w + 5), "#1B5E20")
    for k in range(n):
        w = 24 - 14 * (k / n)
        (ax, ay), (bx, by) = pts[k], pts[k + 1]
        cv.shape(capsule(ax, ay, bx, by, w), box_of([pts[k], pts[k + 1]], w + 2), colour)
        if k % 8 == 4:
            cv.shape(sprite_kit.circle(ax, ay, w * 0.45), box_of([pts[k]], w), "#FFEB3B", 0.8)
    hx, hy = pts[0]
    dx, dy = pts[3][0] - hx, pts[3][1] - hy
    d = math.hypot(dx, dy)
    nx, ny = -dy / d, dx / d
    cv.shape(sprite_kit.circle(hx, hy, 32), box_of([pts[0]], 34), "#1B5E20")
    cv.shape(sprite_kit.circle(hx, hy, 29), box_of([pts[0]], 31), colour)
    for s in (-1, 1):
        ex, ey = hx + nx * 13 * s - dx / d * 6, hy + ny * 13 * s - dy / d * 6
        cv.shape(sprite_kit.circle(ex, ey, 7), box_of([(ex, ey)], 8), "#FFFFFF")
        cv.shape(sprite_kit.circle(ex, ey, 3.5), box_of([(ex, ey)], 5), "#1B1B1B")


def board_picture():
    cv = sprite_kit.Canvas(BOARD, BOARD)
    for c in range(1, SIDE * SIDE + 1):
        x, y = centre(c)
        px, py = to_pixels(x, y)
        cv.rect(px - CELL / 2, py - CELL / 2, px + CELL / 2, py + CELL / 2, LIGHT[c % 2])
    for k in range(SIDE + 1):  # thin grid lines
        cv.rect(k * CELL - 1, 0, k * CELL + 1, BOARD, "#C9B99A")
        cv.rect(0, k * CELL - 1, BOARD, k * CELL + 1, "#C9B99A")
    hx, hy = to_pixels(*centre(49))
    cv.shape(sprite_kit.polygon(sprite_kit.star_points(hx, hy, 46, 20)),
             (hx - 48, hy - 48, hx + 48, hy + 48), SAFFRON, 0.9)
    for entry, exit_, kind in JUMPS:
        if kind == "ladder":
            draw_ladder(cv, entry, exit_)
    snake_colours = {17: "#43A047", 37: "#7CB342", 47: "#2E7D32"}
    for entry, exit_, kind in JUMPS:
        if kind == "snake":
            draw_snake(cv, entry, exit_, snake_colours[entry])
    return cv


# ---- scene -----------------------------------------------------------------------------------

def roll_action(slot):
    return {1: ["SnakeAndLadder.PlayerRollDiceButtonTapped"],
            3: ["SnakeAndLadder.PlayerRollDiceFor2PlayerButtonTapped"]}.get(slot, [])


def token_action(slot, t):
    if slot not in (1, 3):
        return []
    return ["SnakeAndLadder.Player%dKati%dButtonTapped" % (slot, t + 1)]


def scene():
    controller = {
        "type": "SnakeAndLadder",
        "AlertPrefab": "UI/AlertPrefab",
        "MessagePrefab": "UI/Game/MessagePrefab",
        "GameStartAnimationPrefabe": "UI/Game/GameStartAnimationPrefab",
        "GameImage": "Sprites/lobby-game-snakes",
        "diceRollImages": ["Sprites/Ludo/DiceRoll%d" % i for i in range(15)],
        "diceNumberImages": ["Sprites/Ludo/Dice%d" % i for i in range(1, 7)],
        "katiBottomImages": ["Sprites/Ludo/Ring", "Sprites/Ludo/RingActive"],
        "LeftImage": "Sprites/Ludo/Left",
    }
    children = [{"name": "Picture", "rect": fill_parent(),
                 "components": [image(sprite="Sprites/SnakeAndLadder/Board")]}]
    numbers, points = [], []
    for c in range(1, SIDE * SIDE + 1):
        x, y = to_canvas(*centre(c))
        points.append({"name": "Cell%d" % c, "id": "cell%d" % c, "rect": rect(x, y, 8, 8)})
        numbers.append({"name": "Number%d" % c,
                        "rect": rect(x - CELL / 2 + 30, y + CELL / 2 - 22, 52, 36),
                        "components": [text(str(c), 26, "#5D4E37", bold=True,
                                            alignment="MiddleLeft", wrap=False)]})
    children.append({"name": "Numbers", "rect": fill_parent(), "children": numbers})
    children.append({"name": "Cells", "rect": fill_parent(), "children": points})
    names = {5: "Ladder5", 13: "Ladder13", 17: "Snake17", 31: "Ladder31", 37: "Snake37",
             47: "Snake47"}
    for entry, exit_, kind in JUMPS:
        name = names[entry]
        slide = []
        for j, (x, y) in enumerate(slide_points(entry, exit_, kind)):
            cx, cy = to_canvas(x, y)
            slide.append({"name": "Point%d" % j, "id": "%s_%d" % (name, j), "rect": rect(cx, cy, 8, 8)})
        children.append({"name": name + "Path", "rect": fill_parent(), "children": slide})
        controller[name + "PathArray"] = ["#%s_%d" % (name, j) for j in range(len(slide))]
    controller["pathArray"] = ["#cell%d" % c for c in range(1, SIDE * SIDE + 1)]

    trays, spot_objects = [], []
    tokens = {"name": "Tokens", "rect": fill_parent(), "children": []}
    for slot in range(1, 5):
        spots = base_spots(slot)
        (x0, y0), (x1, _) = spots
        # The spots share the tokens' frame (the board's), the tray only lies under them.
        trays.append({"name": "Player%dBaseTray" % slot, "id": "tray%d" % slot,
                      "rect": rect((x0 + x1) / 2, y0, 210, 84),
                      "components": [image(color=tint(COLOURS[slot - 1], 0.28), cornerRadius=42)]})
        spot_objects.extend({"name": "Player%dBaseSpot%d" % (slot, t), "id": "s%db%d" % (slot, t),
                             "rect": rect(x, y, 8, 8)} for t, (x, y) in enumerate(spots))
        for t in range(2):
            x, y = spots[t]
            tokens["children"].append({
                "name": "Player%dKati%d" % (slot, t + 1), "template": "UI/Game/LudoTokenPrefab",
                "scope": "k%d%d" % (slot, t), "rect": rect(x, y, TOKEN, TOKEN),
                "overrides": {
                    "": {"Button": {"onClick": token_action(slot, t)}},
                    "Body": {"Image": {"color": COLOURS[slot - 1]}},
                },
            })
        p = "player%d" % slot
        controller[p + "KatiArray"] = ["#k%d%d/kati" % (slot, t) for t in range(2)]
        controller["Player%dKatiBaseLoactionArray" % slot] = ["#s%db%d" % (slot, t) for t in range(2)]
        controller[p + "BaseTray"] = "#tray%d" % slot
        if slot in (1, 3):
            controller[p + "KatiBottomImageArray"] = ["#k%d%d/ring" % (slot, t) for t in range(2)]
    board = {"name": "Board", "rect": rect(0, BOARD_Y, BOARD, BOARD),
             "children": children + trays + [
                 {"name": "BaseSpots", "rect": fill_parent(), "children": spot_objects}, tokens]}

    panels = []
    for slot in range(1, 5):
        panels.append(scene_kit.panel_object(slot, PANEL_POS[slot], roll_action(slot)))
        scene_kit.panel_fields(controller, slot)
    return scene_kit.match_screen(controller, "Snakes & Ladders", 64, 760, board, panels,
                                  "SnakeAndLadderAudio")


def main():
    out = os.path.join(ROOT, "resources", "Sprites", "SnakeAndLadder")
    os.makedirs(out, exist_ok=True)
    board_picture().save(os.path.join(out, "Board.png"))
    scene_kit.write(os.path.join(ROOT, "scenes", "SnakeAndLadder.json"), scene())


if __name__ == "__main__":
    main()
