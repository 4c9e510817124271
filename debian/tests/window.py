"""The installed game on an X server: its window "Dravik" comes up with the board painted, a left
click uncovers the covered cell under it (or, on a mine, shows the loss's message box, which is
then dismissed), and the close request a window manager sends for the window's close box ends
the game with exit status 0.

Run by debian/tests/window on an Xvfb server of its own, against /usr/games/dravik.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from Xlib import X, XK, display
from Xlib.error import XError
from Xlib.ext import xtest
from Xlib.protocol import event

# The board's designed geometry, from the source tree the test runs in.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "support"))
import board_geometry as designed  # noqa: E402

GAME = "/usr/games/dravik"
TITLE = "Dravik"
# The board's bitmap has its corner inside the panel's edge; a cell is outlined on it and filled
# inside.
BITMAP_X, BITMAP_Y = designed.BITMAP_IN_CLIENT
CELL = (8, 8)
WHITE, BLACK, SILVER = (255, 255, 255), (0, 0, 0), (192, 192, 192)


def fail(message):
    print(f"FAIL: {message}")
    sys.exit(1)


def wait_for(what, seconds):
    """What what() gives once it gives something, polled until the time is up; None otherwise."""
    deadline = time.monotonic() + seconds
    while True:
        found = what()
        if found or time.monotonic() > deadline:
            return found
        time.sleep(0.05)


class Screen:
    def __init__(self):
        self.d = display.Display()
        self.root = self.d.screen().root
        self.utf8 = self.d.intern_atom("UTF8_STRING")
        self.net_wm_name = self.d.intern_atom("_NET_WM_NAME")
        self.protocols = self.d.intern_atom("WM_PROTOCOLS")
        self.delete_window = self.d.intern_atom("WM_DELETE_WINDOW")

    def title(self, window):
        name = window.get_full_property(self.net_wm_name, self.utf8)
        if name is not None:
            return name.value.decode("utf-8")
        return window.get_wm_name()

    def windows_named(self, title):
        """The mapped top-level windows with this title (no window manager: the root's children)."""
        found = []
        for window in self.root.query_tree().children:
            try:
                if window.get_attributes().map_state == X.IsViewable and self.title(window) == title:
                    found.append(window)
            except XError:
                pass  # gone while we looked
        return found

    def origin(self, window):
        place = window.translate_coords(self.root, 0, 0)
        return -place.x, -place.y

    def pixel(self, x, y):
        image = self.root.get_image(x, y, 1, 1, X.ZPixmap, 0xFFFFFFFF)
        data = image.data
        if self.d.display.info.image_byte_order == X.LSBFirst:
            return data[2], data[1], data[0]
        return data[1], data[2], data[3]

    def move(self, x, y):
        xtest.fake_input(self.d, X.MotionNotify, x=x, y=y)
        self.d.sync()

    def click(self, x, y):
        self.move(x, y)
        xtest.fake_input(self.d, X.ButtonPress, 1)
        xtest.fake_input(self.d, X.ButtonRelease, 1)
        self.d.sync()

    def press_return(self, window):
        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        key = self.d.keysym_to_keycode(XK.XK_Return)
        xtest.fake_input(self.d, X.KeyPress, key)
        xtest.fake_input(self.d, X.KeyRelease, key)
        self.d.sync()

    def request_close(self, window):
        """What a window manager sends when the window's close box is clicked."""
        message = event.ClientMessage(
            window=window,
            client_type=self.protocols,
            data=(32, [self.delete_window, X.CurrentTime, 0, 0, 0]),
        )
        window.send_event(message, event_mask=X.NoEventMask)
        self.d.sync()


def main():
    screen = Screen()
    screen.move(0, 0)  # off the window-to-be, so no hover outline is drawn before the click
    environment = {k: v for k, v in os.environ.items() if k != "WAYLAND_DISPLAY"}
    runtime = tempfile.mkdtemp()
    environment["XDG_RUNTIME_DIR"] = runtime
    game = subprocess.Popen([GAME], env=environment)
    try:
        windows = wait_for(lambda: screen.windows_named(TITLE), 30)
        if not windows:
            fail(f'the game showed no window "{TITLE}"')
        window = windows[0]
        x0, y0 = screen.origin(window)
        c, r = CELL

        def board(point):
            return screen.pixel(x0 + BITMAP_X + point[0], y0 + BITMAP_Y + point[1])

        corner, fill = designed.top_left_corner(c, r), designed.cell_fill(c, r)
        # Painted: the cell's outline black and its inside white, as a new board draws it.
        if not wait_for(lambda: board(corner) == BLACK and board(fill) == WHITE, 10):
            fail(f"the board was never painted: cell {CELL} shows {board(fill)}")

        middle = designed.cell_middle(c, r)
        screen.click(x0 + BITMAP_X + middle[0], y0 + BITMAP_Y + middle[1])
        # The game's message box has the program's name, in lower case, as its title.
        opened = wait_for(lambda: board(fill) == SILVER or screen.windows_named("dravik"), 10)
        if not opened:
            fail(f"the click left cell {CELL} covered: it shows {board(fill)}")
        if opened is not True:
            print(f"cell {CELL} held a mine: the loss's message box is dismissed")
            screen.press_return(opened[0])
            if not wait_for(lambda: not screen.windows_named("dravik"), 10):
                fail("the loss's message box stayed open after Return")
        else:
            print(f"cell {CELL} was uncovered")

        screen.request_close(window)
        try:
            status = game.wait(20)
        except subprocess.TimeoutExpired:
            fail("the game was still running 20 s after the close request")
        if status != 0:
            fail(f"the game ended with exit status {status}, not 0")
        print("the game ended with exit status 0")
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()
        shutil.rmtree(runtime, ignore_errors=True)


main()
