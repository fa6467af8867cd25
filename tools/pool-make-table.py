#!/usr/bin/env python3
"""Writes the pool table template, assets/resources/Pool/TablePrefab.json.

A nine-foot table in metres, y up, the bed in the x-z plane at y = 0 with its long side along x
and its centre at the template's origin; the head string and the kitchen at -x, the foot spot
at +x. The template holds:
  Bed        a box on layer 6 (the balls roll on it; the table's casts and overlaps ignore it)
  Cushions   six capsules on layer 10 along the rails, noses a little above the balls' centres
  Pockets    six standing capsules on layer 9 at the corners and the middle of the long rails
  OffTable   a trigger box on layer 11 under the table (a ball that leaves the bed falls into it)
  Balls      the cue ball on the head spot, the eight ball in the middle of the rack's third
             row and the fourteen others in the triangle, each with its body and sphere
  the Table component on the root, with the channels it raises and listeners for the channels
  it answers (respotCueball, respotEightball, rerack, and cueBallStrikeBegan for the position
  before each strike)
Numbers that the table code also holds (ball radius, bed size, rack spacing) are those of
App/Pool/TableGeometry.h; a test loads this template and checks it against them.
Run from anywhere: python3 tools/pool-make-table.py
"""
import json
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "resources",
                   "Pool", "TablePrefab.json")

R = 0.028575                # ball radius (57.15 mm balls)
LENGTH, WIDTH = 2.54, 1.27  # the bed inside the cushion noses
BED, POCKET, RAIL, OFF_TABLE = 6, 9, 10, 11

# Surfaces, as the physics materials give them.
BALL = {"bounciness": 0.94, "friction": 0.05, "rollingFriction": 0.0, "spinFriction": 0.0}
CLOTH = {"bounciness": 0.5, "friction": 0.2, "rollingFriction": 0.01, "spinFriction": 0.02}
CUSHION = {"bounciness": 0.78, "friction": 0.2, "rollingFriction": 0.0, "spinFriction": 0.0}
POCKET_SURFACE = {"bounciness": 0.0, "friction": 0.5, "rollingFriction": 0.0,
                  "spinFriction": 0.0}

# The cushion-free lengths of rail at the pockets.
CORNER_GAP, SIDE_GAP = 0.09, 0.06


def r6(v):
    return round(v, 6)


def vec(*v):
    return [r6(x) for x in v]


def obj(name, layer=0, position=(0, 0, 0), components=(), children=(), oid=None):
    o = {"name": name}
    if oid:
        o["id"] = oid
    if layer:
        o["layer"] = layer
    o["transform"] = {"position": vec(*position)}
    o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def cushion(name, start, end, outwards):
    """A cushion nose along the playing edge from start to end (x, z), pushed out so that a
    ball touching it has its centre one radius inside the edge and meets it 0.27 R above its
    centre."""
    rc = R / 2
    back = 1.444 * R - R
    mx = (start[0] + end[0]) / 2 + outwards[0] * back
    mz = (start[1] + end[1]) / 2 + outwards[1] * back
    along_x = abs(end[0] - start[0]) > abs(end[1] - start[1])
    length = abs(end[0] - start[0]) if along_x else abs(end[1] - start[1])
    return obj(name, RAIL, (mx, 1.405 * R, mz), [dict(
        {"type": "CapsuleCollider", "radius": r6(rc), "height": r6(length + 2 * rc),
         "direction": 0 if along_x else 2}, **CUSHION)])


def pocket(name, x, z, radius):
    return obj(name, POCKET, (x, -0.02, z), [dict(
        {"type": "CapsuleCollider", "radius": radius, "height": 0.2, "direction": 1},
        **POCKET_SURFACE)])


def rack_spots(eight):
    """The fourteen rack spots in the table's placement order (TableGeometry.h)."""
    column, half = 2 * R * 0.8660254 + 0.0001, R + 0.0001
    slots = [(-2, 0), (-1, -1), (0, -2), (1, -3), (2, -4), (-1, 1), (1, -1), (2, -2), (0, 2),
             (1, 1), (2, 0), (1, 3), (2, 2), (2, 4)]
    return [(eight[0] + j * column, eight[1], eight[2] + b * half) for j, b in slots]


