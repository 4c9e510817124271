#!/usr/bin/env bash
# Every C++ source and header of the project is laid out as the checked-in .clang-format says.
# Usage: clang_format_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"
files=()
while IFS= read -r -d '' file; do files+=("$file"); done < <(
    find . \( -name .git -o -name 'build*' -o -name 'obj-*' \) -prune -o -type f \
        \( -name '*.cpp' -o -name '*.h' \) -print0)
[ ${#files[@]} -gt 0 ] || { echo "FAIL: no C++ files found under $1"; exit 1; }
clang-format --dry-run --Werror --style=file "${files[@]}" ||
    { echo "FAIL: the files above differ from .clang-format's layout ($(clang-format --version))"; exit 1; }
echo "clang-format: ${#files[@]} files laid out as .clang-format says"
