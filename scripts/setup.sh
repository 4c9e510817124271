# shellcheck shell=bash
# Shared by the commands in scripts/: what each one installs, and how it installs and builds.
# Sourced, not run; the package lists are used by the commands that source it.
# shellcheck disable=SC2034

# The one list of what the commands install, all Debian 12 packages (Ubuntu 24.04 has them too).
# Building and playing the game:
DRAVIK_GAME_PACKAGES=(cmake ninja-build g++ qt6-base-dev libxcb1-dev librsvg2-bin fonts-noto-cjk
    qt6-translations-l10n)
# Building the tests and the benchmarks, on top of the game's:
DRAVIK_TEST_BUILD_PACKAGES=(libgtest-dev libbenchmark-dev valgrind libx11-dev libxtst-dev
    libxdamage-dev)
# Running the tests: an X server with its monitor tool and its display query, three window
# managers, the pointer, a headless Wayland compositor with its screenshot tool, three more that
# leave the title bars to the program (weston with its debug tool, mutter, and cage with the
# Xwayland that Debian 12's will not start without, though no X client ever asks it to run it) and
# the toolkit's Wayland plugin, a dark desktop theme, the package tools (dpkg-buildflags among them)
# with debhelper and the build-essential set that dpkg-buildpackage takes for granted, lintian and
# hardening-check, the validators of the menu entry, the metadata, the manual page and the copyright
# file, the other Traditional Chinese fonts the package offers and the Latin face the font library
# brings beside them, the locales' sources the font test builds the players' locales from, the
# accessibility bus with its Python bindings, the bus's X11 launcher (which the game must not set
# off), the system-call tracer, the shell-script checker and the C++ layout checker.
DRAVIK_TEST_RUN_PACKAGES=(xvfb x11-xserver-utils x11-utils openbox fluxbox icewm xdotool sway grim
    weston mutter cage xwayland qt6-wayland qt6ct dpkg-dev debhelper build-essential file lintian
    devscripts desktop-file-utils appstream man-db python3-debian fonts-arphic-uming
    fonts-arphic-ukai fonts-dejavu-core locales dbus dbus-x11 at-spi2-core python3 python3-pyatspi
    gir1.2-atspi-2.0 strace shellcheck clang-format)
# Making the Debian packages (scripts/package-debian): the source package's tools first, as the
# build itself gets nothing but the build dependencies that debian/control names; then the
# checkers (lintian, hardening-check, autopkgtest), and the one that shows how two builds differ
# when they do.
DRAVIK_DEBIAN_SOURCE_PACKAGES=(dpkg-dev git xz-utils)
DRAVIK_DEBIAN_CHECK_PACKAGES=(lintian devscripts autopkgtest)
DRAVIK_DEBIAN_DIFF_PACKAGES=(diffoscope-minimal)

say() {
    echo "dravik: $*"
}

fail() {
    echo "dravik: $*" >&2
    exit 1
}

# On a terminal the long steps show their own progress; elsewhere (CI, a log) they stay quiet
# unless they fail.
on_terminal() {
    [ -t 1 ]
}

# Runs a command quietly, showing its output only if it fails.
quietly() {
    local log status=0
    log=$(mktemp)
    "$@" >"$log" 2>&1 || status=$?
    [ "$status" -eq 0 ] || cat "$log" >&2
    rm -f "$log"
    return "$status"
}

# Installs the named Debian packages that are not installed yet, with sudo only when not root.
ensure_packages() {
    if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
        fail "this setup needs a Debian or Ubuntu system with apt-get; install these packages by hand: $*"
    fi
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null 2>&1 ||
            fail "these packages are missing and there is no sudo to install them: ${missing[*]} (as root: apt-get install ${missing[*]})"
        as_root=(sudo)
    fi
    say "installing ${missing[*]}"
    local apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get)
    local run=(quietly)
    on_terminal && run=()
    "${run[@]}" "${apt[@]}" update -q ||
        fail "apt-get update failed, so the missing packages could not be installed: ${missing[*]}"
    "${run[@]}" "${apt[@]}" install -y -q --no-install-recommends "${missing[@]}" ||
        fail "apt-get could not install: ${missing[*]}"
}

# As many build jobs as the machine can carry now: one for each processor that the load leaves
# free and each GiB of memory available (a compile against the toolkit's headers takes up to
# one), and at least one.
machine_jobs() {
    local processors load memory
    processors=$(nproc)
    load=$(cut -d. -f1 /proc/loadavg)
    memory=$(awk '/^MemAvailable:/ { print int($2 / 1048576) }' /proc/meminfo)
    local jobs=$((processors - load))
    [ "$memory" -ge "$jobs" ] || jobs=$memory
    [ "$jobs" -ge 1 ] || jobs=1
    echo "$jobs"
}

# Configures one preset and builds it (or the given targets), with DRAVIK_BUILD_JOBS jobs where
# that is set. On a terminal Ninja's [n/N] line shows the progress.
build_preset() {
    local preset=$1 what=$2
    shift 2
    local targets=()
    [ $# -eq 0 ] || targets=(--target "$@")
    [ -z "${DRAVIK_BUILD_JOBS:-}" ] || targets+=(--parallel "$DRAVIK_BUILD_JOBS")
    say "configuring the $preset build"
    quietly cmake --preset "$preset" || fail "configuring the $preset build failed (its output is above)"
    say "building $what"
    if on_terminal; then
        cmake --build --preset "$preset" "${targets[@]}"
    else
        quietly cmake --build --preset "$preset" "${targets[@]}"
    fi || fail "the $preset build failed (its output is above)"
}
