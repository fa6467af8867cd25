#!/usr/bin/env python3
"""Writes the landscape "Pool" scene: assets/scenes/Pool.json.

  the table              the table's template (balls, bed, cushions, pockets; its own file)
  the stick              pivot at the cue ball, the cue stick, aim and trajectory lines, ghost
  bed markers            the ball-centre corners of the bed and the kitchen's right edge
  the screen             top-down drawing, overlay, power slider, spin button and pad panel,
                         elevation bar and label, the match HUD when its template exists
  channel wiring         one listener per channel with the responses the game needs

Parts that live in other files (the table template, the HUD template) are used when they
exist; the wiring to their components is written only then, so the scene never names a
response nobody registers. Run from anywhere: python3 tools/pool-make-scene.py
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "..", "assets")
TABLE_TEMPLATE = "Pool/TablePrefab"
REFEREE_TEMPLATE = "UI/Game/PoolHudRefereePrefab"
HUD_TEMPLATE = "UI/Game/PoolHudPrefab"

W, H = 1920, 1080
R = 0.028575
BED_L, BED_W = 2.54, 1.27
HEAD_STRING_X = -BED_L / 4

SAFFRON = "#FF9933"
WHITE = "#FFFFFF"


def exists(resource):
    return os.path.exists(os.path.join(ASSETS, "resources", resource + ".json"))


def rect(x, y, w, h, anchor=(0.5, 0.5), **extra):
    r = {"anchorMin": list(anchor), "anchorMax": list(anchor), "pos": [x, y], "size": [w, h]}
    r.update(extra)
    return r


def fill(left=0, right=0, top=0, bottom=0):
    return {"anchorMin": [0, 0], "anchorMax": [1, 1], "pos": [(left - right) / 2, (bottom - top) / 2],
            "size": [-(left + right), -(top + bottom)]}


def image(**props):
    c = {"type": "Image", "raycastTarget": False}
    c.update(props)
    return c


def text(value, size, colour=WHITE, **props):
    c = {"type": "Text", "text": value, "fontSize": size, "color": colour, "raycastTarget": False,
         "alignment": "MiddleCenter"}
    c.update(props)
    return c


def obj(name, components=(), children=(), **extra):
    o = {"name": name}
    o.update(extra)
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def world(name, position, components=(), children=(), **extra):
    return obj(name, components, children, transform={"position": list(position)}, **extra)


def listener(channel, *responses):
    entries = []
    for call, target in responses:
        e = {"call": call}
        if target:
            e["target"] = target
        entries.append(e)
    return obj("On_" + channel, [{"type": "GameEventListener", "Event": channel, "Response": entries}])


def main():
    have_table = exists(TABLE_TEMPLATE)
    have_hud = exists(HUD_TEMPLATE)
    cue_ref = "#table/ball0"
    cue_start = (HEAD_STRING_X, R, 0.0)

    objects = []
    if have_table:
        objects.append({"name": "Table", "template": TABLE_TEMPLATE, "scope": "table", "id": "table"})
    if exists(REFEREE_TEMPLATE):
        objects.append({"name": "Referee", "template": REFEREE_TEMPLATE, "scope": "referee"})

    # The stick: the pivot stands at the cue ball, the stick's tip just behind the ball.
    objects.append(world("Pivot", cue_start, id="pivot", children=[
        world("Stick", (-R - 0.004, 0, 0), id="stick", components=[{
            "type": "CueStick", "cueBall": cue_ref, "ghostBall": "#ghost",
            "aimLine": "#aimLine", "trajectoryLine": "#trajectoryLine",
            "trajectoryLineLength": 0.5, "maxPullDistance": 0.25, "maxPower": 1.25,
            "maxForceForSwerve": 0.05, "minElevationForSwerve": 20, "animationDuration": 0.2}]),
    ]) if have_table else world("Pivot", cue_start, id="pivot"))
    objects.append(world("AimLine", (0, 0, 0), id="aimLine",
                         components=[{"type": "PoolLine", "width": 3, "color": [1, 1, 1, 0.9]}]))
    objects.append(world("TrajectoryLine", (0, 0, 0), id="trajectoryLine", components=[
        {"type": "PoolLine", "width": 3, "color": [1, 1, 1, 0.75], "dashed": True}]))
    objects.append(world("GhostBall", (0, 0, 0), id="ghost"))
    objects.append(world("BedTopLeft", (-BED_L / 2 + R, R, -BED_W / 2 + R), id="bedTopLeft"))
    objects.append(world("BedBottomRight", (BED_L / 2 - R, R, BED_W / 2 - R), id="bedBottomRight"))
    objects.append(world("KitchenBottomRight", (HEAD_STRING_X, R, BED_W / 2 - R), id="kitchen"))

    if have_table:
        objects.append(obj("GameController", [{
            "type": "GameController", "mouseClickedNotOverUI": "mouseClickedNotOverUI",
            "cueStick": "#stick", "cueBall": cue_ref, "tableBadTopLeft": "#bedTopLeft",
            "tableBadBottomRight": "#bedBottomRight", "kichenBottomRight": "#kitchen",
            "cam": "#view"}], id="controller"))

    objects.append(obj("Sound", [{"type": "AudioSource"}, {"type": "PoolAudio"}], id="sound"))

    # ---- the screen ---------------------------------------------------------------------
    table_area = dict(left=250, right=170, top=165, bottom=15)
    spin_button = obj("SpinButton", [
        image(color=WHITE, cornerRadius=52, raycastTarget=True),
        {"type": "Button", "onClick": "PoolPopUp.Show", "onClickTarget": "#spinPanel"}],
        [obj("Knob", [image(color="#E53935", cornerRadius=9)], rect=rect(0, 0, 18, 18), id="knob"),
         obj("Caption", [text("SPIN", 26, "#C8C6E0", bold=True)], rect=rect(0, -80, 200, 40))],
        rect=rect(125, 300, 104, 104, anchor=(0, 0.5)), id="spinButton")
    elevation = obj("Elevation", [
        image(color=[1, 1, 1, 0.08], cornerRadius=24, raycastTarget=True),
        {"type": "ElevationController", "elevationChange": "elevationChange",
         "angleBar": "#angleBar", "angleBarBtn": "#angleBarBtn"}],
        [obj("Gauge", [{"type": "ElevationGauge", "controller": "#elevation", "raycastTarget": False}],
             rect=fill(10, 10, 10, 10), id="angleBar"),
         obj("AngleBarBtn", rect=rect(0, 0, 10, 10), id="angleBarBtn"),
         obj("Caption", [text("RAISE CUE", 24, "#C8C6E0", bold=True)], rect=rect(0, -130, 210, 40))],
        rect=rect(125, -20, 210, 200, anchor=(0, 0.5)), id="elevation")
    label = obj("ElevationLabel", [text("0", 40, bold=True), {"type": "CueStickElevationDisplay"}],
                rect=rect(105, -210, 120, 56, anchor=(0, 0.5)), id="elevationLabel")
    degree = obj("Degree", [text("\u00b0", 40, bold=True)], rect=rect(162, -210, 30, 56, anchor=(0, 0.5)))

    power = obj("PowerSlider", [
        {"type": "HitController", "cueBallStrikeBegan": "cueBallStrikeBegan",
         "cueBallStrikeFinished": "cueBallStrikeFinished", "cueStick": "#stick",
         "gameController": "#controller"},
        image(color=[0, 0, 0, 0.35], cornerRadius=36, raycastTarget=True),
        {"type": "Slider", "direction": "TopToBottom", "minValue": 0, "maxValue": 1,
         "fillRect": "#powerFill", "handleRect": "#powerHandle"}],
        [obj("Fill", [image(gradientTop="#FFD166", gradientBottom="#E53935", cornerRadius=30)],
             rect=fill(6, 6, 6, 6), id="powerFill"),
         obj("Handle", [image(color="#EBCF9B", cornerRadius=14)], rect=rect(0, 0, 64, 28),
             id="powerHandle"),
         obj("Caption", [text("POWER", 24, "#C8C6E0", bold=True)], rect=rect(0, -400, 160, 40))],
        rect=rect(-85, -80, 72, 700, anchor=(1, 0.5)), id="power")
    if not have_table:
        power["components"] = [c for c in power["components"] if c["type"] != "HitController"]

    spin_panel = obj("SpinPanel", [
        {"type": "CanvasGroup", "alpha": 0, "blocksRaycasts": False, "interactable": False},
        {"type": "PoolPopUp", "animationDuration": 0.2}],
        [obj("Dim", [image(color=[0, 0, 0, 0.45], raycastTarget=True),
                     {"type": "Button", "onClick": "PoolPopUp.Hide", "onClickTarget": "#spinPanel"}],
             rect=fill()),
         obj("Card", [image(color="#2E236C", cornerRadius=24, raycastTarget=True)], [
             obj("Title", [text("Where the cue meets the ball", 34, bold=True)],
                 rect=rect(0, 250, 560, 50)),
             obj("Pad", [image(color="#F4F1E8", cornerRadius=180, raycastTarget=True),
                         {"type": "SpinController", "cueBallSpinChange": "cueBallSpinChange",
                          "controllerArea": "#pad", "strikePoint": "#strikePoint",
                          "strikePointBtn": "#knob", "controllerRadius": 150, "btnRadius": 38,
                          "snapOffSet": 10}],
                 [obj("CrossH", [image(color=[0, 0, 0, 0.18])], rect=rect(0, 0, 300, 2)),
                  obj("CrossV", [image(color=[0, 0, 0, 0.18])], rect=rect(0, 0, 2, 300)),
                  obj("StrikePoint", [image(color="#E53935", cornerRadius=22)], rect=rect(0, 0, 44, 44),
                      id="strikePoint")],
                 rect=rect(0, 10, 360, 360), id="pad"),
             obj("Done", [image(color=SAFFRON, cornerRadius=36, raycastTarget=True),
                          {"type": "Button", "onClick": "PoolPopUp.Hide", "onClickTarget": "#spinPanel"}],
                 [obj("Label", [text("Done", 32, "#1B1B1B", bold=True)], rect=fill())],
                 rect=rect(0, -245, 260, 72)),
         ], rect=rect(0, 0, 640, 620)),
    ], rect=fill(), id="spinPanel")

    screen_children = [
        obj("Background", [image(gradient=True, gradientTop="#17153B", gradientBottom="#2E236C")],
            rect=fill()),
        obj("TableView", [{"type": "PoolTableView", "raycastTarget": False, "table": "#table"}
                          if have_table else {"type": "PoolTableView", "raycastTarget": False}],
            rect=fill(**table_area), id="view"),
        obj("Overlay", [{"type": "PoolOverlay", "raycastTarget": False, "view": "#view",
                         "cueStick": "#stick", "controller": "#controller"}]
            if have_table else [{"type": "PoolOverlay", "raycastTarget": False, "view": "#view"}],
            rect=fill(**table_area)),
        spin_button, elevation, label, degree, power,
    ]
    if have_hud:
        screen_children.append({"name": "PoolHud", "template": HUD_TEMPLATE, "scope": "hud", "id": "hud"})
    screen_children.append(spin_panel)
    objects.append(obj("Canvas", [{"type": "Canvas", "sortingOrder": 0}, {"type": "Landscape"}],
                       screen_children, id="canvas"))

    # ---- channels -----------------------------------------------------------------------
    wiring = [
        listener("cueBallSpinChange", ("CueStick.UpdateSpin", "#stick")) if have_table else None,
        listener("elevationChange", *([("CueStick.UpdateElevation", "#stick")] if have_table else []),
                 ("CueStickElevationDisplay.UpdateLabel", "#elevationLabel")),
        listener("mouseClickedNotOverUI", ("PoolPopUp.Hide", "#spinPanel")),
        listener("ballHitByCueball", ("PoolAudio.PlayBallHit", "#sound")),
        listener("ballHitRail", ("PoolAudio.PlayRailHit", "#sound")),
        listener("ballPocketed", ("PoolAudio.PlayPocket", "#sound")),
        listener("cueBallStrikeFinished", ("PoolAudio.PlayCueHit", "#sound"),
                 ("SpinController.ResetSpin", "#pad"), ("ElevationController.ResetElevation", "#elevation"),
                 ("PoolPopUp.Hide", "#spinPanel")),
    ]
    if have_table:
        wiring += [
            listener("cbReadyForStrike", ("GameController.ReadyForStrike", "#controller")),
            listener("cbReadyForRepositioning", ("GameController.ReadyForRepositioning", "#controller")),
        ]
    objects.append(obj("Channels", children=[w for w in wiring if w]))

    scene = {"objects": objects}
    path = os.path.join(ASSETS, "scenes", "Pool.json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(scene, f, indent=2, ensure_ascii=False)
        f.write("\n")
    print("wrote", os.path.relpath(path), "(table template:", have_table, ", hud:", have_hud, ")")


if __name__ == "__main__":
    main()
