#!/usr/bin/env python3
"""Writes the "Ludo" scene and its two templates from the board geometry.

  assets/scenes/Ludo.json                        the screen: board, 4 x 57 path points, base and
                                                 home spots, 16 tokens, four player panels
  assets/resources/UI/Game/LudoPlayerPanelPrefab.json   one corner's panel (timer ring, name,
                                                 score, strike marks, arrow, die)
  assets/resources/UI/Game/LudoTokenPrefab.json  one token with its ring and tap button

The geometry is that of App/Ludo/LudoRules.cpp: corner 1 bottom-left, the others clockwise,
each corner's path the first one's turned by a quarter; a test checks the scene against it.
Run from anywhere: python3 tools/ludo-make-scene.py
"""
import json
import os

from ludo_geometry import track, turn_point

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
BOARD = 1020
CELL = BOARD / 15
TOKEN = 56
COLOURS = ["#E53935", "#43A047", "#FDD835", "#1E88E5"]  # corners 1..4
SAFFRON = "#FF9933"


def tint(colour, alpha):
    c = colour.lstrip("#")
    return [round(int(c[i:i + 2], 16) / 255, 4) for i in (0, 2, 4)] + [alpha]


def rect(x, y, w, h, **extra):
    r = {"pos": [round(x, 2), round(y, 2)], "size": [w, h]}
    r.update(extra)
    return r


def fill_parent():
    return {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}


def image(**props):
    c = {"type": "Image", "raycastTarget": False}
    c.update(props)
    return c


def text(value, size, colour="#FFFFFF", **props):
    c = {"type": "Text", "text": value, "fontSize": size, "color": colour, "raycastTarget": False}
    c.update(props)
    return c


# ---- geometry --------------------------------------------------------------------------------

def to_canvas(x, y):
    return (x - 7.5) * CELL, (7.5 - y) * CELL


def path_points(corner):
    t = track()
    cells = [t[j] for j in range(51)] + [(7, 13 - k) for k in range(5)] + [(7, 8)]
    return [to_canvas(*turn_point(c + 0.5, r + 0.5, corner - 1)) for (c, r) in cells]


def base_spots(corner):
    spots = [(3 - 1.1, 12 - 1.1), (3 + 1.1, 12 - 1.1), (3 - 1.1, 12 + 1.1), (3 + 1.1, 12 + 1.1)]
    return [to_canvas(*turn_point(x, y, corner - 1)) for (x, y) in spots]


def home_spots(corner):
    spots = [(6.85, 8.55), (7.5, 8.55), (8.15, 8.55), (7.5, 8.05)]
    return [to_canvas(*turn_point(x, y, corner - 1)) for (x, y) in spots]


# ---- templates -------------------------------------------------------------------------------

def panel_template():
    strikes = []
    for k in range(3):
        strikes.append({
            "name": "Strike%d" % (k + 1), "id": "strike%d" % k,
            "rect": rect(-62 + 40 * k, 0, 28, 28),
            "children": [{"name": "Dot", "rect": fill_parent(),
                          "components": [image(color=[0, 1, 0, 1], sprite="Sprites/circle")]}],
        })
    return {
        "name": "PlayerPanel", "id": "panel",
        "rect": rect(0, 0, 500, 230),
        "components": [image(color=[1, 1, 1, 0.08], cornerRadius=24)],
        "children": [
            {"name": "Accent", "id": "accent",
             "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "pos": [0, 0],
                      "size": [-48, 8]},
             "components": [image(color=COLOURS[0], cornerRadius=4)]},
            {"name": "TimerBg", "id": "bgtimer", "rect": rect(-160, -4, 190, 190),
             "components": [image(color=[1, 0.6, 0.2, 0.22], sprite="Sprites/circle",
                                  imageType="Filled", fillMethod="Radial360", fillOrigin=2,
                                  fillAmount=0)]},
            {"name": "Avatar", "id": "avatar", "rect": rect(-160, -4, 150, 150),
             "components": [image(color="#2E236C", sprite="Sprites/circle")],
             "children": [{"name": "Tint", "rect": fill_parent(),
                           "components": [image(color=COLOURS[0], sprite="Sprites/circle")]}]},
            {"name": "RingTrack", "rect": rect(-160, -4, 180, 180),
             "components": [image(color=[1, 1, 1, 0.12], sprite="Sprites/ring")]},
            {"name": "TimerRing", "id": "timer", "rect": rect(-160, -4, 180, 180),
             "components": [image(color=[1, 0.5137255, 0, 1], sprite="Sprites/ring",
                                  imageType="Filled", fillMethod="Radial360", fillOrigin=2,
                                  fillAmount=0)]},
            {"name": "SecondsBg", "id": "textbg", "active": False, "rect": rect(-160, -4, 120, 120),
             "components": [image(color=[0.09, 0.08, 0.23, 0.85], sprite="Sprites/circle")],
             "children": [{"name": "Dash", "rect": fill_parent(),
                           "components": [text("--", 52, "#C8C6E0", bold=True)]}]},
            {"name": "Seconds", "id": "seconds", "rect": rect(-160, -4, 130, 100),
             "components": [text("", 64, bold=True)]},
            {"name": "Arrow", "id": "arrow", "active": False, "rect": rect(-38, 58, 40, 40),
             "components": [text("\u25b6", 36, SAFFRON, bold=True)]},
            {"name": "Name", "id": "name", "rect": rect(42, 58, 130, 56),
             "components": [text("", 40, bold=True, alignment="MiddleLeft", wrap=False)]},
            {"name": "Score", "id": "score", "rect": rect(32, 4, 150, 46),
             "components": [text("Score 0", 32, "#C8C6E0", alignment="MiddleLeft", wrap=False)]},
            {"name": "Strikes", "rect": rect(40, -58, 170, 40), "children": strikes},
            {"name": "Dice", "id": "dice", "rect": rect(172, -4, 128, 128),
             "components": [image(sprite="Sprites/Ludo/Dice6", raycastTarget=True),
                            {"type": "Button", "onClick": [],
                             "pressedColor": [0.85, 0.85, 0.85, 1]}]},
        ],
    }


