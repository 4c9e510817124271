"""Screen readers can name every control of the game and read its message boxes.

Runs the built game on the X server in DISPLAY, inside its own session bus, with accessibility
switched on the way a screen reader does it, and reads everything back through AT-SPI.
Usage: dbus-run-session -- python3 accessibility_test.py PATH/TO/dravik
"""
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # nothing of the test lands in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

import pyatspi  # noqa: E402

from board_geometry import SIDE, cell_middle  # noqa: E402


def wait_for(what, condition, seconds=30):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = condition()
        if found:
            return found
        time.sleep(0.1)
    sys.exit(f"FAIL: {what} did not happen within {seconds} s")


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def find_app(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == name:
            return app
    return None


def text_of(node):
    try:
        text = node.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, text.characterCount)


def check(condition, message):
    if not condition:
        sys.exit(f"FAIL: {message}")


# Roles by their number: their names change between releases of the bus ("push button" became
# "button"), their numbers do not.
def role_nodes(root, role):
    return [n for n in walk(root) if n.getRole() == role]


def named(root, role, name):
    return next((n for n in role_nodes(root, role) if n.name.rstrip() == name), None)


def press(node):
    node.queryAction().doAction(0)


def counters(frame):
    return {n.name.rstrip(): text_of(n) for n in role_nodes(frame, pyatspi.ROLE_TEXT)}


def message_box(app):
    return next((n for n in walk(app) if n.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG)), None)


def check_read_only(frame):
    """The counter boxes are read-only text to an assistive client: they say so, they do not say
    they are editable, and they offer no means to edit them."""
    for box in role_nodes(frame, pyatspi.ROLE_TEXT):
        states = box.getState()
        check(states.contains(pyatspi.STATE_READ_ONLY), f"{box.name.rstrip()} is not read-only")
        check(not states.contains(pyatspi.STATE_EDITABLE), f"{box.name.rstrip()} says it is editable")
        try:
            box.queryEditableText()
        except NotImplementedError:
            continue
        sys.exit(f"FAIL: {box.name.rstrip()} offers to edit its text")


def main():
    executable = sys.argv[1]
    subprocess.run(["dbus-send", "--session", "--dest=org.a11y.Bus", "--print-reply", "/org/a11y/bus",
                    "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
                    "variant:boolean:true"], check=True, stdout=subprocess.DEVNULL)
    game = subprocess.Popen([executable])
    try:
        app = wait_for("the game showing up on the accessibility bus", lambda: find_app("dravik"))
        frame = wait_for("the window 'Dravik'", lambda: next(
            (n for n in walk(app) if n.getRole() == pyatspi.ROLE_FRAME and n.name == "Dravik"), None))

        # A screen reader reads every caption and both counters, and finds the two buttons and
        # the board; the hidden button is no part of the window for it.
        nodes = list(walk(frame))
        labels = {n.name.rstrip() for n in role_nodes(frame, pyatspi.ROLE_LABEL)}
        check({"炸彈總數", "發現數量"} <= labels, f"the captions read {labels}")
        buttons = {n.name for n in role_nodes(frame, pyatspi.ROLE_PUSH_BUTTON)}
        check(buttons == {"開始", "關閉"}, f"the buttons are {buttons}")
        check(not any("秀" in (n.name or "") for n in nodes), "the hidden button is in the tree")
        check(counters(frame) == {"炸彈總數": "51", "發現數量": "0"}, f"the counters read {counters(frame)}")
        check(any(n.name == "棋盤" for n in nodes), "the board image has no name")

        # The read-only counter boxes are read-only text, and nothing but text.
        check_read_only(frame)

        # A flag, so that a new deal would show in the found count.
        board = next(n for n in nodes if n.name == "棋盤")
        left, top = board.queryComponent().getPosition(pyatspi.DESKTOP_COORDS)
        x, y = cell_middle(1, 1)
        subprocess.run(["xdotool", "mousemove", str(left + x), str(top + y), "click", "3"], check=True)
        wait_for("the flag counting", lambda: counters(frame)["發現數量"] == "1", 10)

        # Open cells until one holds a mine, then read the message box.
        message = None
        for c in range(2, SIDE + 1):
            for r in range(1, SIDE + 1):
                x, y = cell_middle(c, r)
                subprocess.run(["xdotool", "mousemove", str(left + x), str(top + y), "click", "1"],
                               check=True)
                time.sleep(0.05)
                message = message_box(app)
                if message:
                    break
            if message:
                break
        check(message is not None, "no message box appeared on the whole board")
        texts = {n.name for n in walk(message)} | {text_of(n) for n in walk(message)} | {message.description}
        check("被炸死囉!!" in texts, f"the message box reads {texts}")

        # While the box is open, the window's buttons do nothing, whoever presses them.
        press(named(frame, pyatspi.ROLE_PUSH_BUTTON, "開始"))
        press(named(frame, pyatspi.ROLE_PUSH_BUTTON, "關閉"))
        time.sleep(0.5)  # a press clicks 100 ms later
        check(game.poll() is None, "關閉 ended the game under the message box")
        check(frame.getState().contains(pyatspi.STATE_SHOWING), "關閉 hid the window under the message box")
        check(counters(frame) == {"炸彈總數": "51", "發現數量": "1"},
              f"開始 dealt a new game under the message box, or a counter changed: {counters(frame)}")

        ok = next(n for n in walk(message) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON)
        press(ok)
        wait_for("the message box closing", lambda: message_box(app) is None, 10)

        # Once the box is gone the buttons work again.
        press(named(frame, pyatspi.ROLE_PUSH_BUTTON, "開始"))
        wait_for("開始 dealing a new game", lambda: counters(frame)["發現數量"] == "0", 10)
        press(named(frame, pyatspi.ROLE_PUSH_BUTTON, "關閉"))
        check(game.wait(timeout=20) == 0, "the game did not end with status 0")
    finally:
        if game.poll() is None:
            game.kill()
    print("accessibility: 1 passed, 0 failed")


main()
