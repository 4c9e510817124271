#!/usr/bin/env python3
"""An Xvfb server of the caller's own, on a display number no other server holds, that never
outlives its caller.

Usage: x_server.py [--screen WxHxD] COMMAND [ARG...]
runs COMMAND with DISPLAY naming a server of its own and exits with COMMAND's status (128 + N
if a signal N ended it). However the run ends (COMMAND failing, a signal to this script, even
SIGKILL), the server ends with it. As a module: `with xvfb(screen) as display: ...`.

The server picks its number itself (-displayfd): the first one whose abstract socket no other
server holds. Abstract sockets belong to the network namespace, while lock files and socket
files belong to a /tmp, so a server in a chroot or a clean room with a /tmp of its own, beside
another's :0 on the machine, takes :1, and a client naming the display reaches this server, not
the other one. That is why the abstract socket stays on (no -nolisten local): it is what a
server finds a taken number by.
"""
import contextlib
import ctypes
import os
import select
import signal
import subprocess
import sys
import tempfile
import time

DEFAULT_SCREEN = "1280x1024x24"
START_TIMEOUT = 30  # seconds, for a machine under load


def end_with_parent():
    """For the server: it gets SIGTERM the moment the process that started it ends, even by
    SIGKILL, and so ends as it does when stopped, taking its socket file along."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def start(screen=DEFAULT_SCREEN):
    """Starts the server; gives its process and its display name (":N") once it takes clients.

    -noreset: the server stays as it is when its last client leaves, instead of resetting, so
    the next client never finds it half-way through a reset. -nolisten tcp: no network port.
    """
    read_end, write_end = os.pipe()
    log = tempfile.TemporaryFile()
    try:
        server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten", "tcp",
             "-noreset"],
            pass_fds=[write_end], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=log, preexec_fn=end_with_parent)
    except OSError as error:
        os.close(read_end)
        os.close(write_end)
        raise RuntimeError(f"Xvfb could not be started: {error}") from error
    os.close(write_end)
    # The server writes its number once it is ready for clients, and closes its end if it fails.
    number = b""
    deadline = time.monotonic() + START_TIMEOUT
    with os.fdopen(read_end, "rb", buffering=0) as pipe:
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([pipe], [], [], left)[0]:
                break
            chunk = pipe.read(16)
            if not chunk:
                break
            number += chunk
    if not number.strip().isdigit():
        stop(server)
        log.seek(0)
        raise RuntimeError("Xvfb gave no display number; what it said:\n" +
                           log.read().decode(errors="replace")[-3000:])
    log.close()
    return server, ":" + number.strip().decode()


def stop(server):
    if server.poll() is None:
        server.terminate()
        try:
            server.wait(10)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()


@contextlib.contextmanager
def xvfb(screen=DEFAULT_SCREEN):
    """A server for the block, by its display name."""
    server, display = start(screen)
    try:
        yield display
    finally:
        stop(server)


def main(argv):
    screen = DEFAULT_SCREEN
    if argv[:1] == ["--screen"] and len(argv) > 1:
        screen, argv = argv[1], argv[2:]
    if not argv or argv[0].startswith("-"):
        sys.exit("usage: x_server.py [--screen WxHxD] COMMAND [ARG...]")
    command = None

    # A signal to this script goes on to the command; the server goes once the command has.
    def forward(signum, _frame):
        if command is not None and command.poll() is None:
            command.send_signal(signum)
        else:
            sys.exit(128 + signum)

    for signum in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(signum, forward)
    try:
        server, display = start(screen)
    except RuntimeError as error:
        sys.exit(f"x_server.py: {error}")
    try:
        command = subprocess.Popen(argv, env={**os.environ, "DISPLAY": display})
        status = command.wait()
    except OSError as error:
        print(f"x_server.py: {argv[0]}: {error}", file=sys.stderr)
        status = 127
    finally:
        stop(server)
    return 128 - status if status < 0 else status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
