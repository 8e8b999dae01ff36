#!/usr/bin/env python3
"""The about dialog's component list names what the build is made with:
every library that Kestrel and the engine are linked to (readelf -d NEEDED,
beyond the C and C++ runtime and the build's own) has a row, every linked
row is NEEDED, a loaded row's library is named by the engine, and a bundled
row's licence text is written into the build tree.

Usage: components_linked_test.py COMPONENTS_TSV KESTREL ENGINE_LIBRARY ASSETS_RESOURCES_DIR
"""
import fnmatch
import pathlib
import re
import subprocess
import sys

# The C and C++ runtime, the sanitizers' runtime and the build's own libraries.
RUNTIME = ("libc", "libm", "libstdc++", "libgcc_s", "libasan", "libubsan", "libtsan", "libdl", "libpthread",
           "librt", "ld-linux-x86-64", "libkxengine")


def needed(binary: str) -> set[str]:
    out = subprocess.run(["readelf", "-d", binary], capture_output=True, text=True, check=True).stdout
    return set(re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", out))


def stem(soname: str) -> str:
    return soname.split(".so")[0]


def main() -> int:
    components, kestrel, engine, assets = sys.argv[1], sys.argv[2], sys.argv[3], pathlib.Path(sys.argv[4])
    rows = []
    for line in pathlib.Path(components).read_text(encoding="utf-8").splitlines():
        if line and not line.startswith("#"):
            fields = line.split("\t")
            if len(fields) != 4 or fields[2] not in ("linked", "loaded", "bundled"):
                print(f"malformed row: {line!r}")
                return 1
            rows.append(fields)
    stems = {stem(name) for name in needed(kestrel) | needed(engine)} - set(RUNTIME)
    engine_bytes = pathlib.Path(engine).read_bytes()
    failures = []
    linked = [(row[0], row[3].split()) for row in rows if row[2] == "linked"]
    for library in sorted(stems):
        if not any(fnmatch.fnmatchcase(library, pattern + "*" if pattern.endswith("Qt6") else pattern)
                   for _, patterns in linked for pattern in patterns):
            failures.append(f"{library} is linked but no component names it")
    for name, how, what in ((row[0], row[2], row[3]) for row in rows):
        if how == "linked":
            if not any(fnmatch.fnmatchcase(library, pattern + "*" if pattern.endswith("Qt6") else pattern)
                       for pattern in what.split() for library in stems):
                failures.append(f"{name} is listed as linked, but nothing of {what} is NEEDED")
        elif how == "loaded":
            if (what + ".so").encode() not in engine_bytes:
                failures.append(f"{name} is listed as loaded, but the engine never names {what}.so")
        elif not (assets / what).is_file():
            failures.append(f"{name}'s licence text {what} is not in the build tree")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
