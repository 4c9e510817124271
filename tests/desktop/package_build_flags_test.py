"""The package's build takes its compiler and linker flags from dpkg-buildflags and adds only
what debian/rules says it adds; with DEB_BUILD_OPTIONS=noopt it adds no optimisation, so -O0 is
every compile's one optimisation flag.

Usage: /usr/bin/python3 package_build_flags_test.py SOURCE_DIR
It configures a copy of the tree with debian/rules, as dpkg-buildpackage does, and reads the
commands Ninja would run for the program.
"""
import glob
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

# What the build adds beside include folders and the toolkit's definitions, as debian/rules's
# comment lists it.
ADDED_TO_EVERY_COMPILE = {"-std=c++20", "-Wall", "-Wextra"}
ADDED_TO_A_LIBRARYS_COMPILE = {"-fPIC"}
ADDED_TO_A_PROGRAMS_COMPILE = {"-fPIE"}  # the program's own and the build's tools'
# Debian 12's Qt asks every target that uses it for -fPIC, the programs too; later ones do not.
ADDED_TO_A_PROGRAMS_COMPILE_BY_THE_TOOLKIT = {"-fPIC"}
ADDED_TO_THE_LINK = {"-fPIE", "-pie"}
# The canvas's pixel loops, raised to -O3 where the flags optimise.
RAISED = {"platform/canvas/canvas.cpp", "platform/canvas/canvas_pixels.cpp",
          "platform/canvas/scaled_paint.cpp"}
# Build mechanics, each followed by its value, and the linker's list of what it read (CMake 3.27
# and later, for Ninja).
WITH_A_VALUE = {"-isystem", "-MT", "-MF", "-o", "-c"}
MECHANICS = ("-I", "-D", "-MD", "-Wl,--dependency-file=")

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print(f"FAIL: {what}")


def flags(tokens):
    """The flags of a compile or link command, without its build mechanics."""
    found, skip = [], False
    for token in tokens[1:]:
        if skip:
            skip = False
        elif token in WITH_A_VALUE:
            skip = True
        elif token.startswith("-") and not token.startswith(MECHANICS):
            found.append(token)
    return found


def dpkg_flags(tree, options, *kinds):
    env = {**os.environ, "DEB_BUILD_OPTIONS": options,
           "DEB_BUILD_MAINT_OPTIONS": "hardening=+all"}
    return {flag for kind in kinds
            for flag in shlex.split(subprocess.run(["dpkg-buildflags", "--get", kind], cwd=tree,
                                                   env=env, capture_output=True, text=True,
                                                   check=True).stdout)}


def check_build(tree, options):
    for previous in glob.glob(os.path.join(tree, "obj-*")):
        shutil.rmtree(previous)
    env = {k: v for k, v in os.environ.items()
           if k not in ("CFLAGS", "CXXFLAGS", "CPPFLAGS", "LDFLAGS")}
    env["DEB_BUILD_OPTIONS"] = f"nocheck {options}".strip()
    # What dh hands the override target: the build system that debian/rules names.
    with open(os.path.join(tree, "debian", "rules")) as rules:
        env["DH_OPTIONS"] = re.search(r"--buildsystem=\S+", rules.read()).group(0)
    configured = subprocess.run(["debian/rules", "override_dh_auto_configure"], cwd=tree, env=env,
                                capture_output=True, text=True)
    if configured.returncode != 0:
        check(False, f"debian/rules could not configure the build ({options or 'no options'}):\n"
              + configured.stdout + configured.stderr)
        return
    builddir = glob.glob(os.path.join(tree, "obj-*"))[0]
    commands = subprocess.run(["ninja", "-C", builddir, "-t", "commands", "dravik"],
                              capture_output=True, text=True, check=True).stdout.splitlines()
    given = dpkg_flags(tree, options, "CPPFLAGS", "CXXFLAGS")
    # debhelper hands CMake the preprocessor's flags with the compiler's, and CMake links with those.
    given_to_link = dpkg_flags(tree, options, "CPPFLAGS", "CXXFLAGS", "LDFLAGS")
    label = f"DEB_BUILD_OPTIONS={options}" if options else "no build options"
    compiles = 0
    for line in commands:
        tokens = shlex.split(line)
        if "-c" in tokens:
            compiles += 1
            source = os.path.relpath(tokens[tokens.index("-c") + 1], tree)
            own = set(flags(tokens)) - given
            levels = [f for f in flags(tokens) if f.startswith("-O")]
            expected = set(ADDED_TO_EVERY_COMPILE)
            # The libraries are the dravik_* targets; the rest are programs.
            target = re.search(r"CMakeFiles/([^/]+)\.dir/", tokens[tokens.index("-o") + 1])
            if target.group(1).startswith("dravik_"):
                expected |= ADDED_TO_A_LIBRARYS_COMPILE
            else:
                expected |= ADDED_TO_A_PROGRAMS_COMPILE
                own -= ADDED_TO_A_PROGRAMS_COMPILE_BY_THE_TOOLKIT
            if options == "noopt":
                check(levels == ["-O0"], f"{label}: {source} is compiled with {levels}, not -O0 alone")
            elif source in RAISED:
                expected.add("-O3")
            check(own == expected, f"{label}: the build adds {sorted(own)} to {source}'s compile, "
                  f"not {sorted(expected)}")
        elif "-o" in tokens and tokens[tokens.index("-o") + 1] == "dravik":
            own = set(flags(tokens)) - given_to_link
            check(own == ADDED_TO_THE_LINK,
                  f"{label}: the build adds {sorted(own)} to the program's link, "
                  f"not {sorted(ADDED_TO_THE_LINK)}")
    check(compiles > 0, f"{label}: Ninja would compile nothing for the program")


def main():
    with tempfile.TemporaryDirectory() as work:
        # The tree as it is now, without what builds leave in it.
        tree = os.path.join(work, "src")
        shutil.copytree(sys.argv[1], tree, symlinks=True,
                        ignore=shutil.ignore_patterns("build", "obj-*", ".git"))
        for options in ("", "noopt"):
            check_build(tree, options)
    if failures:
        sys.exit(1)
    print("package build flags: passed")


main()
