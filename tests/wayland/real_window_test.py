#!/usr/bin/env python3
"""The built game in a real window on a headless Wayland compositor: what a player sees and clicks.

Usage: real_window_test.py GAME APP_ID [TEST NAME...]

The compositor is sway on wlroots' headless backend with software rendering (see
wayland_session.py for why not weston): it needs no display, no GPU and no seat of the machine,
and it runs in a runtime folder of its own. Every pixel checked is read from the compositor's
real output.
"""

import os
import sys

sys.dont_write_bytecode = True  # nothing of the test lands in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

import shutil  # noqa: E402
import subprocess  # noqa: E402
import tempfile  # noqa: E402
import unittest  # noqa: E402

from board_geometry import (  # noqa: E402
    BLACK, BLUE, BTN_CLOSE, BTN_START, BUTTON_FACE, CELLS, CLIENT_AREA, EDT3,
    FLAG_STAFF_LENGTH, GRID_FIRST_LINE, GRID_LAST_LINE, IN_THE_BUTTON_PANEL, IN_THE_SIDE_PANEL,
    MAROON, PNL2, PNL3, RED, SIDE, SILVER, WHITE, bottom_left_corner, cell_fill, cell_middle,
    flag_staff_top, in_client, mine_ring_top, outline_bottom, outline_left, outline_right,
    outline_sides, outline_top, top_left_corner, within)
from wayland_session import (  # noqa: E402
    BTN_LEFT, BTN_RIGHT, KEY_ENTER, Compositor, VirtualInput, client_area, die_with_parent,
    wait_until)

GAME = APP_ID = None

# Client rectangles of the controls the tests read or press.
FOUND_COUNT = within(PNL3, EDT3)
START_BUTTON = within(PNL2, BTN_START)
CLOSE_BUTTON = within(PNL2, BTN_CLOSE)

WINDOW_TIMEOUT, PAINT_TIMEOUT, REACTION_TIMEOUT, EXIT_TIMEOUT = 30, 10, 10, 20


def inside(c, r):
    """A board pixel in the cell's inside that neither its number nor the pointer covers."""
    return cell_fill(c, r)


class OutputOnFailure(unittest.TextTestResult):
    """Saves the output the moment a check fails, before the test's game is ended."""

    def addFailure(self, test, err):
        if isinstance(test, GameOnWayland):
            test.save_output()
        super().addFailure(test, err)

    def addError(self, test, err):
        if isinstance(test, GameOnWayland) and hasattr(test, "game"):
            test.save_output()
        super().addError(test, err)


