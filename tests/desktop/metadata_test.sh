#!/usr/bin/env bash
# The menu entry and the AppStream metadata pass their validators, and every icon the menu entry
# names exists in the theme at every size, at that size.
# Usage: metadata_test.sh DESKTOP_FILE METAINFO_FILE ICON_BUILD_DIR SVG "SIZES"
set -euo pipefail
desktop=$1 metainfo=$2 icons=$3 svg=$4 sizes=$5
failed=0
fail() { echo "FAIL: $*"; failed=1; }

desktop-file-validate "$desktop" || fail "desktop-file-validate rejected $desktop"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejected $metainfo"

icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -n "$icon" ] || fail "the desktop entry names no icon"
if [ ! -f "$svg" ] || [ "$(basename "$svg" .svg)" != "$icon" ]; then fail "no scalable icon named $icon"; fi
for size in $sizes; do
    png=$icons/$size/$icon.png
    [ -f "$png" ] || { fail "no $size px icon at $png"; continue; }
    # A PNG's width and height are the big-endian words at bytes 16 and 20.
    read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
    if [ "$w" != "$size" ] || [ "$h" != "$size" ]; then fail "$png is $w x $h, not $size x $size"; fi
done
grep -q "^StartupWMClass=dravik$" "$desktop" || fail "the desktop entry's window class is not the program's"
grep -q "<launchable type=\"desktop-id\">$icon.desktop</launchable>" "$metainfo" ||
    fail "the metadata does not launch the desktop entry"
[ $failed -eq 0 ] && echo "metadata: 1 passed, 0 failed"
exit $failed
