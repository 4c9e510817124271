#!/usr/bin/env bash
# The game writes no file, leaves nothing behind and has nothing to say: a whole game (a flag,
# cells opened until a loss, the box dismissed, 開始, 關閉) under strace in a fresh home folder, on a
# desktop with a session bus, on a bare X session with neither a bus nor a runtime folder, and on
# bare sessions whose runtime folder is named but unusable: not there, open to others, or another
# user's (as su and sudo -E leave it). Any file or folder created or written fails the test, and
# so does any process the game starts or anything it prints.
# Usage: nothing_left_behind_test.sh DRAVIK   (with DISPLAY set to an X server)
# shellcheck source=tests/desktop/checks.sh
source "$(dirname "$0")/checks.sh"
# shellcheck source=tests/support/board_geometry.sh
source "$(dirname "$0")/../support/board_geometry.sh"
game_exe=$1

# The system calls that make or change something in the file system, or start a process.
traced=open,openat,creat,mkdir,mkdirat,rename,renameat,renameat2,link,linkat,symlink,symlinkat
traced+=,unlink,unlinkat,rmdir,truncate,mknod,mknodat,chmod,fchmodat,bind,execve,fork,vfork,clone,clone3

# Plays one game on the window; the game's process is the one strace started.
play() {
    local window c r x y
    window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Dravik$' | head -n 1) || true
    [ -n "$window" ] || { fail "no window \"Dravik\" appeared"; return 0; }
    eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^[XY]=')"
    read -r x y < <(board_cell_middle 1 1)
    xdotool mousemove $((X + x)) $((Y + y)) click 3
    for c in $(seq 2 "$board_side"); do
        for r in $(seq 1 "$board_side"); do
            read -r x y < <(board_cell_middle "$c" "$r")
            xdotool mousemove $((X + x)) $((Y + y)) click 1
            # The main window and the message box both answer to the name, whatever its case.
            if [ "$(xdotool search --onlyvisible --name '^dravik$' | wc -l)" -gt 1 ]; then
                xdotool search --onlyvisible --name '^dravik$' | grep -vx "$window" | head -n 1 |
                    xargs -I{} xdotool windowfocus --sync {} key Return
                break 2
            fi
        done
    done
    timeout 10 sh -c "while [ \$(xdotool search --onlyvisible --name '^dravik\$' | wc -l) -gt 1 ]; do sleep 0.1; done" ||
        fail "the message box did not close on Return"
    read -r x y < <(board_button_middle start)
    xdotool mousemove $((X + x)) $((Y + y)) click 1  # 開始
    read -r x y < <(board_button_middle close)
    xdotool mousemove $((X + x)) $((Y + y)) click 1  # 關閉
}

# Runs the game under strace, on a desktop (a session bus and a runtime folder), on a bare X
# session (neither), or on a bare one whose runtime folder is not there, open to others or
# another user's, and checks what it did.
check_session() {
    local session=$1 work status desktop=()
    work=$(mktemp -d)
    mkdir -m 0700 "$work/home" "$work/tmp" "$work/runtime"
    case $session in
    desktop) desktop=(DBUS_SESSION_BUS_ADDRESS="$bus" XDG_RUNTIME_DIR="$work/runtime") ;;
    missing-runtime) desktop=(XDG_RUNTIME_DIR="$work/missing") ;;
    open-runtime)
        chmod 0755 "$work/runtime"
        desktop=(XDG_RUNTIME_DIR="$work/runtime")
        ;;
    others-runtime)
        # As root the folder is given away; any other user meets root's own folder.
        if [ "$(id -u)" -eq 0 ]; then
            chown nobody "$work/runtime"
            desktop=(XDG_RUNTIME_DIR="$work/runtime")
        else
            desktop=(XDG_RUNTIME_DIR=/root)
        fi
        ;;
    esac
    local x11=(DISPLAY="$DISPLAY")
    [ -z "${XAUTHORITY:-}" ] || x11+=(XAUTHORITY="$XAUTHORITY")
    # In the sanitizer build the leak checker cannot work under strace (its own thread at exit
    # would count as a process started); the sanitizer's own tests check for leaks. The locale
    # is a UTF-8 one, as every session's is: in the bare C locale the toolkit (6.8 on) says it
    # has switched to C.UTF-8.
    env -i PATH=/usr/bin:/bin LANG=C.UTF-8 "${x11[@]}" HOME="$work/home" TMPDIR="$work/tmp" "${desktop[@]}" \
        ASAN_OPTIONS=detect_leaks=0 \
        strace -f -qq -z -o "$work/trace" -e trace="$traced" "$game_exe" >"$work/out" 2>&1 &
    local tracer=$!
    play
    status=0
    timeout 20 tail --pid="$tracer" -f /dev/null || status=$?
    if [ "$status" -ne 0 ]; then
        fail "$session session: the game, or a process it started, was still running 20 s after 關閉"
        # Every process strace saw: the game and whatever it started.
        awk '{print $1}' "$work/trace" | sort -u | xargs -r kill -KILL 2>/dev/null || true
        kill -KILL "$tracer" 2>/dev/null || true
    fi
    wait "$tracer" || fail "$session session: the game did not end with status 0"

    # Writes to devices (the terminal, /dev/null) make nothing that stays.
    local made
    made=$(grep -E '(O_CREAT|O_WRONLY|O_RDWR|O_TRUNC)' "$work/trace" | grep -vE '"/dev/' || true)
    made+=$(grep -E '(mkdir|mkdirat|rename|renameat2?|link|linkat|symlink|symlinkat|unlink|unlinkat|rmdir|truncate|mknod|mknodat|chmod|fchmodat)\(' "$work/trace" || true)
    made+=$(grep -E 'bind\(.*sun_path="[^@]' "$work/trace" || true)
    [ -z "$made" ] || fail "$session session: the game made or changed files: $made"
    local started
    started=$(grep -E 'execve\(' "$work/trace" | grep -v "\"$game_exe\"" || true)
    started+=$(grep -E '(fork|vfork)\(|clone3?\(' "$work/trace" | grep -v 'CLONE_THREAD' || true)
    [ -z "$started" ] || fail "$session session: the game started processes: $started"
    local left
    left=$(find "$work/home" "$work/tmp" "$work/runtime" -mindepth 1 | head -n 5)
    [ ! -e "$work/missing" ] || left+=" $work/missing"
    [ -z "$left" ] || fail "$session session: files appeared: $left"
    [ ! -s "$work/out" ] || fail "$session session: the game printed: $(head -c 2000 "$work/out")"
    rm -rf "$work"
}

# The desktop's session bus, private to this test.
read -r bus bus_pid < <(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 | paste -s -d ' ')
on_exit+=("kill $bus_pid")
for session in desktop bare missing-runtime open-runtime others-runtime; do
    check_session "$session"
done

finish "nothing left behind"
