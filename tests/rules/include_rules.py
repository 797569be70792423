#!/usr/bin/env python3
"""Checks the layers: every source file may include only headers of the folders below it.

Run from anywhere; exits 1 and names each offending line when a folder includes one it may not.
An optional argument names another tree to check (the test of the checker itself uses one).
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]

# Each folder is a layer; it may include its own headers and those of the folders named here.
# README.md (Architecture) draws this table. A file outside every folder here is not checked.
MAY_INCLUDE = {
    "text": [],
    "screen": ["text"],
    "files": ["text"],
    "lookup": ["files", "text"],
    "editing": ["screen", "files", "text"],
    "menus": ["editing", "screen", "files", "text"],
    "printing": ["editing", "screen", "files", "text"],
    "commands": ["menus", "printing", "editing", "screen", "lookup", "files", "text"],
    "cli": ["lookup", "files", "text"],
    "app": ["commands", "menus", "printing", "editing", "screen", "cli", "lookup", "files", "text"],
    "installer": ["screen", "text"],
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def rule_for(path):
    folder = path.split("/", 1)[0]
    if "/" not in path or folder not in MAY_INCLUDE:
        return None
    return [f"{f}/" for f in [folder] + MAY_INCLUDE[folder]]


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
