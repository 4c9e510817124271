# Shared by the play and test commands: installs what is missing, then configures and builds.
# Sourced, not run.

# Everything the build and the test suite need, all from Debian's packages.
DRAVIK_BUILD_PACKAGES=(cmake ninja-build g++ qt6-base-dev libgtest-dev fonts-noto-cjk libx11-dev libxtst-dev
    libxcb1-dev librsvg2-bin libbenchmark-dev)
# What the tests drive the game with: an X server, the pointer, the package tools, the validators
# of the menu entry and metadata, and the accessibility bus with its Python bindings.
DRAVIK_TEST_PACKAGES=(xvfb xauth xdotool dpkg-dev desktop-file-utils appstream dbus at-spi2-core
    python3 python3-pyatspi gir1.2-atspi-2.0 strace file)

fail() {
    echo "dravik: $*" >&2
    exit 1
}

# Installs the named Debian packages that are not installed yet, with sudo only when not root.
ensure_packages() {
    command -v dpkg-query >/dev/null 2>&1 && command -v apt-get >/dev/null 2>&1 ||
        fail "this setup needs a Debian or Ubuntu system with apt-get; install these packages by hand: $*"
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
    echo "dravik: installing ${missing[*]}"
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq ||
        fail "apt-get update failed, so the missing packages could not be installed: ${missing[*]}"
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" ||
        fail "apt-get could not install: ${missing[*]}"
}

# Configures and builds one preset; quiet unless something goes wrong.
build_preset() {
    local preset=$1 log
    log=$(mktemp)
    if ! { cmake --preset "$preset" && cmake --build --preset "$preset"; } >"$log" 2>&1; then
        cat "$log" >&2
        rm -f "$log"
        fail "the $preset build failed (its output is above)"
    fi
    rm -f "$log"
}
