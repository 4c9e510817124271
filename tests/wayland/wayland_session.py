"""A headless Wayland compositor (sway on wlroots' headless backend, software rendering) for the
real-window tests: its windows, screenshots of its real output, and a pointer and a keyboard of
our own on its seat.

Debian's weston 10 has a headless backend and a screenshot protocol but no way to feed pointer
input to it (its test module is not shipped), so sway it is: wlroots lets a client add a virtual
pointer and keyboard to the seat, grim reads the output through wlr-screencopy, and swaymsg tells
where the windows are.
"""

import array
import ctypes
import json
import os
import pwd
import re
import signal
import socket
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from board_geometry import Colour  # noqa: E402

OUTPUT_WIDTH, OUTPUT_HEIGHT = 1024, 768

# Linux input event codes, as a mouse and a keyboard send them.
BTN_LEFT, BTN_RIGHT = 0x110, 0x111
KEY_ENTER = 28

# Just enough of a keymap for the keys the tests press; the compositor hands it to the game.
KEYMAP = b"""xkb_keymap {
    xkb_keycodes "dravik" { minimum = 8; maximum = 255; <RTRN> = 36; };
    xkb_types "dravik" {
        type "ONE_LEVEL" { modifiers = none; map[none] = Level1; level_name[Level1] = "Any"; };
    };
    xkb_compatibility "dravik" { };
    xkb_symbols "dravik" { key <RTRN> { [ Return ] }; };
};
"""


def wait_until(condition, timeout):
    """Polls until the condition holds (its value is returned) or the time runs out (None)."""
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            return None
        time.sleep(0.02)


class Screenshot:
    """An area of the output, pixel by pixel as 0xRRGGBB."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self._rgb = width, height, rgb

    def at(self, x, y):
        """The pixel as 0xRRGGBB, which a failed comparison names."""
        i = 3 * (y * self.width + x)
        return Colour((self._rgb[i] << 16) | (self._rgb[i + 1] << 8) | self._rgb[i + 2])

    def region(self, x, y, width, height):
        return [self.at(x + dx, y + dy) for dy in range(height) for dx in range(width)]

    def save_png(self, path):
        import zlib

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        stride = 3 * self.width
        rows = b"".join(b"\0" + bytes(self._rgb[y * stride:(y + 1) * stride])
                        for y in range(self.height))
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(rows)))
            f.write(chunk(b"IEND", b""))


def die_with_parent():
    """For a child process: however the test ends, nothing of it outlives the test."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def parse_ppm(data):
    match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    if not match or match.group(3) != b"255":
        raise ValueError("not an 8-bit binary PPM")
    width, height = int(match.group(1)), int(match.group(2))
    rgb = data[match.end():match.end() + 3 * width * height]
    if len(rgb) != 3 * width * height:
        raise ValueError("the PPM is cut short")
    return Screenshot(width, height, rgb)


class _Wire:
    """The Wayland wire format over the compositor's socket: enough for a client that binds a few
    globals and sends requests."""

    def __init__(self, path):
        self._sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._sock.connect(path)
        self._next_id = 2  # 1 is the display
        self._pending = b""
        self.globals = {}  # interface -> (name, version)
        self._registry = self.new_id()
        self.send(1, 1, self._registry)  # wl_display.get_registry
        self.roundtrip()

    def close(self):
        self._sock.close()

    def new_id(self):
        self._next_id += 1
        return self._next_id - 1

    @staticmethod
    def _string(text):
        data = text.encode() + b"\0"
        return struct.pack("=I", len(data)) + data + b"\0" * (-len(data) % 4)

    def send(self, obj, opcode, *args, fd=None):
        body = b"".join(self._string(a) if isinstance(a, str) else struct.pack("=I", a)
                        for a in args)
        message = struct.pack("=II", obj, (8 + len(body)) << 16 | opcode) + body
        ancillary = [] if fd is None else [
            (socket.SOL_SOCKET, socket.SCM_RIGHTS, array.array("i", [fd]))]
        self._sock.sendmsg([message], ancillary)

    def bind(self, interface, version):
        if interface not in self.globals:
            raise RuntimeError(f"the compositor offers no {interface}")
        name, offered = self.globals[interface]
        obj = self.new_id()
        self.send(self._registry, 0, name, interface, min(version, offered), obj)
        return obj

    def roundtrip(self):
        """Waits until the compositor has handled every request sent so far."""
        callback = self.new_id()
        self.send(1, 0, callback)  # wl_display.sync
        while True:
            obj, opcode, body = self._read()
            if obj == 1 and opcode == 0:  # wl_display.error
                code, length = struct.unpack_from("=II", body, 4)
                message = body[12:12 + length - 1].decode(errors="replace")
                raise RuntimeError(f"the compositor refused a request: {message} ({code})")
            if obj == self._registry and opcode == 0:  # wl_registry.global
                name, length = struct.unpack_from("=II", body)
                interface = body[8:8 + length - 1].decode()
                (version,) = struct.unpack_from("=I", body, 8 + length + (-length % 4))
                self.globals[interface] = (name, version)
            if obj == callback and opcode == 0:
                return

    def _read(self):
        while True:
            if len(self._pending) >= 8:
                obj, size_opcode = struct.unpack_from("=II", self._pending)
                size = size_opcode >> 16
                if len(self._pending) >= size:
                    body = self._pending[8:size]
                    self._pending = self._pending[size:]
                    return obj, size_opcode & 0xFFFF, body
            # Events may carry file descriptors (a keymap, say): take and close them.
            data, ancillary, _, _ = self._sock.recvmsg(65536, socket.CMSG_SPACE(16 * 4))
            for level, kind, fds in ancillary:
                if level == socket.SOL_SOCKET and kind == socket.SCM_RIGHTS:
                    for fd in array.array("i", fds[:len(fds) - len(fds) % 4]):
                        os.close(fd)
            if not data:
                raise RuntimeError("the compositor closed the connection")
            self._pending += data


