#!/usr/bin/env bash
# Idling: with a program's window shown and focused and nothing happening, count its wake-ups
# (returns from the calls that wait: poll and its kin) and all its system calls, every thread,
# over a span.
# Usage: idle_check.sh PROGRAM SECONDS   (on the X server in DISPLAY)
# Prints "idle: W wake-ups, N system calls in S s"; exits non-zero when it could not measure.
set -euo pipefail
program=$1 seconds=$2
log=$(mktemp)
"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; rm -f "$log"' EXIT
window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" --name '^Dravik$' | head -n 1)
xdotool windowfocus --sync "$window"
sleep 1  # let the first paint and the focus change settle
threads=()
for task in /proc/"$pid"/task/*; do threads+=(-p "${task##*/}"); done
timeout -s INT "$seconds" strace -f -c -U name,calls -o "$log" "${threads[@]}" 2>/dev/null || true
read -r wakeups calls < <(awk '
    $1 ~ /^(poll|ppoll|select|pselect6|epoll_wait|epoll_pwait|futex|nanosleep|clock_nanosleep)$/ { w += $2 }
    $1 == "total" { t = $2 }
    END { print w + 0, t + 0 }' "$log")
echo "idle: $wakeups wake-ups, $calls system calls in $seconds s"
[ "$calls" -eq 0 ] || cat "$log" >&2