def ball(number, position):
    kind = 0 if number == 0 else 1 if number == 8 else 2 if number < 8 else 3
    name = "CueBall" if number == 0 else "Ball%d" % number
    # The component's "type" key names the component, so the ball's kind goes under
    # "ballType" (see Ball::Serialize).
    components = [
        dict({"type": "SphereCollider", "radius": R}, **BALL),
        {"type": "Rigidbody", "mass": 0.17, "sleepThreshold": 0.005},
        {"type": "CueBall" if number == 0 else "Ball", "ballType": kind, "number": number},
    ]
    return obj(name, 0, position, components, oid="ball%d" % number)


def listener(name, channel, call):
    return obj(name, 0, (0, 0, 0), [{"type": "GameEventListener", "Event": channel,
                                     "Response": [{"target": "#table", "call": call}]}])


def build():
    hx, hz = LENGTH / 2, WIDTH / 2
    head_spot = (-LENGTH / 4, R, 0.0)
    foot_spot = (LENGTH / 4, R, 0.0)
    column = 2 * R * 0.8660254 + 0.0001
    eight = (foot_spot[0] + 2 * column, R, 0.0)  # the apex ball sits on the foot spot
    spots = rack_spots(eight)
    # Any order serves in the file: the table racks the balls afresh when it starts.
    objects = [n for n in range(1, 16) if n != 8]
    balls = [ball(0, head_spot), ball(8, eight)]
    balls += [ball(n, spots[i]) for i, n in enumerate(objects)]

    cushions = []
    for sz, side in ((-1, "Near"), (1, "Far")):
        cushions.append(cushion(side + "HeadCushion", (-hx + CORNER_GAP, sz * hz),
                                (-SIDE_GAP, sz * hz), (0, sz)))
        cushions.append(cushion(side + "FootCushion", (SIDE_GAP, sz * hz),
                                (hx - CORNER_GAP, sz * hz), (0, sz)))
    for sx, end in ((-1, "Head"), (1, "Foot")):
        cushions.append(cushion(end + "Cushion", (sx * hx, -hz + CORNER_GAP),
                                (sx * hx, hz - CORNER_GAP), (sx, 0)))

    pockets = []
    for sx, end in ((-1, "Head"), (1, "Foot")):
        for sz, side in ((-1, "Near"), (1, "Far")):
            pockets.append(pocket(side + end + "Pocket", sx * (hx + 0.02), sz * (hz + 0.02),
                                  0.07))
    for sz, side in ((-1, "Near"), (1, "Far")):
        pockets.append(pocket(side + "SidePocket", 0.0, sz * (hz + 0.045), 0.05))

    bed = obj("Bed", BED, (0, -0.05, 0), [dict(
        {"type": "BoxCollider", "size": vec(LENGTH + 0.1, 0.1, WIDTH + 0.1)}, **CLOTH)])
    off_table = obj("OffTable", OFF_TABLE, (0, -0.6, 0), [
        {"type": "BoxCollider", "size": [20, 0.4, 20], "isTrigger": True}])

    table = {
        "type": "Table",
        "allBallsSleeping": "allBallsSleeping",
        "ballOffTheTable": "ballOffTheTable",
        "ballPocketed": "ballPocketed",
        "ballHitByCueball": "ballHitByCueball",
        "ballHitRail": "ballHitRail",
        "cueBall": "#ball0",
        "eightBall": "#ball8",
        "solids": ["#ball%d" % n for n in range(1, 8)],
        "stripes": ["#ball%d" % n for n in range(9, 16)],
        "bedLength": LENGTH,
        "bedWidth": WIDTH,
        "respotRingLimit": 48,
    }
    listeners = [
        listener("RespotCueballListener", "respotCueball", "Table.RespotCueball"),
        listener("RespotEightballListener", "respotEightball", "Table.RespotEightball"),
        listener("RerackListener", "rerack", "Table.ReRack"),
        listener("PreStrikeListener", "cueBallStrikeBegan", "Table.UpdatePreStrikePos"),
    ]
    return obj("PoolTable", 0, (0, 0, 0), [table], [
        bed,
        obj("Cushions", 0, (0, 0, 0), [], cushions),
        obj("Pockets", 0, (0, 0, 0), [], pockets),
        off_table,
        obj("Balls", 0, (0, 0, 0), [], balls),
        obj("Channels", 0, (0, 0, 0), [], listeners),
    ], oid="table")


def main():
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w", encoding="utf-8") as f:
        json.dump(build(), f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
