#!/usr/bin/env bash
# The manual page is compressed reproducibly, formats without a warning, gives man's index its
# one-line summary, and names every caption and message of the window as the program shows it.
# Usage: manual_page_test.sh PAGE_GZ
# shellcheck source=tests/desktop/checks.sh
source "$(dirname "$0")/checks.sh"
page=$1

# The window's title, captions and messages, exactly as the program writes them (the found-count
# label's trailing blanks left out, as the page need not carry them).
program_texts=("Dravik" "炸彈總數" "發現數量" "開始" "關閉" "被炸死囉!!" "您成功了!!" "您只還差 ")
# Each count's caption, and what its box shows when a game starts.
count_captions=("炸彈總數" "發現數量")
count_values=("51" "0")

gzip -t "$page" || fail "$page is not a sound gzip file"
# gzip's header: byte 3 holds the flags (8: a file name follows), bytes 4 to 7 the time stamp.
read -r flags t0 t1 t2 t3 < <(od -An -tu1 -j3 -N5 "$page")
(((flags & 8) == 0)) || fail "the compressed page records the file's name (gzip -n leaves it out)"
[ "$t0$t1$t2$t3" = "0000" ] || fail "the compressed page records a time stamp (gzip -n leaves it out)"

export LC_ALL=C.UTF-8 MANWIDTH=80
zcat "$page" >"$work/source"
man --warnings -E UTF-8 -l "$page" >"$work/rendered" 2>"$work/warnings" || fail "man could not format $page"
if [ -s "$work/warnings" ]; then
    cat "$work/warnings"
    fail "man warned while formatting the page (above)"
fi
whatis=$(lexgrog "$page") || fail "lexgrog found no NAME section to index"
[[ $whatis == *'"dravik - '* ]] || fail "the index entry does not describe dravik: $whatis"

for heading in NAME SYNOPSIS DESCRIPTION OPTIONS FILES; do
    grep -qx "$heading" "$work/rendered" || fail "the page has no $heading section"
done
for text in "${program_texts[@]}"; do
    grep -qF -- "$text" "$work/source" || fail "the page's source does not carry \"$text\""
    grep -qF -- "${text% }" "$work/rendered" || fail "the formatted page does not show \"${text% }\""
done
for i in "${!count_captions[@]}"; do
    # The entry for a caption is the paragraph that names it.
    awk -v RS= -v caption="${count_captions[i]}" 'index($0, caption)' "$work/rendered" |
        grep -qw -- "${count_values[i]}" ||
        fail "the page does not say that the box of ${count_captions[i]} shows ${count_values[i]}"
done
finish "manual page"
