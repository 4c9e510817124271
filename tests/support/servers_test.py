#!/usr/bin/env python3
"""The display servers the tests start: each takes a display no other server holds, its clients
reach it and no other, and none outlives the run that started it, whatever that run's outcome.

Usage: servers_test.py [TEST NAME...]   (needs Xvfb, xdpyinfo and sway; the run in a /tmp of its
own needs root, for a mount namespace, and is skipped without it)
"""
import os
import signal
import subprocess
import sys
import tempfile
import textwrap
import time
import unittest

sys.dont_write_bytecode = True  # nothing of the test lands in the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "wayland"))
sys.path.insert(0, HERE)

from x_server import xvfb  # noqa: E402

X_SERVER = os.path.join(HERE, "x_server.py")
GONE_WITHIN = 10  # seconds for a server to end once its run has


def answers(display):
    return subprocess.run(["xdpyinfo", "-display", display], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    # A child of ours that has ended but not been waited for counts as ended.
    return read(f"/proc/{pid}/stat").rsplit(")", 1)[1].split()[0] != "Z"


def read(path):
    with open(path) as f:
        return f.read()


def wait_until(condition, timeout=GONE_WITHIN):
    end = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > end:
            return False
        time.sleep(0.05)
    return True


class XServerOfTheRun(unittest.TestCase):
    """x_server.py, which the test command and the package's tests run the suite under."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.told = os.path.join(self.folder.name, "display")

    def run_with_server(self, script, *options):
        """Starts x_server.py running the shell script, which can read its display in $DISPLAY
        and the file of the test's in $TOLD."""
        return subprocess.Popen([sys.executable, X_SERVER, *options, "sh", "-c", script],
                                env={**os.environ, "TOLD": self.told})

    def told_display(self):
        self.assertTrue(wait_until(lambda: os.path.exists(self.told) and
                                   read(self.told).endswith("\n"), 30),
                        "the command never told its display")
        display, command = read(self.told).split()
        return display, int(command)

    def expect_gone(self, display, why):
        self.assertTrue(wait_until(lambda: not answers(display)),
                        f"the server on {display} still answers after {why}")
        socket = "/tmp/.X11-unix/X" + display.lstrip(":")
        self.assertFalse(os.path.exists(socket), f"{socket} is left after {why}")

    def test_the_command_reaches_its_server_and_its_status_is_the_runs(self):
        # The screen's size tells this server from any other on the machine.
        run = self.run_with_server(
            'echo "$DISPLAY $$" >"$TOLD"; '
            'xdpyinfo | grep -q "dimensions: *1234x567 pixels" || exit 1; exit 3',
            "--screen", "1234x567x24")
        self.assertEqual(run.wait(60), 3, "the command did not find its own server's screen")
        self.expect_gone(self.told_display()[0], "the command failed")

    def test_a_command_ended_by_a_signal_ends_the_run_with_128_and_the_signal(self):
        run = self.run_with_server('echo "$DISPLAY $$" >"$TOLD"; kill -TERM $$')
        self.assertEqual(run.wait(60), 128 + signal.SIGTERM)
        self.expect_gone(self.told_display()[0], "the command was ended by a signal")

    def test_a_signal_to_the_run_ends_the_command_then_the_server(self):
        for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=signal.Signals(signum).name):
                os.unlink(self.told) if os.path.exists(self.told) else None
                run = self.run_with_server('echo "$DISPLAY $$" >"$TOLD"; exec sleep 120')
                display, command = self.told_display()
                run.send_signal(signum)
                self.assertEqual(run.wait(30), 128 + signum)
                self.assertFalse(alive(command), "the command outlived the run")
                self.expect_gone(display, f"the run got {signal.Signals(signum).name}")

    def test_the_server_ends_even_when_the_run_is_killed(self):
        run = self.run_with_server('echo "$DISPLAY $$" >"$TOLD"; exec sleep 120')
        display, command = self.told_display()
        self.addCleanup(lambda: alive(command) and os.kill(command, signal.SIGKILL))
        self.assertTrue(answers(display))
        run.kill()
        run.wait()
        self.expect_gone(display, "the run was killed")

    def test_in_a_tmp_of_its_own_beside_a_server_outside_its_server_takes_another_number(self):
        # A clean room or a chroot: a /tmp of its own, the machine's network namespace. A server
        # that went by lock files would take the first number, and its clients would reach the
        # server outside that holds it.
        if os.geteuid() != 0:
            self.skipTest("a mount namespace needs root")
        with xvfb() as outside:
            # It tells its display on its output, as a file in /tmp would stay inside. Its mounts
            # are made private first, so that its /tmp reaches no other namespace: all of them,
            # or in a chroot, whose root is no mount, the /tmp it has.
            inside = textwrap.dedent(f"""\
                mount --make-rprivate / 2>/dev/null || mount --make-rprivate /tmp || exit 97
                mount -t tmpfs tmpfs /tmp || exit 97
                exec {sys.executable} {X_SERVER} --screen 1234x567x24 sh -c '
                    echo "$DISPLAY"
                    xdpyinfo | grep -q "dimensions: *1234x567 pixels"'
                """)
            run = subprocess.run(["unshare", "--mount", "--propagation", "unchanged", "sh", "-c",
                                  inside], stdout=subprocess.PIPE, text=True, timeout=60)
            if run.returncode == 97:
                self.skipTest("no tmpfs could be mounted on a /tmp of its own here")
            display = run.stdout.strip()
            self.assertNotEqual(display, outside, "the server inside took the number outside")
            self.assertEqual(run.returncode, 0,
                             f"a client inside on {display} reached a server other than its own")
            self.assertTrue(answers(outside), "the server outside was disturbed")


class WaylandCompositorOfATest(unittest.TestCase):
    """wayland_session.Compositor, the real-window tests' Wayland compositor."""

    def test_the_compositor_ends_even_when_its_test_is_killed(self):
        with tempfile.TemporaryDirectory() as base:
            told = os.path.join(base, "pid")
            # A test process that brings up its compositor, tells its pid and is then killed.
            test = subprocess.Popen([sys.executable, "-c", textwrap.dedent(f"""\
                import sys, time
                sys.path.insert(0, {os.path.join(HERE, "..", "wayland")!r})
                from wayland_session import Compositor
                compositor = Compositor({base!r}, "org.dravik.Test")
                with open({told!r} + ".new", "w") as f:
                    f.write(str(compositor._process.pid))
                import os; os.rename({told!r} + ".new", {told!r})
                time.sleep(120)
                """)])
            self.assertTrue(wait_until(lambda: os.path.exists(told) or test.poll() is not None,
                                       60), "the compositor did not come up")
            self.assertIsNone(test.poll(), "the compositor did not come up")
            compositor = int(read(told))
            self.addCleanup(lambda: alive(compositor) and os.kill(compositor, signal.SIGKILL))
            self.assertTrue(alive(compositor))
            test.kill()
            test.wait()
            self.assertTrue(wait_until(lambda: not alive(compositor)),
                            "the compositor outlived the test that started it")


if __name__ == "__main__":
    unittest.main(verbosity=2)