class VirtualInput:
    """A pointer and a keyboard on the compositor's seat, as a mouse and a keyboard would be."""

    def __init__(self, wayland_socket):
        self._wire = _Wire(wayland_socket)
        seat = self._wire.bind("wl_seat", 1)
        pointers = self._wire.bind("zwlr_virtual_pointer_manager_v1", 1)
        keyboards = self._wire.bind("zwp_virtual_keyboard_manager_v1", 1)
        self._pointer = self._wire.new_id()
        self._wire.send(pointers, 0, seat, self._pointer)  # create_virtual_pointer
        self._keyboard = self._wire.new_id()
        self._wire.send(keyboards, 0, seat, self._keyboard)  # create_virtual_keyboard
        keymap = os.memfd_create("dravik-keymap")
        try:
            os.write(keymap, KEYMAP + b"\0")
            self._wire.send(self._keyboard, 0, 1, len(KEYMAP) + 1, fd=keymap)  # keymap, xkb v1
        finally:
            os.close(keymap)
        self._wire.roundtrip()

    def close(self):
        self._wire.close()

    @staticmethod
    def _now():
        return int(time.monotonic() * 1000) & 0xFFFFFFFF

    def move(self, x, y):
        """Brings the pointer onto output pixel (x, y) as a mouse does, from the pixel beside it."""
        for step_x in (max(x - 1, 0), x):
            self._wire.send(self._pointer, 1, self._now(), step_x, y, OUTPUT_WIDTH, OUTPUT_HEIGHT)
            self._wire.send(self._pointer, 4)  # frame
        self._wire.roundtrip()

    def jump(self, x, y):
        """Puts the pointer on output pixel (x, y) in one go: into a window, that is an arrival
        with no move over it."""
        self._wire.send(self._pointer, 1, self._now(), x, y, OUTPUT_WIDTH, OUTPUT_HEIGHT)
        self._wire.send(self._pointer, 4)  # frame
        self._wire.roundtrip()

    def _button(self, button, pressed):
        self._wire.send(self._pointer, 2, self._now(), button, 1 if pressed else 0)
        self._wire.send(self._pointer, 4)
        self._wire.roundtrip()

    def click(self, button, x, y):
        self.move(x, y)
        self._button(button, True)
        self._button(button, False)

    def key(self, key):
        for state in (1, 0):
            self._wire.send(self._keyboard, 1, self._now(), key, state)
            self._wire.roundtrip()


