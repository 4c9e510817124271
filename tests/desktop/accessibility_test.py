"""Screen readers can name every control of the game and read its message boxes.

Runs the built game on the X server in DISPLAY, inside its own session bus, with accessibility
switched on the way a screen reader does it, and reads everything back through AT-SPI.
Usage: dbus-run-session -- python3 accessibility_test.py PATH/TO/dravik
"""
import subprocess
import sys
import time

import pyatspi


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


def main():
    executable = sys.argv[1]
    subprocess.run(["dbus-send", "--session", "--dest=org.a11y.Bus", "--print-reply", "/org/a11y/bus",
                    "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
                    "variant:boolean:true"], check=True, stdout=subprocess.DEVNULL)
    game = subprocess.Popen([executable])
    try:
        app = wait_for("the game showing up on the accessibility bus", lambda: find_app("dravik"))
        frame = wait_for("the window 'Dravik'", lambda: next(
            (n for n in walk(app) if n.getRoleName() == "frame" and n.name == "Dravik"), None))

        nodes = list(walk(frame))
        buttons = {n.name for n in nodes if n.getRoleName() == "push button"}
        check({"開始", "關閉"} <= buttons, f"the buttons are named {buttons}")
        boxes = {n.name.rstrip(): text_of(n) for n in nodes if n.getRoleName() == "text"}
        check(boxes.get("炸彈總數") == "51", f"the mine count box reads {boxes}")
        check(boxes.get("發現數量") == "0", f"the found count box reads {boxes}")
        check(any(n.name == "棋盤" for n in nodes), "the board image has no name")

        # Open cells until one holds a mine, then read the message box.
        board = next(n for n in nodes if n.name == "棋盤")
        left, top = board.queryComponent().getPosition(pyatspi.DESKTOP_COORDS)
        message = None
        for c in range(1, 17):
            for r in range(1, 17):
                subprocess.run(["xdotool", "mousemove", str(left + 20 * c + 15), str(top + 20 * r + 15),
                                "click", "1"], check=True)
                time.sleep(0.05)
                message = next((n for n in walk(app) if n.getRoleName() in ("alert", "dialog")), None)
                if message:
                    break
            if message:
                break
        check(message is not None, "no message box appeared on the whole board")
        texts = {n.name for n in walk(message)} | {text_of(n) for n in walk(message)} | {message.description}
        check("被炸死囉!!" in texts, f"the message box reads {texts}")
        ok = next(n for n in walk(message) if n.getRoleName() == "push button")
        ok.queryAction().doAction(0)
        wait_for("the message box closing", lambda: not any(
            n.getRoleName() in ("alert", "dialog") for n in walk(app)), 10)

        close = next(n for n in walk(frame) if n.getRoleName() == "push button" and n.name == "關閉")
        close.queryAction().doAction(0)
        check(game.wait(timeout=20) == 0, "the game did not end with status 0")
    finally:
        if game.poll() is None:
            game.kill()
    print("accessibility: 1 passed, 0 failed")


main()
