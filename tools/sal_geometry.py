"""The snakes-and-ladders board geometry shared by its sprite and scene generators, as in
App/SnakeAndLadder/SnakeAndLadderRules.cpp: seven rows of seven cells, cell 1 bottom-left, rows
alternating direction; the three ladders and three snakes with the curves they are drawn along
(the slide points of the scene lie on the same curves, so a token slides along the picture)."""
import math

SIDE = 7
JUMPS = [(5, 19, "ladder"), (13, 27, "ladder"), (17, 3, "snake"), (31, 44, "ladder"),
         (37, 22, "snake"), (47, 25, "snake")]


def cell_of(c):
    """(column from the left, row from the bottom) of cell 1..49."""
    row, along = divmod(c - 1, SIDE)
    return (along if row % 2 == 0 else SIDE - 1 - along), row


def centre(c):
    """Centre of cell c in board units: x from the left, y from the bottom, 0..7."""
    col, row = cell_of(c)
    return col + 0.5, row + 0.5


def curve(entry, exit_, kind, t):
    """Point at t (0 at the entry cell, 1 at the exit) of the drawn snake or ladder."""
    (ax, ay), (bx, by) = centre(entry), centre(exit_)
    x, y = ax + (bx - ax) * t, ay + (by - ay) * t
    if kind == "ladder":
        return x, y
    # A snake winds about the straight line between its head and its tail, still at both ends.
    length = math.hypot(bx - ax, by - ay)
    nx, ny = -(by - ay) / length, (bx - ax) / length
    waves = max(1.0, round(length / 1.6 * 2) / 2)
    off = 0.32 * math.sin(2 * math.pi * waves * t) * math.sin(math.pi * t) ** 0.5
    return x + nx * off, y + ny * off


def slide_points(entry, exit_, kind):
    """Board points a token passes while it slides, from the entry towards the exit (both
    cells' own points excluded); about three per cell of length."""
    (ax, ay), (bx, by) = centre(entry), centre(exit_)
    n = max(4, int(round(math.hypot(bx - ax, by - ay) * 3)))
    return [curve(entry, exit_, kind, k / n) for k in range(1, n)]