def token_template():
    return {
        "name": "Kati", "id": "kati",
        "rect": rect(0, 0, TOKEN, TOKEN),
        "components": [{"type": "Button", "onClick": [], "pressedColor": [1, 1, 1, 1]}],
        "children": [
            {"name": "Ring", "id": "ring", "rect": rect(0, 0, 78, 78),
             "components": [image(sprite="Sprites/Ludo/Ring")]},
            {"name": "Body", "id": "body", "rect": rect(0, 0, TOKEN, TOKEN),
             "components": [image(color=COLOURS[0], sprite="Sprites/Ludo/Token",
                                  raycastTarget=True)]},
        ],
    }


# ---- scene -----------------------------------------------------------------------------------

PANEL_POS = {1: (-262, -660), 2: (-262, 660), 3: (262, 660), 4: (262, -660)}


def roll_action(slot):
    return {1: ["Ludo.PlayerRollDiceButtonTapped"], 3: ["Ludo.Player2RollDiceButtonTapped"]}.get(
        slot, [])


def token_action(slot):
    return {1: ["Ludo.Player1KatiButtonTapped"], 3: ["Ludo.Player2KatiButtonTapped"]}.get(slot, [])


def scene():
    controller = {
        "type": "Ludo",
        "AlertPrefab": "UI/AlertPrefab",
        "MessagePrefab": "UI/Game/MessagePrefab",
        "GameStartAnimationPrefabe": "UI/Game/GameStartAnimationPrefab",
        "GameImage": "Sprites/Ludo/Game",
        "diceRollImages": ["Sprites/Ludo/DiceRoll%d" % i for i in range(15)],
        "diceNumberImages": ["Sprites/Ludo/Dice%d" % i for i in range(1, 7)],
        "katiBottomImages": ["Sprites/Ludo/Ring", "Sprites/Ludo/RingActive"],
        "LeftImage": "Sprites/Ludo/Left",
    }
    board_children = [{"name": "Picture", "rect": fill_parent(),
                       "components": [image(sprite="Sprites/Ludo/Board")]}]
    for c in range(1, 5):
        points = []
        for j, (x, y) in enumerate(path_points(c)):
            points.append({"name": "Point%d" % j, "id": "c%dp%d" % (c, j), "rect": rect(x, y, 8, 8)})
        bases = [{"name": "BaseSpot%d" % t, "id": "c%db%d" % (c, t), "rect": rect(x, y, 8, 8)}
                 for t, (x, y) in enumerate(base_spots(c))]
        homes = [{"name": "HomeSpot%d" % t, "id": "c%dh%d" % (c, t), "rect": rect(x, y, 8, 8)}
                 for t, (x, y) in enumerate(home_spots(c))]
        # The corner's base: a soft glow on each base spot, hidden with a seat not in the game.
        glow = [{"name": "Glow%d" % t, "rect": rect(x, y, 92, 92),
                 "components": [image(color=[1, 1, 1, 0.3], sprite="Sprites/circle")]}
                for t, (x, y) in enumerate(base_spots(c))]
        board_children.append({"name": "Corner%dPath" % c, "rect": fill_parent(), "children": []})
        board_children[-1]["children"] = points + homes
        board_children.append({"name": "Corner%dBase" % c, "id": "base%d" % c, "rect": fill_parent(),
                               "children": bases + glow})
        n = str(c)
        P = "Player" + n
        controller[P + "PathArray"] = ["#c%dp%d" % (c, j) for j in range(57)]
        controller[P + "KatiBaseLoactionArray"] = ["#c%db%d" % (c, t) for t in range(4)]
        controller[P + "HomeBaseLoactionArray"] = ["#c%dh%d" % (c, t) for t in range(4)]
    tokens = {"name": "Tokens", "rect": fill_parent(), "children": []}
    for c in range(1, 5):
        for t in range(4):
            x, y = base_spots(c)[t]
            tokens["children"].append({
                "name": "Player%dKati%d" % (c, t + 1), "template": "UI/Game/LudoTokenPrefab",
                "scope": "k%d%d" % (c, t), "rect": rect(x, y, TOKEN, TOKEN),
                "overrides": {
                    "": {"Button": {"onClick": token_action(c), "onClickArg": t}},
                    "Body": {"Image": {"color": COLOURS[c - 1]}},
                },
            })
        p = "player" + str(c)
        controller[p + "KatiArray"] = ["#k%d%d/kati" % (c, t) for t in range(4)]
        if c in (1, 3):
            controller[p + "KatiBottomImageArray"] = ["#k%d%d/ring" % (c, t) for t in range(4)]
    board_children.append(tokens)
    board = {"name": "Board", "rect": rect(0, -10, BOARD, BOARD), "children": board_children}

    panels = []
    for c in range(1, 5):
        panels.append(panel_object(c, PANEL_POS[c], roll_action(c)))
        panel_fields(controller, c)
        controller["player%dKatiBase" % c] = "#base%d" % c
    return match_screen(controller, "Ludo", 72, 600, board, panels, "LudoSound")


