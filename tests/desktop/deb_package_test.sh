#!/usr/bin/env bash
# The Debian package, built from this tree as Debian builds it (dpkg-buildpackage, without the
# tests, which the suite runs itself), holds the installed files, passes lintian, is hardened as
# this release's dpkg-buildflags asks, comes with its debugging symbols, declares what it needs (a
# font the program can use among them), and the game its menu entry starts shows its window.
# Usage: deb_package_test.sh SOURCE_DIR EXPECTED_LIST "FACE|FACE…"   (with DISPLAY set to an X server)
# shellcheck source=tests/desktop/checks.sh
source "$(dirname "$0")/checks.sh"
# shellcheck source=tests/desktop/appstream.sh
source "$(dirname "$0")/appstream.sh"
source_dir=$1 expected=$2
game=
# Called at the end, through checks.sh's list (hence the directives: unreachable to shellcheck
# up to 0.10, never invoked to 0.11 and later).
# shellcheck disable=SC2317,SC2329
stop_game() { [ -z "$game" ] || kill "$game" 2>/dev/null; }
on_exit+=(stop_game)

# The Traditional Chinese faces the program asks for, in its order (the build's table).
IFS='|' read -r -a program_faces <<<"$3"

# A copy of the tree as it is now, edits not yet committed included, without what builds leave
# (build folders, a package build's own leftovers): dpkg-buildpackage writes into the tree and
# puts the packages beside it.
mkdir "$work/src"
if git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
    while IFS= read -r -d '' file; do
        if [ -e "$source_dir/$file" ] && [[ $file != obj-* ]]; then printf '%s\0' "$file"; fi
    done < <(git -C "$source_dir" ls-files -z --cached --others --exclude-standard) |
        tar -C "$source_dir" --null -T - -cf - | tar -C "$work/src" -xf -
else
    tar -C "$source_dir" --exclude=./build --exclude='./obj-*' -cf - . | tar -C "$work/src" -xf -
fi
# As many jobs as the suite runs tests at once (CTEST_PARALLEL_LEVEL, which the test presets set):
# the test runs alone, on the share of the machine the suite was given.
(cd "$work/src" &&
    DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -b -uc -us -Pnocheck -J"${CTEST_PARALLEL_LEVEL:-1}") \
    >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
deb=$(ls "$work"/dravik_*.deb)
packages=("$deb")
symbols=$(ls "$work"/dravik-dbgsym_*.deb 2>/dev/null) || fail "no package of debugging symbols was made"
[ -z "$symbols" ] || packages+=("$symbols")

# What the install puts in place but the licence, whose text the copyright file carries, and what
# the Debian build adds from debian/: its copyright file, its own changelog and lintian's notes on
# what it reports about the package but is meant.
debian_own=(usr/share/doc/dravik/copyright usr/share/doc/dravik/changelog.Debian.gz)
[ ! -f "$source_dir/debian/dravik.lintian-overrides" ] || debian_own+=(usr/share/lintian/overrides/dravik)
diff -u <({ grep -vx 'share/doc/dravik/LICENSE' "$expected" | sed 's#^#usr/#' &&
    printf '%s\n' "${debian_own[@]}"; } | LC_ALL=C sort) \
    <(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $NF}' | sed 's#^\./##' | LC_ALL=C sort) ||
    fail "the package's files differ from an install's and Debian's own (diff above)"

# As a Debian maintainer checks a package: every tag is shown, errors and warnings fail.
lintian --fail-on error,warning --display-info --pedantic --display-experimental "${packages[@]}" ||
    fail "lintian found errors or warnings in the packages (above)"

version=$(dpkg-deb --field "$deb" Version)
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
recommends=$(dpkg-deb --field "$deb" Recommends)
echo "Recommends: $recommends"
[[ $depends == *libqt6widgets6* ]] || fail "the package does not depend on the Qt widgets library"
# What the game plays without is recommended (Policy 7.2): the toolkit's Chinese texts (its box's
# button then reads "OK") and its Wayland plugin (it then runs through XWayland).
for package in qt6-translations-l10n qt6-wayland; do
    [[ $recommends == *"$package"* ]] || fail "the package does not recommend $package"
    [[ $depends != *"$package"* ]] || fail "the package depends on $package, which it plays without"
done

