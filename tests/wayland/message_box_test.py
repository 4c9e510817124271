#!/usr/bin/env python3
"""The game's message box on Wayland compositors: a box of the game's window, with no minimise or
maximise button, that takes whatever size a compositor gives it when the compositor maximises it or
makes it fill the screen all the same, with its content where it was, without ending the game or
losing its board; dismissed, the next one comes at the box's own size.

Usage: message_box_test.py GAME APP_ID [TEST NAME...]

Under sway (headless) the compositor draws the title bars, as on most tiling desktops; weston,
mutter and cage, each in a window of an X server of the test's own, leave them to the program, as
GNOME does. Every pixel checked is read from the compositor's output.
"""

import os
import sys

sys.dont_write_bytecode = True  # nothing of the test lands in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

import shutil  # noqa: E402
import tempfile  # noqa: E402
import unittest  # noqa: E402

from board_geometry import (  # noqa: E402
    BLACK, CELLS, GRID_FIRST_LINE, MAROON, SILVER, WHITE, cell_fill, cell_middle, in_client,
    mine_ring_top)
from wayland_session import (  # noqa: E402
    BTN_LEFT, KEY_ENTER, NESTED_HEIGHT, NESTED_WIDTH, OUTPUT_HEIGHT, OUTPUT_WIDTH, Cage,
    Compositor, GameOnACompositor, Mutter, PrivateXServer, VirtualInput, Weston, client_area,
    wait_until)

GAME = APP_ID = None
WINDOW_TIMEOUT, REACTION_TIMEOUT = 30, 10

# The edge the box draws round itself where it draws its own title bar, and the line under that
# title bar: the layout's button shadow.
BOX_EDGE = (160, 160, 160)
# A box is wider and taller than this, at any font.
BOX_AT_LEAST = (150, 60)
# Ink: what the title bar's title and buttons are drawn in, on its light face.
INK_BELOW = 100


def lightness(pixel):
    return ((pixel >> 16) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF)) // 3


