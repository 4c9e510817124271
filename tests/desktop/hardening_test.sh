#!/usr/bin/env bash
# The built program carries the hardening this release's dpkg-buildflags asks for: hardening-check
# finds each feature in it, and every compile unit of the game's own records each hardening flag
# of the compiler.
# Usage: hardening_test.sh PROGRAM BUILD_TYPE
# shellcheck source=tests/desktop/checks.sh
source "$(dirname "$0")/checks.sh"
# shellcheck source=tests/desktop/hardening.sh
source "$(dirname "$0")/hardening.sh"
program=$1 build_type=$2

optimised=unoptimised
[[ ! $build_type =~ ^(Release|RelWithDebInfo|MinSizeRel)$ ]] || optimised=optimised
check_hardening "$program" "$optimised"
check_compiler_flags "$program"
finish hardening
