#!/usr/bin/env bash
# An install into a staging folder holds exactly the expected files, whatever the prefix.
# Usage: install_test.sh BUILD_DIR EXPECTED_LIST
set -euo pipefail
build=$1 expected=$2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
failed=0
for prefix in /usr /opt/dravik; do
    DESTDIR=$stage/$prefix-root cmake --install "$build" --prefix "$prefix" >/dev/null
    if ! diff -u "$expected" <(cd "$stage/$prefix-root$prefix" && find . -type f -printf '%P\n' | LC_ALL=C sort); then
        echo "FAIL: installing to $prefix put other files in place (diff above)"
        failed=1
    fi
    [ -x "$stage/$prefix-root$prefix/games/dravik" ] || { echo "FAIL: games/dravik is not executable"; failed=1; }
done
[ $failed -eq 0 ] && echo "install: 1 passed, 0 failed"
exit $failed
