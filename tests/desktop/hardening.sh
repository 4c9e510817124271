# shellcheck shell=bash
# Sourced by the tests of the hardening and the package, and by scripts/package-debian: the
# program carries the hardening that this release's dpkg-buildflags asks for.

# The features hardening-check finds in the program: each one this release turns on. It finds
# control-flow protection only in a program whose every linked object is marked for it, and the
# C library's start files on Debian are not (Scrt1.o, crti.o), so no program linked on Debian
# has the marking: check_compiler_flags finds -fcf-protection where the compiler records it
# instead. Its branch protection is ARM's alone.
# Usage: check_hardening PROGRAM optimised|unoptimised
check_hardening() {
    local program=$1 build=$2 features skip=(--nocfprotection) feature option
    features=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --query-features hardening)
    for feature in fortify:--nofortify stackprotector:--nostackprotector relro:--norelro \
        bindnow:--nobindnow pie:--nopie; do
        option=${feature#*:}
        grep -A1 -x "Feature: ${feature%%:*}" <<<"$features" | grep -qx "Enabled: yes" || skip+=("$option")
    done
    # The libc checks need the optimiser, so a build without it has none to find.
    [ "$build" = optimised ] || skip+=(--nofortify)
    local options
    options=$(hardening-check --help 2>&1 || true)  # it ends its usage with status 1
    if [ "$(dpkg --print-architecture)" != arm64 ] && grep -q -- --nobranchprotection <<<"$options"; then
        skip+=(--nobranchprotection)
    fi
    hardening-check "${skip[@]}" "$program" || fail "$program lacks hardening that dpkg-buildflags asks for (above)"
}

# The compiler's hardening flags, those dpkg-buildflags gives with every hardening feature on and
# not with all of them off, in the command line that every compile unit of the game's own
# records (GCC keeps it in the debugging information): stack-clash and control-flow protection
# among them, which hardening-check cannot tell. The game's own are the C++20 ones, as the top
# CMakeLists.txt has it; a sanitizer's run-time library linked in has units of its own.
# Usage: check_compiler_flags FILE_WITH_DEBUGGING_INFORMATION
check_compiler_flags() {
    local debug=$1 flags producers producer flag
    flags_with() {
        DEB_BUILD_MAINT_OPTIONS=hardening=$1 dpkg-buildflags --get CXXFLAGS | tr ' ' '\n' | LC_ALL=C sort -u
    }
    mapfile -t flags < <(LC_ALL=C comm -23 <(flags_with +all) <(flags_with -all) | grep '^-f')
    [ ${#flags[@]} -gt 0 ] || fail "dpkg-buildflags gives no hardening flag for the compiler"
    mapfile -t producers < <(readelf --debug-dump=info --dwarf-depth=1 "$debug" | grep -o 'GNU C++20 .*' | LC_ALL=C sort -u)
    [ ${#producers[@]} -gt 0 ] || fail "$debug has no debugging information that tells its compiler flags"
    # GCC 16 records -fcf-protection as the "full" it stands for.
    for producer in "${producers[@]}"; do
        for flag in "${flags[@]}"; do
            [[ " $producer " == *" $flag "* || ($flag == -fcf-protection && " $producer " == *" $flag=full "*) ]] ||
                fail "compiled without $flag: $producer"
        done
    done
    echo "compiler hardening flags asked for: ${flags[*]} (in ${#producers[@]} distinct command lines of compile units)"
}
