# shellcheck shell=bash
# Sourced by the tests of the install and the package: the program carries the hardening that
# this release's dpkg-buildflags asks for, as Debian's hardening-check finds it.

# check_hardening PROGRAM optimised|unoptimised
check_hardening() {
    local program=$1 build=$2 features skip=() feature option
    features=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --query-features hardening)
    # Each of hardening-check's checks is asked for where this release's feature is on; Debian 12,
    # for one, has no control-flow protection ("branch") to ask for.
    for feature in branch:--nocfprotection fortify:--nofortify stackprotector:--nostackprotector \
        relro:--norelro bindnow:--nobindnow pie:--nopie; do
        option=${feature#*:}
        grep -A1 -x "Feature: ${feature%%:*}" <<<"$features" | grep -qx "Enabled: yes" || skip+=("$option")
    done
    # The libc checks need the optimiser, so a build without it has none to find.
    [ "$build" = optimised ] || skip+=(--nofortify)
    hardening-check "${skip[@]}" "$program" || fail "$program lacks hardening that dpkg-buildflags asks for (above)"
}
