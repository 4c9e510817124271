#!/usr/bin/env bash
# An install into a staging folder holds exactly the expected files, whatever the prefix.
# Usage: install_test.sh BUILD_DIR EXPECTED_LIST
# shellcheck source=tests/desktop/checks.sh
source "$(dirname "$0")/checks.sh"
build=$1 expected=$2
stage=$work
for prefix in /usr /opt/dravik; do
    DESTDIR=$stage/$prefix-root cmake --install "$build" --prefix "$prefix" >/dev/null
    if ! diff -u "$expected" <(cd "$stage/$prefix-root$prefix" && find . -type f -printf '%P\n' | LC_ALL=C sort); then
        echo "FAIL: installing to $prefix put other files in place (diff above)"
        failed=1
    fi
    [ -x "$stage/$prefix-root$prefix/games/dravik" ] || { echo "FAIL: games/dravik is not executable"; failed=1; }
done
finish install
