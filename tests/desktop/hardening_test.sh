#!/usr/bin/env bash
# The built program carries the hardening this release's dpkg-buildflags asks for: hardening-check
# finds each feature in it, and every compile unit of the game's own records each hardening flag
# of the compiler, stack-clash protection among them, which hardening-check cannot tell.
# Usage: hardening_test.sh PROGRAM BUILD_TYPE
# shellcheck source=tests/desktop/checks.sh
source "$(dirname "$0")/checks.sh"
# shellcheck source=tests/desktop/hardening.sh
source "$(dirname "$0")/hardening.sh"
program=$1 build_type=$2

optimised=unoptimised
[[ ! $build_type =~ ^(Release|RelWithDebInfo|MinSizeRel)$ ]] || optimised=optimised
check_hardening "$program" "$optimised"

# The compiler's hardening flags: those dpkg-buildflags gives with every hardening feature on and
# not with all of them off.
flags_with() { DEB_BUILD_MAINT_OPTIONS=hardening=$1 dpkg-buildflags --get CXXFLAGS | tr ' ' '\n' | LC_ALL=C sort -u; }
mapfile -t flags < <(LC_ALL=C comm -23 <(flags_with +all) <(flags_with -all) | grep '^-f')
[ ${#flags[@]} -gt 0 ] || fail "dpkg-buildflags gives no hardening flag for the compiler"
# GCC records its command line in each compile unit's producer.
mapfile -t producers < <(readelf --debug-dump=info --dwarf-depth=1 "$program" | grep -o 'GNU C++.*' | LC_ALL=C sort -u)
[ ${#producers[@]} -gt 0 ] || fail "the program has no debugging information to tell its compiler flags"
for producer in "${producers[@]}"; do
    for flag in "${flags[@]}"; do
        [[ " $producer " == *" $flag "* ]] || fail "compiled without $flag: $producer"
    done
done
echo "compiler flags: ${flags[*]}, in each of the ${#producers[@]} command lines its compile units record"
finish hardening
