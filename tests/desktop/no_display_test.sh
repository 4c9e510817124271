#!/usr/bin/env bash
# Where no window can be shown (no display, an unreachable one, no platform plugin), the game says
# in one line what is missing, and which Debian package brings it, and exits with status 1: no
# abort, no core file, no advice to reinstall.
# Usage: no_display_test.sh DRAVIK
# shellcheck source=tests/desktop/checks.sh
source "$(dirname "$0")/checks.sh"
game=$1

# A copy of the game whose toolkit finds no platform plugins at all, as on a system without them.
mkdir -p "$work/bare/plugins" "$work/runtime"
chmod 700 "$work/runtime"
cp "$game" "$work/bare/dravik"
printf '[Paths]\nPlugins=%s\n' "$work/bare/plugins" >"$work/bare/qt.conf"

# Each case: the program, its display settings, and what the one line must say.
check() {
    local name=$1 program=$2 expected=$3
    shift 3
    local status=0
    env -i PATH=/usr/bin:/bin HOME="$work" "$@" "$program" >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -eq 1 ] || fail "$name: exit status $status, not 1"
    [ "$(wc -l <"$work/err")" -eq 1 ] || { fail "$name: not one line:"; cat "$work/err"; }
    grep -q "^dravik: cannot open the game's window: .*$expected" "$work/err" ||
        fail "$name: the line does not say \"$expected\": $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "$name: printed on standard output: $(cat "$work/out")"
}

check "no display" "$game" "neither DISPLAY nor WAYLAND_DISPLAY is set"
check "an unreachable X display" "$game" "the X display :987 cannot be reached" DISPLAY=:987
check "an unreachable Wayland display" "$game" "the Wayland display no-such-display cannot be reached" \
    WAYLAND_DISPLAY=no-such-display XDG_RUNTIME_DIR="$work/runtime"
check "no X11 plugin" "$work/bare/dravik" "install the package qt6-qpa-plugins" DISPLAY="${DISPLAY:-:987}"
check "no Wayland plugin" "$work/bare/dravik" "install the package qt6-wayland" \
    WAYLAND_DISPLAY=wayland-0 XDG_RUNTIME_DIR="$work/runtime"
finish "no display"
