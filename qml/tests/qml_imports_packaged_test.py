#!/usr/bin/env python3
"""Every QML module the program imports, and every module those import in
turn, is installed by a package that scripts/packages.txt lists: a fresh
machine then cannot fail where this one passes.

Usage: qml_imports_packaged_test.py QML_DIR PACKAGES_FILE
"""
import pathlib
import re
import subprocess
import sys

OWN_MODULES = {"Kestrel"}
# Loaded by name rather than imported: main chooses the "Basic" controls style.
LOADED_BY_NAME = {"QtQuick.Controls.Basic"}
IMPORT_LINE = re.compile(r"^\s*import\s+([A-Za-z_][\w.]*)", re.MULTILINE)
# "optional import" lines name styles that load only when present: not needed.
QMLDIR_IMPORT = re.compile(r"^\s*(?:import|depends)\s+([A-Za-z_][\w.]*)", re.MULTILINE)


def qml_install_dir() -> pathlib.Path:
    out = subprocess.run(["/usr/lib/qt6/bin/qtpaths6", "--query", "QT_INSTALL_QML"],
                         capture_output=True, text=True, check=True)
    return pathlib.Path(out.stdout.strip())


def owner(path: pathlib.Path) -> str:
    out = subprocess.run(["dpkg", "-S", str(path)], capture_output=True, text=True)
    return out.stdout.split(":")[0].strip() if out.returncode == 0 else ""


def main() -> int:
    qml_dir = pathlib.Path(sys.argv[1])
    listed = {line.split()[0] for line in pathlib.Path(sys.argv[2]).read_text().splitlines()
              if line.strip() and not line.lstrip().startswith("#")}
    install = qml_install_dir()

    pending = set(LOADED_BY_NAME)
    for qml in qml_dir.rglob("*.qml"):
        pending |= set(IMPORT_LINE.findall(qml.read_text(encoding="utf-8")))
    pending -= OWN_MODULES

    seen, failures = set(), []
    while pending:
        module = pending.pop()
        if module in seen:
            continue
        seen.add(module)
        qmldir = install / module.replace(".", "/") / "qmldir"
        if not qmldir.exists():
            failures.append(f"{module}: no {qmldir}")
            continue
        package = owner(qmldir)
        if package not in listed:
            failures.append(f"{module}: {qmldir} comes from '{package}', which packages.txt does not list")
        pending |= set(QMLDIR_IMPORT.findall(qmldir.read_text())) - {"QML"}

    for failure in failures:
        print("FAIL:", failure)
    print("modules:", " ".join(sorted(seen)))
    print(f"{len(seen) - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