# The font: one group of alternatives, each carrying a face the program asks for, in the
# program's order, and none left out of the faces this machine has.
mapfile -t font_groups < <(grep '^fonts-' <<<"${depends//, /$'\n'}" || true)
if [ ${#font_groups[@]} -ne 1 ]; then
    fail "the package names ${#font_groups[@]} font dependencies instead of one group of alternatives"
else
    mapfile -t font_packages < <(sed 's/ *([^)]*)//g; s/ | /\n/g' <<<"${font_groups[0]}")
    previous=-1
    for package in "${font_packages[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            fail "$package is not installed here, so the faces it carries cannot be checked"
            continue
        fi
        faces=$(dpkg-query -L "$package" | grep -E '\.(ttf|ttc|otf|otc)$' | xargs -r -d '\n' fc-scan --format '%{family}\n' | tr ',' '\n')
        first=
        for i in "${!program_faces[@]}"; do
            if grep -qxF "${program_faces[i]}" <<<"$faces"; then first=$i && break; fi
        done
        if [ -z "$first" ]; then
            fail "$package carries none of the faces the program asks for"
        elif [ "$first" -le "$previous" ]; then
            fail "$package comes after a package with a face the program prefers less"
        else
            previous=$first
        fi
    done
    for face in "${program_faces[@]}"; do
        while read -r file; do
            owner=$(dpkg-query -S "$file" 2>/dev/null | cut -d: -f1) || continue
            printf '%s\n' "${font_packages[@]}" | grep -qxF "$owner" ||
                fail "$owner carries \"$face\" but is not one of the font alternatives"
        done < <(fc-list --format '%{file}\n' ":family=$face")
    done
fi

# The package's version is the game's own with a Debian revision: the package's changelog names
# it, the game's changelog its release, and the metadata the same release on the same day.
dpkg-deb --extract "$deb" "$work/root"
docs=$work/root/usr/share/doc/dravik
zcat "$docs/changelog.Debian.gz" >"$work/changelog.Debian"
[ "$(dpkg-parsechangelog -l "$work/changelog.Debian" -S Version)" = "$version" ] ||
    fail "the package's changelog's newest entry is not for version $version"
upstream=${version%-*}
[ "$upstream" != "$version" ] || fail "the version $version has no Debian revision"
zcat "$docs/changelog.gz" >"$work/changelog"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$upstream" ] ||
    fail "the game's changelog's newest entry is not for its release $upstream"
changed=$(date -u -d "$(dpkg-parsechangelog -l "$work/changelog" -S Date)" +%F)
release=$(grep -o -m1 '<release version="[^"]*" date="[^"]*"' "$work/root/usr/share/metainfo/org.dravik.Dravik.metainfo.xml")
[ "$release" = "<release version=\"$upstream\" date=\"$changed\"" ] ||
    fail "the metadata's newest release is not $upstream of $changed, as in the game's changelog: $release"

# The installed tree as a software centre reads it: the metadata, the menu entry and the icons
# it names (lintian runs the same check).
rejected=$(rejected_appstream_notes validate-tree "$work/root")
[ -z "$rejected" ] || fail "appstreamcli rejected the package's tree: $rejected"

desktop=$work/root/usr/share/applications/org.dravik.Dravik.desktop
command=$(sed -n 's/^Exec=//p' "$desktop")
command=${command%% *}
# A command without a folder is looked up in the session's PATH, which on Debian ends in /usr/games.
case $command in
    /*) candidates=("$work/root$command") ;;
    *) candidates=("$work/root/usr/bin/$command" "$work/root/bin/$command" "$work/root/usr/games/$command") ;;
esac
program=
for candidate in "${candidates[@]}"; do
    if [ -x "$candidate" ]; then program=$candidate && break; fi
done
[ -n "$program" ] || fail "the menu entry's command \"$command\" is not in the package"
[[ $program == "$work/root/usr/games/"* ]] || fail "the game's program is not in /usr/games (Debian Policy 11.11)"

if [ -n "$program" ]; then
    # shellcheck source=tests/desktop/hardening.sh
    source "$(dirname "$0")/hardening.sh"
    check_hardening "$program" optimised
    # The debugging symbols are the shipped program's, found by its build ID; they also record
    # the flags it was compiled with.
    build_id=$(readelf -n "$program" | sed -n 's/^ *Build ID: *//p')
    [ -z "$symbols" ] || dpkg-deb --extract "$symbols" "$work/symbols"
    debug=$work/symbols/usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug
    if [ -f "$debug" ]; then
        check_compiler_flags "$debug"
    else
        fail "the debugging symbols are not those of the program with build ID $build_id"
    fi
    "$program" &
    game=$!
    timeout 30 xdotool search --sync --onlyvisible --pid "$game" --name '^Dravik$' >/dev/null ||
        fail "the packaged game showed no window \"Dravik\""
fi
finish "debian package"
