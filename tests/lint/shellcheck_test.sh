#!/usr/bin/env bash
# Every shell script of the project passes shellcheck, sourced files followed.
# Usage: shellcheck_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"
scripts=()
while IFS= read -r -d '' file; do
    case $file in
        *.sh) scripts+=("$file") ;;
        *) head -n 1 "$file" | grep -qE '^#!.*\b(ba)?sh\b' && scripts+=("$file") ;;
    esac
done < <(find . \( -name .git -o -name 'build*' \) -prune -o -type f -print0)
[ ${#scripts[@]} -gt 0 ] || { echo "FAIL: no shell scripts found under $1"; exit 1; }
shellcheck -x "${scripts[@]}"
echo "shellcheck: ${#scripts[@]} scripts clean"
