#!/usr/bin/env python3
"""The program's version is written once, in project() of the top
CMakeLists.txt: no other file of the source tree holds it.

Usage: version_literal_test.py SOURCE_ROOT
"""
import os
import pathlib
import re
import sys

SKIPPED = {".git", "build", "node_modules"}


def main() -> int:
    root = pathlib.Path(sys.argv[1])
    top = root / "CMakeLists.txt"
    found = re.search(r"project\(Kestrel VERSION ([0-9.]+)", top.read_text(encoding="utf-8"))
    if not found:
        print("project() names no version")
        return 1
    literal = re.compile(rb"(?<![0-9.])" + re.escape(found.group(1).encode()) + rb"(?![0-9])")
    holders = []
    for folder, folders, files in os.walk(root):
        folders[:] = [name for name in folders if name not in SKIPPED and not name.startswith("build")]
        for name in files:
            path = pathlib.Path(folder) / name
            if path == top or path.is_symlink():
                continue
            if literal.search(path.read_bytes()):
                holders.append(str(path.relative_to(root)))
    for holder in holders:
        print(f"{holder} holds the version {found.group(1)}; take it from kestrel_version.h or PROJECT_VERSION")
    return 1 if holders else 0


if __name__ == "__main__":
    sys.exit(main())
