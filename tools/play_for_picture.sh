#!/usr/bin/env bash
# Plays a few moves of a real game on the X server in DISPLAY and saves a picture of the window.
# Usage: play_for_picture.sh BUILD_DIR OUTPUT.png   (scripts/screenshot runs it under Xvfb)
set -euo pipefail
# shellcheck source=tests/support/board_geometry.sh
source "$(dirname "$0")/../tests/support/board_geometry.sh"
build=$1 output=$2
"$build/dravik" &
game=$!
trap 'kill "$game" 2>/dev/null || true' EXIT

window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$game" --name '^Dravik$' | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$window")"  # X and Y: the window's corner
# Points at the middle of cell (column, row).
point_at_cell() {
    local x y
    read -r x y < <(board_cell_middle "$1" "$2")
    xdotool mousemove $((X + x)) $((Y + y))
}
# Presses the button start or close.
press() {
    local x y
    read -r x y < <(board_button_middle "$1")
    xdotool mousemove $((X + x)) $((Y + y)) click 1
}
# The main window and a message box both answer to the name, whatever its case.
box_open() { [ "$(xdotool search --onlyvisible --pid "$game" --name '^dravik$' | wc -l)" -gt 1 ]; }

# Open cells from the middle outwards; on a mine, dismiss the box and deal again.
safe=0
moves=("8 8" "5 11" "11 5" "12 12" "4 4" "9 13" "13 9" "3 8" "8 3" "14 14" "2 2" "6 6")
while [ $safe -lt 6 ]; do
    for move in "${moves[@]}"; do
        point_at_cell "${move% *}" "${move#* }"
        xdotool click 1
        sleep 0.2
        if box_open; then
            box=$(xdotool search --onlyvisible --pid "$game" --name '^dravik$' | grep -vx "$window" | head -n 1)
            xdotool windowfocus --sync "$box" key Return
            sleep 0.2
            press start  # 開始
            safe=0
            continue 2
        fi
        safe=$((safe + 1))
        [ $safe -ge 6 ] && break
    done
done
for flag in "1 $board_side" "$board_side 1" "$board_side $board_side"; do
    point_at_cell "${flag% *}" "${flag#* }"
    xdotool click 3
    sleep 0.1
done
point_at_cell 10 7
sleep 0.3
"$build/tools/window_snapshot" Dravik "$output"
