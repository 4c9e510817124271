#!/usr/bin/env bash
# Where no window can be shown (no display, an unreachable one, no platform plugin, a platform
# named by QT_QPA_PLATFORM without its plugin), the game says in one line what is missing, and
# which Debian package brings it, and exits with status 1: no abort, no core file, no advice to
# reinstall the game. A toolkit option on the command line changes none of that.
# Usage: no_display_test.sh DRAVIK
# shellcheck source=tests/desktop/checks.sh
source "$(dirname "$0")/checks.sh"
game=$1

# The packages that hold the toolkit's platform plugins on this system, as dpkg knows them: the
# one line must name these, whatever the release calls them.
owner() {
    dpkg-query -S "$1" 2>/dev/null | cut -d: -f1 | sort -u | head -n 1
}
x11_package=$(owner '*/qt6/plugins/platforms/libqxcb.so')
wayland_package=$(owner '*/qt6/plugins/platforms/libqwayland*.so')
wayland_plugin=$(dpkg-query -L "$wayland_package" 2>/dev/null |
    grep -E '/qt6/plugins/platforms/libqwayland(-generic)?\.so$' | head -n 1)
[ -n "$x11_package" ] || fail "no package holds the toolkit's X11 plugin"
if [ -z "$wayland_package" ] || [ -z "$wayland_plugin" ]; then
    fail "no package holds the toolkit's Wayland plugin"
fi

# A copy of the game whose toolkit finds the platform plugins in a folder of its own.
copy_with_plugins() {
    local name=$1
    mkdir -p "$work/$name/plugins/platforms"
    cp "$game" "$work/$name/dravik"
    printf '[Paths]\nPlugins=%s\n' "$work/$name/plugins" >"$work/$name/qt.conf"
}
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
# None at all, as on a system without them.
copy_with_plugins bare
# Only the Wayland plugin, under the file name it has in the toolkit's other versions: it was
# libqwayland-generic.so up to 6.8 and is libqwayland.so from 6.11 on.
copy_with_plugins renamed
case $(basename "$wayland_plugin") in
libqwayland.so) other_name=libqwayland-generic.so ;;
*) other_name=libqwayland.so ;;
esac
cp "$wayland_plugin" "$work/renamed/plugins/platforms/$other_name"

# Each case: the program, its display settings, and what the one line must say; the program's
# command line, if any, in the array arguments.
arguments=()
check() {
    local name=$1 program=$2 expected=$3
    shift 3
    local status=0
    # A game that finds a window after all would run on: it is given 20 seconds.
    timeout 20 env -i PATH=/usr/bin:/bin HOME="$work" "$@" "$program" "${arguments[@]}" \
        >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -eq 1 ] || fail "$name: exit status $status, not 1"
    [ "$(wc -l <"$work/err")" -eq 1 ] || { fail "$name: not one line:"; cat "$work/err"; }
    if ! grep -q "^dravik: cannot open the game's window: " "$work/err" ||
        ! grep -qF "$expected" "$work/err"; then
        fail "$name: the line does not say \"$expected\": $(cat "$work/err")"
    fi
    [ ! -s "$work/out" ] || fail "$name: printed on standard output: $(cat "$work/out")"
}

check "no display" "$game" "neither DISPLAY nor WAYLAND_DISPLAY is set"
# The game takes no command line: a toolkit option on it changes nothing either.
arguments=(-platform offscreen)
check "no display, a platform on the command line" "$game" "neither DISPLAY nor WAYLAND_DISPLAY is set"
arguments=()
check "an unreachable X display" "$game" "the X display :987 cannot be reached" DISPLAY=:987
check "an unreachable Wayland display" "$game" "the Wayland display no-such-display cannot be reached" \
    WAYLAND_DISPLAY=no-such-display XDG_RUNTIME_DIR="$work/runtime"
check "the Wayland plugin under its other name" "$work/renamed/dravik" \
    "the Wayland display no-such-display cannot be reached" \
    WAYLAND_DISPLAY=no-such-display XDG_RUNTIME_DIR="$work/runtime"
check "no X11 plugin" "$work/bare/dravik" "reinstall the package $x11_package" DISPLAY="${DISPLAY:-:987}"
check "no Wayland plugin" "$work/bare/dravik" "install the package $wayland_package" \
    WAYLAND_DISPLAY=wayland-0 XDG_RUNTIME_DIR="$work/runtime"
named="the toolkit's platform \"wayland\" (named by QT_QPA_PLATFORM)"
check "Wayland named, no plugin" "$work/bare/dravik" \
    "$named needs the toolkit's Wayland plugin, which is not installed: install the package $wayland_package" \
    QT_QPA_PLATFORM=wayland XDG_RUNTIME_DIR="$work/runtime"
check "Wayland then X11 named, no plugins" "$work/bare/dravik" "install the package $wayland_package" \
    "QT_QPA_PLATFORM=wayland;xcb" XDG_RUNTIME_DIR="$work/runtime"
check "X11 named, no plugin" "$work/bare/dravik" "reinstall the package $x11_package" \
    QT_QPA_PLATFORM=xcb DISPLAY="${DISPLAY:-:987}"
check "Wayland named, plugin there" "$game" "$named cannot start" QT_QPA_PLATFORM=wayland \
    WAYLAND_DISPLAY=no-such-display XDG_RUNTIME_DIR="$work/runtime"
finish "no display"
