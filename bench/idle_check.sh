#!/usr/bin/env bash
# Idling: with the game's window shown and focused and nothing happening, the process must make
# no wake-ups at all (no timers, no polling). Counts its system calls, every thread, over a span.
# Usage: idle_check.sh DRAVIK SECONDS   (on the X server in DISPLAY; prints "idle: N system calls")
set -euo pipefail
game_exe=$1 seconds=$2
log=$(mktemp)
"$game_exe" &
game=$!
trap 'kill "$game" 2>/dev/null || true; rm -f "$log"' EXIT
window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$game" --name '^Dravik$' | head -n 1)
xdotool windowfocus --sync "$window"
sleep 1  # let the first paint and the focus change settle
threads=()
for task in /proc/"$game"/task/*; do threads+=(-p "${task##*/}"); done
timeout -s INT "$seconds" strace -f -c -o "$log" "${threads[@]}" 2>/dev/null || true
calls=$(awk '$NF == "total" {print $(NF-2)}' "$log")
echo "idle: ${calls:-0} system calls in $seconds s"
[ "${calls:-0}" -eq 0 ] || { cat "$log"; exit 1; }
