#!/usr/bin/env python3
"""Every interface text has its English, Japanese and Chinese translation:
lupdate, run over the program's sources into copies of the committed
translation files, finds no new or unfinished string.

Usage: translations_finished_test.py LUPDATE SOURCE_ROOT
"""
import pathlib
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

LANGUAGES = ("en", "ja", "zh_CN")


def sources(root: pathlib.Path) -> list[str]:
    """The program's C++ and QML files, tests left out."""
    found = []
    for folder in ("app", "qml"):
        for path in sorted((root / folder).rglob("*")):
            if "tests" in path.relative_to(root).parts:
                continue
            if path.suffix in (".cpp", ".h", ".qml", ".js"):
                found.append(str(path))
    return found


def unfinished(ts_file: pathlib.Path) -> list[str]:
    problems = []
    for context in ElementTree.parse(ts_file).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            translation = message.find("translation")
            kind = translation.get("type") if translation is not None else "unfinished"
            if kind in ("vanished", "obsolete"):
                continue
            if kind == "unfinished" or not (translation.text or message.find("translation/numerusform") is not None):
                problems.append(f"{name}: {message.findtext('source')!r}")
    return problems


def main() -> int:
    lupdate, root = sys.argv[1], pathlib.Path(sys.argv[2])
    files = sources(root)
    failures = []
    with tempfile.TemporaryDirectory() as temp:
        copies = []
        for language in LANGUAGES:
            committed = root / "resources" / "i18n" / f"kestrel_{language}.ts"
            copies.append(pathlib.Path(temp) / committed.name)
            shutil.copyfile(committed, copies[-1])
        run = subprocess.run([lupdate, "-silent", "-locations", "none", *files, "-ts", *map(str, copies)],
                             capture_output=True, text=True)
        if run.returncode != 0:
            failures.append(f"lupdate failed: {run.stderr.strip()}")
        else:
            for copy in copies:
                failures += [f"{copy.name}: {problem}" for problem in unfinished(copy)]
    for failure in failures:
        print(failure)
    if not failures:
        print(f"{len(files)} sources, every text translated into {', '.join(LANGUAGES)}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
