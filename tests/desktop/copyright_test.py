"""The package's copyright file is in Debian's machine-readable format and says what LICENSE says.

Usage: /usr/bin/python3 copyright_test.py COPYRIGHT_FILE LICENSE_FILE
"""
import re
import sys

from debian import copyright as dep5

FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print(f"FAIL: {what}")


copyright_path, license_path = sys.argv[1:3]
with open(license_path, encoding="utf-8") as f:
    licence = f.read()
holder = re.search(r"^Copyright \(c\) (.+)$", licence, re.MULTILINE)
check(holder is not None, "LICENSE has no \"Copyright (c) YEAR HOLDER\" line")
terms = licence[holder.end():].strip() if holder else ""

with open(copyright_path, encoding="utf-8") as f:
    try:
        parsed = dep5.Copyright(f, strict=True)
    except (dep5.Error, ValueError) as error:
        sys.exit(f"FAIL: {copyright_path} is not in the machine-readable format: {error}")

check(parsed.header.format == FORMAT, f"the header names the format {parsed.header.format!r}")
check(parsed.header.upstream_name == "Dravik", "the header does not name Dravik as the work")
everything = parsed.find_files_paragraph("app/main.cpp")
check(everything is not None and everything.files == ("*",), "no Files: * paragraph covers the sources")
if everything is not None:
    check(holder is not None and everything.copyright == holder.group(1),
          f"the copyright line {everything.copyright!r} is not LICENSE's")
    # Expat is Debian's short name for this text, the MIT licence.
    check(everything.license.synopsis == "Expat", f"the licence is named {everything.license.synopsis!r}")
    check(everything.license.text.strip() == terms, "the licence text differs from LICENSE's")

print(f"copyright: {0 if failures else 1} passed, {1 if failures else 0} failed")
sys.exit(1 if failures else 0)
