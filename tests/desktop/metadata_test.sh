#!/usr/bin/env bash
# The menu entry and the AppStream metadata pass their validators, and every icon the menu entry
# names exists in the theme at every size, at that size.
# Usage: metadata_test.sh DESKTOP_FILE METAINFO_FILE ICON_BUILD_DIR SVG "SIZES"
# shellcheck source=tests/desktop/checks.sh
source "$(dirname "$0")/checks.sh"
# shellcheck source=tests/desktop/appstream.sh
source "$(dirname "$0")/appstream.sh"
desktop=$1 metainfo=$2 icons=$3 svg=$4 sizes=$5

desktop-file-validate "$desktop" || fail "desktop-file-validate rejected $desktop"
rejected=$(rejected_appstream_notes validate "$metainfo")
[ -z "$rejected" ] || fail "appstreamcli rejected $metainfo: $rejected"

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
# What a software centre shows beyond the validator's rules: how to find the game, its one
# language, what it needs to be played, and notes for the release it describes.
/usr/bin/python3 - "$metainfo" <<'EOF' || fail "the metadata lacks what a software centre shows (above)"
import sys
import xml.etree.ElementTree as ET

LANG = "{http://www.w3.org/XML/1998/namespace}lang"
component = ET.parse(sys.argv[1]).getroot()
problems = []
keywords = component.findall("keywords/keyword")
if not [k for k in keywords if LANG not in k.attrib] or not [k for k in keywords if k.get(LANG) == "zh_TW"]:
    problems.append("no search keywords in English and in Traditional Chinese")
languages = [(lang.text, lang.get("percentage")) for lang in component.findall("languages/lang")]
if languages != [("zh_TW", "100")]:
    problems.append(f"the languages {languages} do not say the interface is all Traditional Chinese")
if "pointing" not in [control.text for control in component.findall("requires/control")]:
    problems.append("nothing says the game needs a pointing device")
releases = component.findall("releases/release")
if not releases or not releases[0].findall("description/p"):
    problems.append("the newest release has no notes")
for problem in problems:
    print(f"FAIL: {problem}")
sys.exit(1 if problems else 0)
EOF
finish metadata
