"""The Ludo board geometry shared by the Ludo sprite and scene generators, as in
App/Ludo/LudoRules.cpp: corner 1's shared track from its start square (cells as (column, row)
from the top-left of the 15 x 15 grid), and the quarter turn that gives the other corners."""


def track():
    t = []
    t += [(6, r) for r in range(13, 8, -1)]
    t += [(c, 8) for c in range(5, -1, -1)]
    t += [(0, 7)]
    t += [(c, 6) for c in range(0, 6)]
    t += [(6, r) for r in range(5, -1, -1)]
    t += [(7, 0)]
    t += [(8, r) for r in range(0, 6)]
    t += [(c, 6) for c in range(9, 15)]
    t += [(14, 7)]
    t += [(c, 8) for c in range(14, 8, -1)]
    t += [(8, r) for r in range(9, 15)]
    t += [(7, 14), (6, 14)]
    assert len(t) == 52
    return t


def turn_cell(col, row, turns):
    """A quarter turn clockwise about the centre cell, `turns` times (whole cells)."""
    for _ in range(turns % 4):
        x, y = col - 7, row - 7
        col, row = 7 - y, 7 + x
    return col, row


def turn_point(x, y, turns):
    """The same turn for a point in cell units (0..15 across the board)."""
    for _ in range(turns % 4):
        x, y = 15 - y, x
    return x, y