class GameOnWayland(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.base = tempfile.mkdtemp(prefix="dravik-wayland-")
        cls.compositor = None
        try:
            cls.compositor = Compositor(cls.base, APP_ID)
            cls.input = VirtualInput(cls.compositor.wayland_socket)
        except Exception:
            if cls.compositor:
                cls.compositor.stop()
            shutil.rmtree(cls.base, ignore_errors=True)
            raise

    @classmethod
    def tearDownClass(cls):
        cls.input.close()
        cls.compositor.stop()
        shutil.rmtree(cls.base, ignore_errors=True)

    def setUp(self):
        # The pointer waits in the output's corner, off any window, until a test moves it.
        self.input.move(0, 0)
        runtime = tempfile.mkdtemp(dir=self.base, prefix="game-")  # mode 0700, ours
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM")}
        # A Wayland-only session: no X server to fall back to.
        env.update(self.compositor.client_env(), XDG_RUNTIME_DIR=runtime,
                   QT_QPA_PLATFORM="wayland")
        self.game_log = os.path.join(runtime, "game.log")
        with open(self.game_log, "wb") as log:
            self.game = subprocess.Popen([GAME], env=env, stdin=subprocess.DEVNULL, stdout=log,
                                         stderr=subprocess.STDOUT, preexec_fn=die_with_parent)
        self.addCleanup(self.end_game)
        # The window is placed for good once the compositor has put its title bar on it (before
        # that its client area sits a title bar's height higher); then it must be painted, not
        # merely mapped.
        self.window = wait_until(lambda: self.decorated("Dravik"), WINDOW_TIMEOUT)
        self.assertTrue(self.window, "no window \"Dravik\" with the compositor's title bar "
                        "appeared\n" + self.log())
        self.assertTrue(wait_until(self.painted, PAINT_TIMEOUT), "the board was never painted")

    def save_output(self):
        """Keeps the whole output as the failure left it, and tells where."""
        folder = os.path.abspath("wayland-failures")
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, self.id().rsplit(".", 1)[-1] + ".png")
        self.compositor.capture(0, 0, 1024, 768).save_png(path)
        print(f"\nthe output at the failure: {path}\nthe game's output:\n{self.log()}",
              file=sys.stderr)

    def end_game(self):
        if self.game.poll() is None:
            self.game.kill()
            self.game.wait()

    def log(self):
        with open(self.game_log, errors="replace") as f:
            return f.read()[-3000:]

    def decorated(self, title):
        node = self.compositor.find_window(title, self.game.pid)
        return node if node and node["border"] == "normal" else None

    def painted(self):
        # The grid's top-left corner black on the panel's face.
        shot = self.shot()
        return (self.board_pixel(shot, GRID_FIRST_LINE, GRID_FIRST_LINE) == BLACK and
                shot.at(*IN_THE_SIDE_PANEL) == BUTTON_FACE)

    # The window's client area on the output, where the compositor put it.
    def origin(self):
        x, y, _, _ = client_area(self.window)
        return x, y

    def shot(self):
        return self.compositor.capture(*client_area(self.window))

    def board_pixel(self, shot, bx, by):
        return shot.at(*in_client((bx, by)))

    def park_pointer(self):
        """Moves the pointer off the window: its arrow and shadow hide a few pixels under it."""
        self.input.move(0, 0)

    def pointer_on_board(self, bx, by):
        x, y = self.origin()
        cx, cy = in_client((bx, by))
        self.input.move(x + cx, y + cy)

    def click_cell(self, button, c, r):
        x, y = self.origin()
        cx, cy = in_client(cell_middle(c, r))
        self.input.click(button, x + cx, y + cy)

    def press_button(self, rect):
        x, y = self.origin()
        self.input.click(BTN_LEFT, x + rect[0] + rect[2] // 2, y + rect[1] + rect[3] // 2)

    def message_box(self):
        return self.compositor.find_window("dravik", self.game.pid)

    def expect_exit_status_zero(self, after):
        try:
            status = self.game.wait(EXIT_TIMEOUT)
        except subprocess.TimeoutExpired:
            status = None
        if status is None and not self.compositor.find_window("Dravik", self.game.pid):
            self.fail(f"the window went after {after}, but the process did not end within "
                      f"{EXIT_TIMEOUT} s")
        self.assertEqual(status, 0, f"{after} did not end the game with exit status 0")

    def close_with_the_button(self):
        self.press_button(CLOSE_BUTTON)
        self.expect_exit_status_zero("關閉")

    def expect_outline(self, c, r, colour, sides=("left", "top", "right", "bottom")):
        shot = self.shot()
        points = outline_sides(c, r)
        for side in sides:
            self.assertEqual(self.board_pixel(shot, *points[side]), colour, f"{c}, {r}: {side}")

    def opened_or_box(self, c, r):
        return self.board_pixel(self.shot(), *inside(c, r)) == SILVER or self.message_box()

    def open_cells_until_a_mine(self):
        """Opens covered cells in turn until one holds a mine (51 of them do); the loss's box."""
        for c, r in CELLS:
            if self.board_pixel(self.shot(), *inside(c, r)) != WHITE:
                continue  # opened already, by a blank area
            self.click_cell(BTN_LEFT, c, r)
            self.assertTrue(wait_until(lambda: self.opened_or_box(c, r), REACTION_TIMEOUT),
                            f"the click on {c}, {r} did nothing")
            if self.message_box():
                return wait_until(lambda: self.decorated("dravik"), REACTION_TIMEOUT)
        return None

    def dismiss_with_return(self):
        self.input.key(KEY_ENTER)
        self.assertTrue(wait_until(lambda: not self.message_box(), REACTION_TIMEOUT),
                        "Return did not dismiss the message box")

    def test_shows_the_board_at_its_own_size_and_closes_with_exit_status_zero(self):
        # Docks match the window to its menu entry by this, as X desktops do by the class.
        self.assertEqual(self.window["app_id"], APP_ID)
        self.assertEqual(self.window["type"], "floating_con")
        _, _, width, height = client_area(self.window)
        self.assertEqual((width, height), CLIENT_AREA[2:])
        self.assertEqual((self.window["geometry"]["width"], self.window["geometry"]["height"]),
                         CLIENT_AREA[2:])
        self.assertEqual([o["scale"] for o in self.compositor.outputs()], [1.0])

        shot = self.shot()
        for c, r in CELLS:
            sides = outline_sides(c, r)
            for edge in [top_left_corner(c, r), sides["right"], sides["bottom"],
                         bottom_left_corner(c, r)]:
                self.assertEqual(self.board_pixel(shot, *edge), BLACK, f"{c}, {r}: {edge}")
            self.assertEqual(self.board_pixel(shot, *cell_middle(c, r)), WHITE, f"{c}, {r}")
        self.assertEqual(self.board_pixel(shot, GRID_LAST_LINE, GRID_LAST_LINE), BLACK)
        self.assertEqual(self.board_pixel(shot, GRID_LAST_LINE + 1, GRID_LAST_LINE + 1), WHITE)
        self.assertEqual(self.board_pixel(shot, GRID_FIRST_LINE - 1, GRID_FIRST_LINE - 1), WHITE)
        self.assertEqual(shot.at(*IN_THE_SIDE_PANEL), BUTTON_FACE)
        self.assertEqual(shot.at(*IN_THE_BUTTON_PANEL), BUTTON_FACE)

        self.close_with_the_button()

    def test_a_pointer_arriving_on_a_cell_outlines_it(self):
        # Straight from off the window onto the cell, with no move over it.
        x, y = self.origin()
        cx, cy = in_client(cell_middle(9, 6))
        self.input.jump(x + cx, y + cy)
        self.assertTrue(wait_until(
            lambda: self.board_pixel(self.shot(), *outline_sides(9, 6)["left"]) == RED,
            REACTION_TIMEOUT),
            "the pointer's arrival did not outline the cell under it")
        self.close_with_the_button()

    def test_hover_flag_and_open_with_the_pointer(self):
        # Hovering outlines the cell in red, and moving on gives the old one its black back.
        # The pointer's arrow hangs below and right of the cell's centre: its bottom edge is
        # under it.
        self.pointer_on_board(*cell_middle(5, 5))
        self.assertTrue(wait_until(
            lambda: self.board_pixel(self.shot(), *outline_sides(5, 5)["left"]) == RED,
            REACTION_TIMEOUT),
            "hovering did not outline the cell")
        self.expect_outline(5, 5, RED, ("left", "top", "right"))
        self.pointer_on_board(*cell_middle(7, 5))
        self.assertTrue(wait_until(
            lambda: self.board_pixel(self.shot(), *outline_sides(5, 5)["left"]) == BLACK and
            self.board_pixel(self.shot(), *outline_sides(7, 5)["left"]) == RED, REACTION_TIMEOUT),
            "moving on did not move the outline")
        self.expect_outline(5, 5, BLACK)

        # A right click flags a covered cell: a blue staff with its pennant; the count changes.
        count_before = self.shot().region(*FOUND_COUNT)
        self.click_cell(BTN_RIGHT, 10, 3)
        self.park_pointer()
        x0, y0 = flag_staff_top(10, 3)
        self.assertTrue(wait_until(
            lambda: all(self.board_pixel(self.shot(), x0, y) == BLUE
                        for y in range(y0, y0 + FLAG_STAFF_LENGTH)),
            REACTION_TIMEOUT), "no flag's staff on the cell")
        shot = self.shot()
        self.assertEqual(self.board_pixel(shot, x0 + 5, y0 + 8), BLUE)  # the pennant's foot
        self.assertEqual(self.board_pixel(shot, x0 + 2, y0 + 6), WHITE)  # not filled in
        self.assertTrue(shot.region(*FOUND_COUNT) != count_before, "the found count did not change")

        # A left click on a covered cell uncovers it, unless it holds a mine: then the box.
        self.click_cell(BTN_LEFT, 2, 14)
        self.assertTrue(wait_until(lambda: self.opened_or_box(2, 14), REACTION_TIMEOUT),
                        "the left click opened nothing")
        if self.message_box():
            self.dismiss_with_return()  # a mine, as it happens
        else:
            self.assertEqual(self.board_pixel(self.shot(), *inside(2, 14)), SILVER)

        self.close_with_the_button()

    def test_a_mine_reveals_the_board_behind_a_modal_box_and_play_goes_on(self):
        box = self.open_cells_until_a_mine()
        self.assertTrue(box, "no mine was found on the whole board")
        self.assertEqual(box["name"], "dravik")
        self.assertTrue(box["focused"], "the message box did not get the keyboard")
        self.park_pointer()

        # While the box is open, clicks on the board change nothing on it: not even on a mine
        # cell, which stays clickable after the loss and would take a flag or open a second box.
        # The box covers part of the board, so only cells clear of it are clicked and compared.
        covered = self.covered_by(box)
        free = [(c, r) for c, r in CELLS if not covered(c, r)]
        self.assertGreater(len(free), 20, "the box hides nearly the whole board")
        before = self.shot()
        mines = [(c, r) for c, r in free if self.is_ring(before, c, r)]
        self.assertTrue(mines, "no mine outside the box")
        for c, r in (mines[0], mines[-1]):
            for button in (BTN_RIGHT, BTN_LEFT):
                self.click_cell(button, c, r)
                # A click on the window it blocks brings the box back to the front, with the
                # keyboard, before the player's next click.
                self.assertTrue(wait_until(lambda: (self.message_box() or {}).get("focused"),
                                           REACTION_TIMEOUT),
                                "clicking the window under the box took the keyboard from the box")
        self.dismiss_with_return()
        self.park_pointer()
        after = self.shot()
        for c, r in free:
            staff_x, staff_y = flag_staff_top(c, r)
            for point in [inside(c, r), (staff_x, staff_y + 4), outline_sides(c, r)["left"]]:
                self.assertEqual(self.board_pixel(after, *point), self.board_pixel(before, *point),
                                 f"{c}, {r}: {point}")
        self.assertTrue(after.region(*FOUND_COUNT) == before.region(*FOUND_COUNT),
                        "the found count changed")

        # The revealed board: every cell uncovered, or a mine's ring, and 51 of those.
        rings = 0
        for c, r in CELLS:
            ring = self.is_ring(after, c, r)
            rings += ring
            self.assertTrue(ring or self.board_pixel(after, *inside(c, r)) == SILVER, f"{c}, {r}")
        self.assertEqual(rings, 51)

        # Play goes on: Start deals a fresh, covered board.
        self.press_button(START_BUTTON)
        self.assertTrue(wait_until(
            lambda: all(self.board_pixel(self.shot(), *inside(c, r)) == WHITE
                        for c, r in ((1, 1), (SIDE, SIDE), (8, 9))), REACTION_TIMEOUT),
            "開始 did not deal a covered board")
        self.close_with_the_button()

    def is_ring(self, shot, c, r):
        return self.board_pixel(shot, *mine_ring_top(c, r)) == MAROON

    def covered_by(self, box):
        """Whether a cell lies, with a margin, under the box and its decorations."""
        x, y = self.origin()
        bx, by = in_client((0, 0))
        left = box["rect"]["x"] - 4 - x - bx
        right = box["rect"]["x"] + box["rect"]["width"] + 4 - x - bx
        top = box["rect"]["y"] - box["deco_rect"]["height"] - 4 - y - by
        bottom = box["rect"]["y"] + box["rect"]["height"] + 4 - y - by
        return lambda c, r: (outline_right(c) >= left and outline_left(c) <= right and
                             outline_bottom(r) >= top and outline_top(r) <= bottom)

    def test_the_compositors_close_request_ends_the_game(self):
        self.compositor.command(f"[pid={self.game.pid} title=\"^Dravik$\"] kill")
        self.expect_exit_status_zero("the close request")

    def test_the_compositors_close_request_ends_the_game_even_while_a_message_is_open(self):
        self.assertTrue(self.open_cells_until_a_mine())
        self.compositor.command(f"[pid={self.game.pid} title=\"^Dravik$\"] kill")
        self.expect_exit_status_zero("the close request")


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    GAME, APP_ID = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2,
                  testRunner=unittest.TextTestRunner(resultclass=OutputOnFailure, verbosity=2))
