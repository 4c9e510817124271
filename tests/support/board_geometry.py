"""The board and the window as they were designed, for the Python tests.

The same figures as board_geometry.h beside it, written out from the design (cells 20 pixels
apart, a 5-pixel margin, a 1-pixel edge, 16 cells a side, the window's layout table), never taken
from the game, so that a fault in the game's geometry fails the tests. Points are (x, y) tuples,
boxes (x, y, width, height), as the toolkit's rectangles count them.
"""

PITCH = 20  # from one cell's outline to the next one's
MARGIN = 5  # added to every x and y of the grid
EDGE = 1  # neighbouring outlines share a line; the figures sit one pixel in
SIDE = 16  # cells a side
CELLS = [(c, r) for c in range(1, SIDE + 1) for r in range(1, SIDE + 1)]


def outline_left(c):
    return PITCH * c + MARGIN


def outline_top(r):
    return PITCH * r + MARGIN


def outline_right(c):
    return outline_left(c) + PITCH


def outline_bottom(r):
    return outline_top(r) + PITCH


# The grid's outer border, on both axes: from (25, 25) to (345, 345).
GRID_FIRST_LINE = outline_left(1)
GRID_LAST_LINE = outline_right(SIDE)


def cell_middle(c, r):
    """The middle of a cell, where a player points at it."""
    return outline_left(c) + PITCH // 2, outline_top(r) + PITCH // 2


def cell_fill(c, r):
    """A pixel inside the cell, near its top-left corner, that no number, ring or flag covers."""
    return outline_left(c) + 2 * EDGE, outline_top(r) + 2 * EDGE


def outline_sides(c, r):
    """The middle pixel of each side of the outline."""
    x, y = cell_middle(c, r)
    return {"left": (outline_left(c), y), "top": (x, outline_top(r)),
            "right": (outline_right(c), y), "bottom": (x, outline_bottom(r))}


def top_left_corner(c, r):
    return outline_left(c), outline_top(r)


def bottom_left_corner(c, r):
    return outline_left(c), outline_bottom(r)


def mine_ring_top(c, r):
    """The topmost pixel of the mine's ring, in the middle column of its box."""
    return outline_left(c) + PITCH // 2, outline_top(r) + EDGE


def flag_staff_top(c, r):
    """The flag's staff runs down from here, one pixel short of the pitch."""
    return outline_left(c) + EDGE + 7, outline_top(r) + EDGE


FLAG_STAFF_LENGTH = PITCH - EDGE

# The window's layout, each control's box relative to its parent as designed.
CLIENT_AREA = (0, 0, 502, 403)
IMG1 = (1, 1, 375, 357)  # in pnl1, which lies at the client area's corner
PNL3 = (376, 1, 125, 357)  # in pnl1
EDT3 = (72, 45, 33, 21)  # in pnl3
PNL2 = (0, 359, 502, 44)  # in the client area
BTN_START = (328, 8, 75, 25)  # in pnl2
BTN_CLOSE = (416, 8, 75, 25)
# Where the board's bitmap sits in the window's client area.
BITMAP_IN_CLIENT = (IMG1[0], IMG1[1])
# Points of the client area where a panel shows nothing but its face.
IN_THE_SIDE_PANEL = (390, 300)
IN_THE_BUTTON_PANEL = (10, 385)


def in_client(point):
    """A point of the board's bitmap in the client area."""
    return BITMAP_IN_CLIENT[0] + point[0], BITMAP_IN_CLIENT[1] + point[1]


def within(parent, control):
    """A control of pnl2 or pnl3 in the client area."""
    return parent[0] + control[0], parent[1] + control[1], control[2], control[3]


class Colour(int):
    """A colour as 0xRRGGBB that a failed comparison shows by name, or as #rrggbb."""

    def __repr__(self):
        return NAMES.get(int(self), f"#{int(self):06x}")

    __str__ = __repr__


# The colours as 0xRRGGBB: the panels' button face and the board's drawing colours.
BUTTON_FACE = Colour(0xF0F0F0)
BLACK, RED, BLUE, MAROON, SILVER, WHITE = map(
    Colour, (0x000000, 0xFF0000, 0x0000FF, 0x800000, 0xC0C0C0, 0xFFFFFF))
NAMES = {BUTTON_FACE: "button face", BLACK: "black", RED: "red", BLUE: "blue", MAROON: "maroon",
         SILVER: "silver", WHITE: "white"}
