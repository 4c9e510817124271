# shellcheck shell=bash
# Sourced by the desktop tests: a scratch folder that goes when the test ends, whatever happens;
# checks that count a failure and go on, so that one run shows every fault; one closing line.
set -euo pipefail
work=$(mktemp -d)
on_exit=()  # more to undo at the end, as shell commands
# shellcheck disable=SC2154  # action is the loop's own
trap 'for action in "${on_exit[@]}"; do eval "$action" || true; done; rm -rf "$work"' EXIT
failed=0

fail() {
    echo "FAIL: $*"
    failed=1
}

# Ends the test: its name and "passed" when every check held, and its exit status.
finish() {
    [ "$failed" -ne 0 ] || echo "$1: passed"
    exit "$failed"
}
