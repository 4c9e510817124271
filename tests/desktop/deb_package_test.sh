#!/usr/bin/env bash
# The Debian package holds the installed files, declares what it needs, and its game starts.
# Usage: deb_package_test.sh BUILD_DIR EXPECTED_LIST   (with DISPLAY set to an X server)
set -euo pipefail
build=$1 expected=$2
work=$(mktemp -d)
game=
trap '[ -n "$game" ] && kill "$game" 2>/dev/null; rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/*.deb)

diff -u <(sed 's#^#usr/#' "$expected") \
    <(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $NF}' | sed 's#^\./##' | LC_ALL=C sort) ||
    fail "the package's files differ from an install's (diff above)"

depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
[[ $depends == *libqt6widgets6* ]] || fail "the package does not depend on the Qt widgets library"
[[ $depends == *fonts-noto-cjk* ]] || fail "the package does not depend on the Traditional Chinese font"

dpkg-deb --extract "$deb" "$work/root"
grep -q '^Exec=dravik$' "$work/root/usr/share/applications/org.dravik.Dravik.desktop" ||
    fail "the menu entry does not start dravik"
"$work/root/usr/games/dravik" &
game=$!
timeout 30 xdotool search --sync --onlyvisible --pid "$game" --name '^Dravik$' >/dev/null ||
    fail "the packaged game showed no window \"Dravik\""
[ $failed -eq 0 ] && echo "debian package: 1 passed, 0 failed"
exit $failed