def find_grid(shot):
    """The fresh board's top-left grid line, as the output shows it, or None: a run of black as
    long as the grid is wide, with the grid's left line running down from it and a white cell
    inside."""
    run = bytes(BLACK.to_bytes(3, "big")) * (16 * 20 + 1)
    raw = shot._rgb
    start = raw.find(run)
    while start >= 0:
        if start % 3 == 0:
            x, y = (start // 3) % shot.width, (start // 3) // shot.width
            if (x + 321 <= shot.width and y + 321 <= shot.height and
                    all(shot.at(x, y + d) == BLACK for d in range(0, 321, 20)) and
                    shot.at(x + 2, y + 2) == WHITE and shot.at(x + 318, y + 318) == WHITE):
                return x, y
        start = raw.find(run, start + 1)
    return None


def find_box(shot):
    """The box's own edge, where it draws one, as x, y, width, height, or None: a corner from which
    the edge runs right and down further than any control of the game's has such a line."""
    edge = bytes(BOX_EDGE) * BOX_AT_LEAST[0]
    raw = shot._rgb
    start = raw.find(edge)
    while start >= 0:
        if start % 3 == 0:
            x, y = (start // 3) % shot.width, (start // 3) // shot.width
            if x + BOX_AT_LEAST[0] <= shot.width and all(
                    y + d < shot.height and shot.at(x, y + d) == int.from_bytes(bytes(BOX_EDGE), "big")
                    for d in range(BOX_AT_LEAST[1])):
                width = height = 0
                colour = int.from_bytes(bytes(BOX_EDGE), "big")
                while x + width < shot.width and shot.at(x + width, y) == colour:
                    width += 1
                while y + height < shot.height and shot.at(x, y + height) == colour:
                    height += 1
                return x, y, width, height
        start = raw.find(edge, start + 3)
    return None


def title_bar_marks(shot, box):
    """The groups of ink along the box's own title bar, left to right, as (first, last) columns of
    the box: its title, and whatever buttons it has."""
    x0, y0, width, height = box
    colour = int.from_bytes(bytes(BOX_EDGE), "big")
    # The title bar lies between the top edge and the line under it.
    bottom = next((y for y in range(y0 + 2, y0 + height)
                   if all(shot.at(x, y) == colour for x in range(x0 + 1, x0 + width - 1))), None)
    if bottom is None:
        return None
    marks, inked = [], [any(lightness(shot.at(x, y)) < INK_BELOW for y in range(y0 + 1, bottom))
                        for x in range(x0 + 1, x0 + width - 1)]
    for column, ink in enumerate(inked):
        if ink and marks and column - marks[-1][1] <= 3:
            marks[-1][1] = column
        elif ink:
            marks.append([column, column])
    return [tuple(mark) for mark in marks]


class Desktop:
    """A compositor as the tests drive it: where the game's windows are, what a player's keys and
    pointer do, and what the compositor can be asked to fill the screen with a window."""

    # The compositor's own ways of making a window fill the screen, each with its undoing: names
    # of the methods below.
    fills = ()

    def start_game(self, base):
        self.launched = GameOnACompositor(GAME, base, self.compositor.client_env())
        self.game = self.launched.process

    def game_running(self):
        return self.launched.running()

    def end_game(self):
        self.launched.end()

    def log(self):
        return self.launched.log()

    def box(self):
        """The box on the output as x, y, width, height, or None."""
        return find_box(self.shot())


class NestedDesktop(Desktop):
    def __init__(self, base):
        self.x = PrivateXServer()
        try:
            self.compositor = self.make(base, self.x)
        except Exception:
            self.x.stop()
            raise

    def stop(self):
        self.compositor.stop()
        self.x.stop()

    def shot(self):
        self.latest = self.compositor.shot()
        return self.latest

    def click(self, x, y):
        self.compositor.click(x, y)

    def press_return(self):
        self.compositor.keys("Return")

    def park_pointer(self):
        self.compositor.move(NESTED_WIDTH - 1, NESTED_HEIGHT - 1)


class WestonDesktop(NestedDesktop):
    fills = (("maximise", "maximise"), ("fullscreen", "fullscreen"))
    make = Weston

    # Its desktop shell's keys, each a toggle.
    def maximise(self):
        self.compositor.keys("Super_L", "Shift_L", "m")

    def fullscreen(self):
        self.compositor.keys("Super_L", "Shift_L", "f")

    def box_window(self):
        return next((w["rect"] for w in self.compositor.windows() if w["title"] == "dravik"), None)


class MutterDesktop(NestedDesktop):
    fills = (("maximise", "restore"),)
    make = Mutter

    def maximise(self):
        self.compositor.keys("Super_L", "Up")

    def restore(self):
        self.compositor.keys("Super_L", "Down")

    def box_window(self):
        return None


class CageDesktop(NestedDesktop):
    """cage runs the game itself, and makes no window fill the screen but the game's."""
    make = None

    def __init__(self, base):
        self.x = PrivateXServer()
        try:
            self.compositor = Cage(base, self.x, GAME)
        except Exception:
            self.x.stop()
            raise

    def start_game(self, base):
        pass  # running already

    def game_running(self):
        return self.compositor.program.poll() is None and self.compositor.program_pid() is not None

    def end_game(self):
        pass  # ends with cage

    def log(self):
        return self.compositor.log()

    def box_window(self):
        return None


class SwayDesktop(Desktop):
    """sway draws the title bars, with no buttons at all, and can make any window fill the
    output."""
    fills = (("fullscreen", "fullscreen_off"),)

    def __init__(self, base):
        self.compositor = Compositor(base, APP_ID)
        self.input = VirtualInput(self.compositor.wayland_socket)

    def stop(self):
        self.input.close()
        self.compositor.stop()

    def shot(self):
        self.latest = self.compositor.capture(0, 0, OUTPUT_WIDTH, OUTPUT_HEIGHT)
        return self.latest

    def click(self, x, y):
        self.input.click(BTN_LEFT, x, y)

    def press_return(self):
        self.input.key(KEY_ENTER)

    def park_pointer(self):
        self.input.move(OUTPUT_WIDTH - 1, OUTPUT_HEIGHT - 1)

    def _box_node(self):
        return self.compositor.find_window("dravik", self.game.pid)

    def box(self):
        node = self._box_node()
        return client_area(node) if node else None

    def box_window(self):
        return self.box()

    def fullscreen(self):
        self.compositor.command(f"[pid={self.game.pid} title=\"^dravik$\"] fullscreen enable")

    def fullscreen_off(self):
        self.compositor.command(f"[pid={self.game.pid} title=\"^dravik$\"] fullscreen disable")


class MessageBoxChecks:
    """The checks, for each compositor."""

    desktop_class = None
    draws_its_own_title_bar = True

    def run(self, result=None):
        # The output as a failure left it, kept beside the test's other pictures.
        failures = len(result.failures) + len(result.errors) if result else 0
        outcome = super().run(result)
        if result and len(result.failures) + len(result.errors) > failures:
            folder = os.path.abspath("wayland-failures")
            os.makedirs(folder, exist_ok=True)
            path = os.path.join(folder, f"{type(self).__name__}.png")
            if getattr(self.desktop, "latest", None):
                self.desktop.latest.save_png(path)
                print(f"\nthe output the failure was seen on: {path}", file=sys.stderr)
        return outcome

    @classmethod
    def setUpClass(cls):
        cls.base = tempfile.mkdtemp(prefix="dravik-box-")
        try:
            cls.desktop = cls.desktop_class(cls.base)
        except Exception:
            shutil.rmtree(cls.base, ignore_errors=True)
            raise

    @classmethod
    def tearDownClass(cls):
        cls.desktop.stop()
        shutil.rmtree(cls.base, ignore_errors=True)

    def setUp(self):
        self.desktop.park_pointer()
        self.desktop.start_game(self.base)
        self.addCleanup(self.desktop.end_game)
        self.grid = wait_until(lambda: find_grid(self.desktop.shot()), WINDOW_TIMEOUT)
        self.assertTrue(self.grid, "the board was never painted\n" + self.desktop.log())

    def board_point(self, point):
        """A point of the board's bitmap on the output."""
        gx, gy = in_client((GRID_FIRST_LINE, GRID_FIRST_LINE))
        x, y = in_client(point)
        return self.grid[0] - gx + x, self.grid[1] - gy + y

    def board_pixel(self, shot, point):
        return shot.at(*self.board_point(point))

    def open_cells_until_the_box(self):
        """Opens covered cells in turn until one holds a mine (51 of them do); the loss's box."""
        for c, r in CELLS:
            if self.board_pixel(self.desktop.shot(), cell_fill(c, r)) == SILVER:
                continue  # opened already, by a blank area
            self.desktop.click(*self.board_point(cell_middle(c, r)))
            opened = wait_until(lambda: (lambda s: self.board_pixel(s, cell_fill(c, r)) == SILVER or
                                         self.board_pixel(s, mine_ring_top(c, r)) == MAROON)(
                                             self.desktop.shot()), REACTION_TIMEOUT)
            self.assertTrue(opened, f"the click on {c}, {r} did nothing")
            if self.board_pixel(self.desktop.shot(), mine_ring_top(c, r)) == MAROON:
                self.desktop.park_pointer()  # its arrow would hide the box's edge, if over it
                box = wait_until(self.desktop.box, REACTION_TIMEOUT)
                self.assertTrue(box, "the mine's box did not show, or not as a box of its own "
                                "with its own title bar where the program draws title bars")
                return box
        return None

    def revealed(self, shot, box=None):
        """The lost board: every cell uncovered or a mine's ring, and 51 of those; where a box
        (with room for a title bar round it) hides some cells, every cell it leaves in view."""
        def hidden(point):
            x, y = self.board_point(point)
            return box and box[0] - 40 <= x < box[0] + box[2] + 40 and \
                box[1] - 40 <= y < box[1] + box[3] + 40

        rings = 0
        for c, r in CELLS:
            if hidden(cell_middle(c, r)):
                continue
            ring = self.board_pixel(shot, mine_ring_top(c, r)) == MAROON
            if not ring and self.board_pixel(shot, cell_fill(c, r)) != SILVER:
                return False
            rings += ring
        return box is not None or rings == 51

    def own_area(self, shot, box, width, height):
        """What the box shows in its own size from its top-left corner, but for its right and
        bottom edges, which go with a larger size."""
        x, y = box[0], box[1]
        return [shot.at(x + dx, y + dy) for dy in range(height - 1) for dx in range(width - 1)]

    def test_the_box_has_no_minimise_or_maximise_and_takes_what_it_is_given(self):
        box = self.open_cells_until_the_box()
        self.assertTrue(box, "no mine was found on the whole board")
        self.desktop.park_pointer()
        shot = wait_until(
            lambda: (lambda s: s if self.revealed(s, box) else None)(self.desktop.shot()),
            REACTION_TIMEOUT)
        self.assertTrue(shot, "the loss did not reveal the board")

        if self.draws_its_own_title_bar:
            # The window the compositor shows is the box, with no frame of the toolkit's round it.
            window = self.desktop.box_window()
            if window:
                self.assertEqual(window, box, "the toolkit drew a frame round the box")
            # Along its title bar: the title, and at its right end the close button, and nothing
            # between them.
            marks = title_bar_marks(shot, box)
            self.assertTrue(marks, "the box shows no title bar of its own")
            self.assertEqual(len(marks), 2, f"the title bar shows {marks} in a box {box[2]} wide")
            title, close = marks
            self.assertLess(abs((title[0] + title[1]) / 2 - box[2] / 2), box[2] / 8,
                            f"the title {title} is not in the middle of the box {box}")
            self.assertGreater(close[0], box[2] - 40, f"the close button {close} is not at the end")
        own = self.own_area(shot, box, box[2], box[3])

        # What the compositor does to a window all the same: the box takes the whole size it is
        # given, shows its content where it was, and comes back as it was.
        for fill, undo in self.desktop.fills:
            getattr(self.desktop, fill)()
            filled = wait_until(lambda: (lambda b: b if b and b[2] > box[2] and b[3] > box[3]
                                         else None)(self.desktop.box_window() or self.desktop.box()),
                                REACTION_TIMEOUT)
            self.assertTrue(filled, f"{fill}: the box did not take the size it was given\n" +
                            self.desktop.log())
            self.assertTrue(self.desktop.game_running(), f"{fill} ended the game\n" + self.desktop.log())
            self.assertTrue(wait_until(lambda: self.own_area(self.desktop.shot(), filled, box[2],
                                                             box[3]) == own, REACTION_TIMEOUT),
                            f"{fill}: the box at {filled} moved its content")
            getattr(self.desktop, undo)()
            self.assertTrue(wait_until(lambda: (lambda b: b and b[2:] == box[2:])(self.desktop.box()),
                                       REACTION_TIMEOUT), f"{undo}: the box did not come back as it was")
            self.assertTrue(self.desktop.game_running(), f"{undo} ended the game\n" + self.desktop.log())

        # Dismissed, it leaves the game running with its board as the loss left it, and the next
        # box, from a click on a mine, is as the first.
        self.desktop.press_return()
        self.assertTrue(wait_until(lambda: not self.desktop.box(), REACTION_TIMEOUT),
                        "Return did not dismiss the box")
        self.assertTrue(self.desktop.game_running(), "the game ended\n" + self.desktop.log())
        self.desktop.park_pointer()
        shot = wait_until(lambda: (lambda s: s if self.revealed(s) else None)(self.desktop.shot()),
                          REACTION_TIMEOUT)
        self.assertTrue(shot, "the board was lost")
        mine = next(cell for cell in CELLS
                    if self.board_pixel(shot, mine_ring_top(*cell)) == MAROON)
        self.desktop.click(*self.board_point(cell_middle(*mine)))
        self.desktop.park_pointer()
        seen = []
        self.assertTrue(wait_until(lambda: (lambda b: seen.append(b) or b and b[2:] == box[2:])(
            self.desktop.box()), REACTION_TIMEOUT),
            f"the next box did not come at its own size {box[2:]}: {seen[-1]}")
        self.desktop.press_return()
        self.assertTrue(wait_until(lambda: not self.desktop.box(), REACTION_TIMEOUT),
                        "Return did not dismiss the next box")


class UnderSway(MessageBoxChecks, unittest.TestCase):
    desktop_class = SwayDesktop
    draws_its_own_title_bar = False


class UnderWeston(MessageBoxChecks, unittest.TestCase):
    desktop_class = WestonDesktop


class UnderMutter(MessageBoxChecks, unittest.TestCase):
    desktop_class = MutterDesktop


class UnderCage(MessageBoxChecks, unittest.TestCase):
    desktop_class = CageDesktop


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    GAME, APP_ID = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
