# shellcheck shell=bash
# The board and the window as they were designed, for the shell scripts that play the game: the
# same figures as board_geometry.h and board_geometry.py beside it, written out from the design,
# never taken from the game. Coordinates are in the window's client area.
# shellcheck disable=SC2034  # the figures are read by the scripts that source this file

board_pitch=20  # from one cell's outline to the next one's
board_margin=5  # added to every x and y of the grid
board_side=16  # cells a side
# The client area's size, where the board's bitmap sits in it, and where the button panel starts.
board_client_width=502 board_client_height=403
board_bitmap_x=1 board_bitmap_y=1
board_button_panel_y=359

# The middle of cell COLUMN ROW, as "X Y".
board_cell_middle() {
    local half=$((board_pitch / 2))
    echo "$((board_bitmap_x + board_pitch * $1 + board_margin + half))" \
        "$((board_bitmap_y + board_pitch * $2 + board_margin + half))"
}

# The middle of the button 開始 (start) or 關閉 (close), as "X Y"; both are 75 x 25, 8 below the
# button panel's top.
board_button_middle() {
    local left
    case $1 in
        start) left=328 ;;
        close) left=416 ;;
    esac
    echo "$((left + 75 / 2))" "$((board_button_panel_y + 8 + 25 / 2))"
}
