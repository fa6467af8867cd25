#!/usr/bin/env python3
"""Writes the pool screen's heads-up display templates (landscape, 1920 x 1080):

  assets/resources/UI/Game/PoolHudPrefab.json      the whole display with the PoolPlayer
                                                   controller on its root: the back button,
                                                   the two seat panels, the one turn arrow
                                                   and the listeners on the referee's channels
  assets/resources/UI/Game/PoolHudSeatPrefab.json  one seat: timer ring around the seat's
                                                   picture with the seconds inside, the name,
                                                   three strike marks and the group picture
  assets/resources/UI/Game/PoolHudRefereePrefab.json  the referee (GameLogic) with its
                                                   listeners on the table's reports and on
                                                   the strike (cueBallStrikeFinished)

The display covers the screen and keeps the table free below its top strip (160 px); the
message and the leave dialog are copied under its root by the controller. The "Pool" scene
places the display under its canvas, {"name": "PoolHud", "template": "UI/Game/PoolHudPrefab"},
and the referee at its top level, {"name": "Referee", "template": "UI/Game/PoolHudRefereePrefab"}.
Run from anywhere: python3 tools/pool-make-hud.py
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "assets", "resources", "UI", "Game")

ORANGE = [1, 0.5137255, 0, 1]
GREEN = [0, 1, 0, 1]
STRIP_HEIGHT = 160
SEAT_WIDTH = 640
SEAT_HEIGHT = 136

# The referee's channels the controller hears: channel asset, the controller's operation.
LISTENERS = [
    ("passTurn", "PoolPlayer.PassTurn"),
    ("groupsAssigned", "PoolPlayer.DisplayBall"),
    ("showToastMessage", "PoolPlayer.ShowToastMessage"),
]


def rect(pos=(0, 0), size=(0, 0), anchor=(0.5, 0.5), pivot=None, stretch=False):
    r = {"pos": list(pos), "size": list(size)}
    if stretch:
        r["anchorMin"], r["anchorMax"] = [0, 0], [1, 1]
    else:
        r["anchorMin"], r["anchorMax"] = list(anchor), list(anchor)
    if pivot is not None:
        r["pivot"] = list(pivot)
    return r


def image(**props):
    c = {"type": "Image", "raycastTarget": False}
    c.update(props)
    return c


def text(value, size, colour="#FFFFFF", bold=False, **props):
    c = {"type": "Text", "text": value, "fontSize": size, "color": colour, "raycastTarget": False}
    if bold:
        c["bold"] = True
    c.update(props)
    return c


def obj(name, r, components=(), children=(), ident=None, active=True):
    o = {"name": name}
    if ident:
        o["id"] = ident
    if not active:
        o["active"] = False
    o["rect"] = r
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def filled_ring(name, ident, size, sprite, colour):
    return obj(name, rect(size=(size, size)),
               [image(color=colour, sprite=sprite, imageType="Filled", fillMethod="Radial360",
                      fillOrigin=2, fillAmount=0)], ident=ident)


def seat_panel():
    ring_x = -SEAT_WIDTH / 2 + 76
    clock = obj("Clock", rect(pos=(ring_x, 0), size=(124, 124)), children=[
        filled_ring("TimerBg", "bgtimer", 120, "Sprites/circle", [1, 0.6, 0.2, 0.22]),
        obj("Avatar", rect(size=(100, 100)), [image(color="#2E236C", sprite="Sprites/circle")],
            [obj("Cue", rect(size=(40, 40)), [image(color=[1, 1, 1, 0.16],
                                                    sprite="Sprites/circle")])]),
        obj("RingTrack", rect(size=(124, 124)), [image(color=[1, 1, 1, 0.12],
                                                       sprite="Sprites/ring")]),
        filled_ring("TimerRing", "timer", 124, "Sprites/ring", ORANGE),
        obj("Seconds", rect(size=(100, 70)), [text("", 46, bold=True)], ident="seconds",
            active=False),
    ])
    name = obj("Name", rect(pos=(ring_x + 80, 22), size=(330, 60), pivot=(0, 0.5)),
               [text("", 40, bold=True, alignment="MiddleLeft", minFontSize=26)], ident="name")
    strikes = []
    for k in range(3):
        strikes.append(obj("Strike%d" % (k + 1), rect(pos=(k * 40, 0), size=(28, 28), pivot=(0, 0.5),
                                                       anchor=(0, 0.5)),
                           children=[obj("Dot", rect(stretch=True),
                                         [image(color=GREEN, sprite="Sprites/circle")])],
                           ident="strike%d" % k))
    strike_row = obj("Strikes", rect(pos=(ring_x + 80, -30), size=(200, 36), pivot=(0, 0.5)),
                     children=strikes)
    group = obj("Group", rect(pos=(SEAT_WIDTH / 2 - 70, 0), size=(96, 96)),
                children=[obj("GroupTrack", rect(size=(104, 104)),
                              [image(color=[1, 1, 1, 0.10], sprite="Sprites/circle")]),
                          obj("Ball", rect(size=(92, 92)), [image(sprite="")], ident="group",
                              active=False)])
    return obj("PoolHudSeat", rect(size=(SEAT_WIDTH, SEAT_HEIGHT)),
               [image(color=[1, 1, 1, 0.08], cornerRadius=28)], [clock, name, strike_row, group])


def seat_refs(n, scope):
    return {
        "player%dNameText" % n: "#%s/name" % scope,
        "player%dTimerImage" % n: "#%s/timer" % scope,
        "player%dUserImageBGTimerImage" % n: "#%s/bgtimer" % scope,
        "player%dTimerText" % n: "#%s/seconds" % scope,
        "player%dSkipCountImageArray" % n: ["#%s/strike%d" % (scope, k) for k in range(3)],
        "player%dBallTypeImage" % n: "#%s/group" % scope,
    }


def hud():
    controller = {
        "type": "PoolPlayer",
        "AlertPrefab": "UI/AlertPrefab",
        "MessagePrefab": "UI/Game/MessagePrefab",
        "GameStartAnimationPrefabe": "UI/Game/GameStartAnimationPrefab",
        "GameImage": "Sprites/lobby-game-pool",
        "ImageBall1": "Sprites/Pool/Hud/Ball1",
        "ImageBall9": "Sprites/Pool/Hud/Ball9",
        "ImageBall8": "Sprites/Pool/Hud/Ball8",
        "ActivePlayerIndicatorImageArrow": "#arrow",
    }
    controller.update(seat_refs(1, "p1"))
    controller.update(seat_refs(2, "p2"))
    top = -20
    strip = obj("TopStrip", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, 0),
                                 size=(1920, STRIP_HEIGHT)),
                [image(gradientTop=[0.055, 0.047, 0.15, 0.92],
                       gradientBottom=[0.055, 0.047, 0.15, 0.0])])
    back = obj("BackButton", rect(anchor=(0, 1), pivot=(0, 1), pos=(56, top - 8), size=(112, 112)),
               [{"type": "Image", "color": [1, 1, 1, 0.08], "cornerRadius": 56},
                {"type": "Button", "onClick": "PoolPlayer.BackButtonTapped"}],
               [obj("Icon", rect(size=(60, 60)), [image(sprite="Sprites/lobby-icon-back")])])
    seats = []
    for n, x in ((1, -440), (2, 440)):
        seats.append({"name": "Player%dPanel" % n, "template": "UI/Game/PoolHudSeatPrefab",
                      "scope": "p%d" % n,
                      "rect": rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(x, top),
                                   size=(SEAT_WIDTH, SEAT_HEIGHT))})
    arrow = obj("TurnArrow", rect(anchor=(0.5, 1), pivot=(0.5, 0.5), pos=(0, top - SEAT_HEIGHT / 2),
                                  size=(120, 120)),
                [text("\u25c0", 76, colour="#FF9933", bold=True)], ident="arrow")
    # The controller points it at the seat on move: "\u25c0" seat 1, "\u25b6" seat 2.
    children = [strip, back, seats[0], arrow, seats[1]]
    for channel, operation in LISTENERS:
        children.append(obj(channel + "Listener", rect(), [
            {"type": "GameEventListener", "Event": channel, "Response": [{"call": operation}]}]))
    return obj("PoolHud", rect(stretch=True), [controller], children)


# The table's reports and the strike, as the referee hears them.
REFEREE_INPUTS = [
    ("allBallsSleeping", "GameLogic.TableSet"),
    ("ballPocketed", "GameLogic.BallPocketed"),
    ("ballOffTheTable", "GameLogic.BallOffTheTable"),
    ("ballHitByCueball", "GameLogic.HitByCueball"),
    ("ballHitRail", "GameLogic.RailHit"),
    ("cueBallStrikeFinished", "GameLogic.CueballHit"),
]


def referee():
    listeners = [{"type": "GameEventListener", "Event": channel, "Response": [{"call": call}]}
                 for channel, call in REFEREE_INPUTS]
    return {"name": "Referee", "components": [{"type": "GameLogic"}] + listeners}


def write(name, data):
    with open(os.path.join(OUT, name), "w") as f:
        json.dump(data, f, indent=2, ensure_ascii=False)
        f.write("\n")


def main():
    write("PoolHudSeatPrefab.json", seat_panel())
    write("PoolHudPrefab.json", hud())
    write("PoolHudRefereePrefab.json", referee())


if __name__ == "__main__":
    main()
