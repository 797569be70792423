#!/usr/bin/env python3
"""Checks the layers: every source file may include only headers of the folders below it.

Run from anywhere; exits 1 and names each offending line when a folder includes one it may not.
An optional argument names another tree to check (the test of the checker itself uses one).
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]

# The text unit: code page 437 and the plain text helpers; it stands on nothing of the program.
TEXT_UNIT = ["screen/text.hh", "screen/cp437.hh"]
FILES = ["catalogue/files/"] + TEXT_UNIT
SCREEN = ["screen/"]
EDITING = ["editing/"] + SCREEN + FILES
BELOW_COMMANDS = ["menus/", "printing/"] + EDITING

# Most specific folder first; a file takes the first rule whose folder holds it.
RULES = [
    ("screen/text.", TEXT_UNIT),
    ("screen/cp437", TEXT_UNIT),
    ("screen/", SCREEN),
    ("catalogue/files/", FILES),
    ("editing/", EDITING),
    ("menus/", ["menus/"] + EDITING),
    ("printing/", ["printing/"] + EDITING),
    ("catalogue/commands/", ["catalogue/commands/", "catalogue/app.hh"] + BELOW_COMMANDS),
    ("catalogue/", ["catalogue/", "cli/command_line.hh"] + BELOW_COMMANDS),
    ("installer/", ["installer/"] + SCREEN),
    ("cli/", ["cli/"] + FILES),
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def rule_for(path):
    for folder, allowed in RULES:
        if path.startswith(folder):
            return allowed
    return None


def violations(root):
    found = []
    for source in sorted(root.rglob("*")):
        if source.suffix not in (".cc", ".hh"):
            continue
        path = source.relative_to(root).as_posix()
        allowed = rule_for(path)
        if allowed is None:
            continue
        for number, line in enumerate(source.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if match and not any(match.group(1).startswith(a) for a in allowed):
                found.append(f"{path}:{number}: may not include {match.group(1)}")
    return found


def main():
    root = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT
    found = violations(root)
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) break the layer rules (README.md, Architecture)")
        return 1
    print("include rules hold")
    return 0


if __name__ == "__main__":
    sys.exit(main())