# ---- pieces every dice-and-token screen shares ------------------------------------------------

def panel_object(slot, pos, roll):
    """One slot's panel, made from the panel template in the slot's colour."""
    x, y = pos
    return {
        "name": "Player%dPanel" % slot, "template": "UI/Game/LudoPlayerPanelPrefab",
        "scope": "p%d" % slot, "rect": rect(x, y, 500, 230),
        "overrides": {
            "Accent": {"Image": {"color": COLOURS[slot - 1]}},
            "Avatar/Tint": {"Image": {"color": tint(COLOURS[slot - 1], 0.55)}},
            "Dice": {"Button": {"onClick": roll}},
        },
    }


def panel_fields(controller, slot):
    """The controller's fields of one slot's panel objects."""
    p = "player%d" % slot
    s = "#p%d/" % slot
    controller[p] = s + "panel"
    controller[p + "NameText"] = s + "name"
    controller[p + "ScoreText"] = s + "score"
    controller[p + "DiceImage"] = s + "dice"
    controller[p + "TimerImage"] = s + "timer"
    controller[p + "UserImageBGTimerImage"] = s + "bgtimer"
    controller[p + "TimerText"] = s + "seconds"
    controller[p + "TimerTextBgImage"] = s + "textbg"
    controller[p + "SkipCountImageArray"] = [s + "strike%d" % k for k in range(3)]
    controller["Player%dIndicatorImageArrow" % slot] = s + "arrow"


def match_screen(controller, title, title_size, title_width, board, panels, sound):
    """The whole scene: background, top bar with the back button and title, board, panels,
    and the sound holder and services of a match screen."""
    top_bar = {
        "name": "TopBar",
        "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "pos": [0, 0],
                 "size": [0, 160]},
        "children": [
            {"name": "BackButton",
             "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "pos": [48, -40],
                      "size": [120, 120]},
             "components": [{"type": "Image", "color": [1, 1, 1, 0.08], "cornerRadius": 60},
                            {"type": "Button",
                             "onClick": controller["type"] + ".BackButtonTapped"}],
             # The chevron every screen's back button shows.
             "children": [{"name": "Icon", "rect": {"size": [64, 64]},
                           "components": [{"type": "Image", "sprite": "Sprites/lobby-icon-back",
                                           "raycastTarget": False}]}]},
            {"name": "Title",
             "rect": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
                      "pos": [0, -40], "size": [title_width, 120]},
             "components": [text(title, title_size, bold=True)]},
        ],
    }
    canvas = {
        "name": "Canvas", "id": "canvas",
        "components": [{"type": "Canvas", "sortingOrder": 0}, controller],
        "children": [
            {"name": "Background", "rect": fill_parent(),
             "components": [{"type": "Image", "gradientTop": "#17153B",
                             "gradientBottom": "#2E236C", "raycastTarget": False}]},
            {"name": "SafeArea", "rect": fill_parent(), "components": [{"type": "SafeAreaScr"}],
             "children": [top_bar, board] + panels},
        ],
    }
    return {"objects": [
        canvas,
        {"name": "SoundManager", "components": [{"type": "AudioSource"}, {"type": sound}]},
        {"name": "GameSocketService", "components": [{"type": "GameSocketService"}]},
        {"name": "APIManager", "components": [{"type": "APIManager"}]},
        {"name": "ToastMessageManager", "components": [{"type": "ToastMessageManager"}]},
    ]}


def write(path, data):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=2, ensure_ascii=False)
        f.write("\n")


def main():
    write(os.path.join(ROOT, "resources", "UI", "Game", "LudoPlayerPanelPrefab.json"),
          panel_template())
    write(os.path.join(ROOT, "resources", "UI", "Game", "LudoTokenPrefab.json"), token_template())
    write(os.path.join(ROOT, "scenes", "Ludo.json"), scene())


if __name__ == "__main__":
    main()
