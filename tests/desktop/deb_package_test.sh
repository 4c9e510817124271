#!/usr/bin/env bash
# The Debian package holds the installed files, passes lintian, is hardened, declares what it
# needs (a font the program can use among them), and the game its menu entry starts shows its
# window.
# Usage: deb_package_test.sh BUILD_DIR EXPECTED_LIST "FACE|FACE…"   (with DISPLAY set to an X server)
# shellcheck source=tests/desktop/checks.sh
source "$(dirname "$0")/checks.sh"
build=$1 expected=$2
game=
# Called at the end, through checks.sh's list (hence the directives: unreachable to shellcheck
# up to 0.10, never invoked to 0.11 and later).
# shellcheck disable=SC2317,SC2329
stop_game() { [ -z "$game" ] || kill "$game" 2>/dev/null; }
on_exit+=(stop_game)

# The Traditional Chinese faces the program asks for, in its order (the build's table).
IFS='|' read -r -a program_faces <<<"$3"

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/*.deb)

diff -u <(sed 's#^#usr/#' "$expected") \
    <(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $NF}' | sed 's#^\./##' | LC_ALL=C sort) ||
    fail "the package's files differ from an install's (diff above)"

# As a Debian maintainer checks a package: every tag is shown, errors and warnings fail.
lintian --fail-on error,warning --display-info --pedantic --display-experimental "$deb" ||
    fail "lintian found errors or warnings in the package (above)"

version=$(dpkg-deb --field "$deb" Version)
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
[[ $depends == *libqt6widgets6* ]] || fail "the package does not depend on the Qt widgets library"
[[ $depends == *qt6-translations-l10n* ]] || fail "the package does not bring the toolkit's Chinese texts"
[[ $(dpkg-deb --field "$deb" Recommends) == *qt6-wayland* ]] ||
    fail "the package does not recommend the toolkit's Wayland plugin"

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

dpkg-deb --extract "$deb" "$work/root"
zcat "$work/root/usr/share/doc/dravik/changelog.gz" >"$work/changelog"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version" ] ||
    fail "the changelog's newest entry is not for version $version"
changed=$(date -u -d "$(dpkg-parsechangelog -l "$work/changelog" -S Date)" +%F)
release=$(grep -o -m1 '<release version="[^"]*" date="[^"]*"' "$work/root/usr/share/metainfo/org.dravik.Dravik.metainfo.xml")
[ "$release" = "<release version=\"$version\" date=\"$changed\"" ] ||
    fail "the metadata's newest release is not $version of $changed, as in the changelog: $release"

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

# The usual hardening: position-independent, all symbols bound at start-up, then made read-only.
if [ -n "$program" ]; then
    readelf -d "$program" | grep -q 'FLAGS_1.*NOW.*PIE' || fail "the program is not a PIE bound at start-up (-z now)"
    readelf -lW "$program" | grep -q GNU_RELRO || fail "the program has no read-only relocations (-z relro)"
    "$program" &
    game=$!
    timeout 30 xdotool search --sync --onlyvisible --pid "$game" --name '^Dravik$' >/dev/null ||
        fail "the packaged game showed no window \"Dravik\""
fi
finish "debian package"