class Compositor:
    """sway on the headless backend with the pixman renderer, in a runtime folder of its own.

    sway refuses to run as root, so under root it runs as the unprivileged user 'nobody'; its
    clients connect by the socket's full path."""

    def __init__(self, base, app_id):
        self.runtime = os.path.join(base, "compositor")
        os.mkdir(self.runtime, 0o700)
        user = None
        if os.geteuid() == 0:
            user = pwd.getpwnam("nobody")
            os.chown(self.runtime, user.pw_uid, user.pw_gid)
            os.chmod(base, 0o711)  # let it reach its own folder inside ours
        config = os.path.join(self.runtime, "config")
        with open(config, "w") as f:
            f.write(
                f"output HEADLESS-1 resolution {OUTPUT_WIDTH}x{OUTPUT_HEIGHT} position 0 0 scale 1\n"
                # The game's window floats at its own size, never tiled to the output's.
                f"for_window [app_id=\"{app_id}\"] floating enable\n"
                "focus_follows_mouse no\n"
                # A window that asks to be activated with a valid token gets the focus, as on
                # the big desktops (sway's own default only marks it urgent).
                "focus_on_window_activation focus\n"
                "xwayland disable\n")
        os.chmod(config, 0o644)
        # What wlroots 0.15 reads; with the headless backend alone no libinput is started, so
        # there are no devices of the machine to keep out.
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.runtime,
            "XDG_RUNTIME_DIR": self.runtime,
            "WLR_BACKENDS": "headless",
            "WLR_HEADLESS_OUTPUTS": "1",
            "WLR_RENDERER": "pixman",  # software rendering: no GPU, no render node
        }
        self.log_path = os.path.join(base, "sway.log")
        with open(self.log_path, "wb") as log:
            self._process = subprocess.Popen(
                ["sway", "--config", config], env=env, stdin=subprocess.DEVNULL, stdout=log,
                stderr=subprocess.STDOUT, cwd=self.runtime, preexec_fn=die_with_parent,
                user=user.pw_uid if user else None, group=user.pw_gid if user else None,
                extra_groups=[] if user else None)
        self.wayland_socket = wait_until(lambda: self._socket("wayland-"), 20)
        self.ipc_socket = wait_until(lambda: self._socket("sway-ipc."), 20)
        if not self.wayland_socket or not self.ipc_socket or not wait_until(self._output_on, 20):
            self.stop()
            raise RuntimeError("sway did not come up; its log: " + self.log())

    def _socket(self, prefix):
        if self._process.poll() is not None:
            raise RuntimeError("sway ended at start; its log: " + self.log())
        for name in sorted(os.listdir(self.runtime)):
            path = os.path.join(self.runtime, name)
            if name.startswith(prefix) and not name.endswith(".lock") and os.path.exists(path):
                if os.stat(path).st_mode & 0o170000 == 0o140000:
                    return path
        return None

    def _output_on(self):
        try:
            return any(o["name"] == "HEADLESS-1" and o["active"] for o in self.message("get_outputs"))
        except (subprocess.CalledProcessError, json.JSONDecodeError):
            return False

    def log(self):
        with open(self.log_path, errors="replace") as f:
            return f.read()[-4000:]

    def stop(self):
        if self._process.poll() is None:
            self._process.send_signal(signal.SIGTERM)
            try:
                self._process.wait(10)
            except subprocess.TimeoutExpired:
                self._process.kill()
                self._process.wait()

    def client_env(self):
        """What a client of this compositor needs to find it."""
        return {"WAYLAND_DISPLAY": self.wayland_socket}

    def message(self, kind, *payload):
        out = subprocess.run(["swaymsg", "--socket", self.ipc_socket, "--raw", "-t", kind, "--",
                              *payload], check=True, capture_output=True, timeout=10).stdout
        return json.loads(out)

    def command(self, text):
        """Runs a compositor command, as a key binding of the player's would."""
        results = self.message("command", text)
        if not all(r.get("success") for r in results):
            raise RuntimeError(f"sway refused {text!r}: {results}")

    def outputs(self):
        return self.message("get_outputs")

    def windows(self):
        """Every window on the output, as sway's tree nodes."""
        found = []

        def walk(node):
            if node.get("pid") is not None and node["type"] in ("con", "floating_con"):
                found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)

        walk(self.message("get_tree"))
        return found

    def find_window(self, title, pid):
        for node in self.windows():
            if node["name"] == title and node["pid"] == pid and node.get("visible"):
                return node
        return None

    def capture(self, x, y, width, height):
        """The output's pixels in this rectangle, as the compositor shows them."""
        out = subprocess.run(["grim", "-t", "ppm", "-g", f"{x},{y} {width}x{height}", "-"],
                             env={**os.environ, **self.client_env()}, check=True,
                             capture_output=True, timeout=10).stdout
        return parse_ppm(out)


def client_area(node):
    """The window's client area on the output: x, y, width, height."""
    rect, inner = node["rect"], node["window_rect"]
    return rect["x"] + inner["x"], rect["y"] + inner["y"], inner["width"], inner["height"]
