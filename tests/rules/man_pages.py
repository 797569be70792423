#!/usr/bin/env python3
"""Checks the man pages: mandoc's lint at warning level, or groff's warnings where mandoc is missing.

Exits 1 naming each complaint; 0 with a note when neither tool is installed (ctest shows it as
skipped through SKIP_RETURN_CODE 77).
"""
import pathlib
import shutil
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]


def main():
    pages = sorted(str(p) for p in (ROOT / "man").glob("*.[1-8]"))
    if not pages:
        print("no man pages in man/")
        return 1
    if shutil.which("mandoc"):
        result = subprocess.run(["mandoc", "-T", "lint", "-W", "warning"] + pages,
                                capture_output=True, text=True)
        complaints = (result.stdout + result.stderr).strip()
        failed = result.returncode != 0 or complaints
    elif shutil.which("groff"):
        # groff exits 0 on warnings; anything it says is a complaint.
        result = subprocess.run(["groff", "-ww", "-z", "-man", "-Kutf8"] + pages,
                                capture_output=True, text=True)
        complaints = (result.stdout + result.stderr).strip()
        failed = result.returncode != 0 or complaints
    else:
        print("neither mandoc nor groff is installed (sudo apt-get install mandoc): skipped")
        return 77
    if failed:
        print(complaints)
        return 1
    print("man pages clean:", ", ".join(pathlib.Path(p).name for p in pages))
    return 0


if __name__ == "__main__":
    sys.exit(main())
