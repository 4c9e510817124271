#!/usr/bin/env bash
# A scale at which the window could fit no screen (none at all, less than a pixel, or larger than
# any screen can be) ends the game at start-up with one line and status 1, as the other cases in
# which no window can be shown do, and at once: not a process without a window running for ever,
# nor one taking gigabytes for a window nobody can see. A sensible scale is left alone.
# Usage: screen_scale_test.sh DRAVIK   (with DISPLAY set to an X server)
# shellcheck source=tests/desktop/checks.sh
source "$(dirname "$0")/checks.sh"
# shellcheck source=tests/support/board_geometry.sh
source "$(dirname "$0")/../support/board_geometry.sh"
game=$1

# A UTF-8 locale, as every session has: in the bare C locale the toolkit (6.8 on) says first that
# it has switched to C.UTF-8.
session=(PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$work" DISPLAY="$DISPLAY")
[ -z "${XAUTHORITY:-}" ] || session+=(XAUTHORITY="$XAUTHORITY")

for scale in 0 -2 nan 0.001 100 1e9 inf; do
    status=0
    timeout 30 env -i "${session[@]}" QT_SCALE_FACTOR="$scale" "$game" >"$work/out" 2>"$work/err" ||
        status=$?
    [ "$status" -eq 1 ] || fail "scale $scale: exit status $status, not 1"
    [ "$(wc -l <"$work/err")" -eq 1 ] || { fail "scale $scale: not one line:"; head -c 2000 "$work/err"; }
    grep -q "^dravik: cannot open the game's window: .*QT_SCALE_FACTOR=$scale.*\.$" "$work/err" ||
        fail "scale $scale: the line does not name the scale: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "scale $scale: printed on standard output: $(cat "$work/out")"
done

# A sensible scale: the window comes up at its scaled size, and nothing is said.
for scale in 0.5 1 2 4; do
    env -i "${session[@]}" QT_SCALE_FACTOR="$scale" "$game" >"$work/out" 2>"$work/err" &
    pid=$!
    window=$(timeout 30 xdotool search --sync --all --onlyvisible --pid "$pid" --name '^Dravik$' | head -n 1) || true
    if [ -z "$window" ]; then
        fail "scale $scale: no window \"Dravik\" appeared"
    else
        eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(WIDTH|HEIGHT)=')"
        expected="$(awk -v s="$scale" -v w="$board_client_width" -v h="$board_client_height" \
            'BEGIN { printf "%dx%d", w * s + 0.5, h * s + 0.5 }')"
        [ "${WIDTH}x${HEIGHT}" = "$expected" ] ||
            fail "scale $scale: the window is ${WIDTH}x${HEIGHT}, not $expected"
    fi
    kill "$pid" 2>/dev/null || fail "scale $scale: the game had ended"
    wait "$pid" 2>/dev/null || true
    [ ! -s "$work/err" ] || fail "scale $scale: the game said: $(head -c 2000 "$work/err")"
done
finish "screen scale"
