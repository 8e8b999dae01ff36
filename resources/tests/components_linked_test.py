#!/usr/bin/env python3
"""The about dialog's component list names what the build is made with:
every library that Kestrel and the engine are linked to (readelf -d NEEDED,
beyond the C and C++ runtime and the build's own) has a row, every linked
row is NEEDED, a loaded row's library is named by the engine, and a bundled
row's licence text is written into the build tree. The LICENSE file the
about dialog's notice names lies beside Kestrel, opens with Kestrel's own
terms and holds, for every row in order, a section with that licence's full
text; with no copyright files on a machine it is still written, each section
saying where its text is normally found.

Usage: components_linked_test.py COMPONENTS_TSV KESTREL ENGINE_LIBRARY ASSETS_RESOURCES_DIR LICENSE
"""
import pathlib
import re
import subprocess
import sys
import tempfile

RESOURCES = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(RESOURCES))
from write_license_file import MISSING, RULE, components, names, needed, stem  # noqa: E402

# The C and C++ runtime, the sanitizers' runtime and the build's own libraries.
RUNTIME = ("libc", "libm", "libstdc++", "libgcc_s", "libasan", "libubsan", "libtsan", "libdl", "libpthread",
           "librt", "ld-linux-x86-64", "libkxengine")

# Words that only a licence's own text holds (not a mention of its name), one
# of each inner tuple required.
LICENCE_WORDS = {
    "GPL-3.0": (("GNU GENERAL PUBLIC LICENSE",), ("Version 3, 29 June 2007",)),
    "LGPL-3.0": (("GNU LESSER GENERAL PUBLIC LICENSE",), ("Version 3, 29 June 2007",)),
    "LGPL-2.1": (("GNU LESSER GENERAL PUBLIC LICENSE",), ("Version 2.1, February 1999",)),
    "FTL": (("The FreeType Project LICENSE",),),
    "MIT": (("Permission is hereby granted", "Permission to use, copy, modify"),),
    "Zlib": (("This software is provided 'as-is'",),),
    "libpng-2.0": (("COPYRIGHT NOTICE, DISCLAIMER, and LICENSE",),),
    "BSD-3-Clause": (("Redistribution and use in source and binary forms",),),
    "BSD-2-Clause": (("Redistribution and use in source and binary forms",),),
    "Apache-2.0": (("Apache License",), ("Version 2.0, January 2004",)),
    "OFL-1.1": (("SIL OPEN FONT LICENSE",),),
    "ISC": (("Permission to use, copy, modify, and/or distribute",),),
    "bzip2-1.0.6": (("Redistribution and use in source and binary forms",),
                    ("not claim that you wrote the original software",)),
}
# Kestrel's terms as the about dialog's notice words them, in both languages.
TERMS = ("pass it on unchanged", "그대로 나눠 줄 수 있습니다")


def sections(text: str) -> tuple[str, list[tuple[str, str]]]:
    """The terms before the first section, then each section's title and body."""
    parts = re.split(r"^%s\n(.+)\n%s\n" % (RULE, RULE), text, flags=re.MULTILINE)
    return parts[0], list(zip(parts[1::2], parts[2::2]))


def license_failures(rows: list[list[str]], license_file: pathlib.Path, kestrel: str) -> list[str]:
    if license_file.parent.resolve() != pathlib.Path(kestrel).parent.resolve():
        return [f"{license_file} is not beside {kestrel}"]
    if not license_file.is_file():
        return [f"no LICENSE file beside {kestrel}"]
    terms, found = sections(license_file.read_text(encoding="utf-8"))
    failures = [f"Kestrel's terms lack {words!r}" for words in TERMS if words not in " ".join(terms.split())]
    titles = [f"{name} ({licence})" for name, licence, _, _ in rows]
    if [title for title, _ in found] != titles:
        failures.append(f"LICENSE sections {[title for title, _ in found]} are not the components {titles}")
    for (name, licence, _, _), (_, body) in zip(rows, found):
        if licence not in LICENCE_WORDS:
            failures.append(f"no words known for {name}'s licence {licence}")
        elif MISSING in body:
            failures.append(f"LICENSE holds no text for {name}: {body.strip()}")
        else:
            failures += [f"{name}'s section lacks the {licence} text ({' or '.join(words)})"
                         for words in LICENCE_WORDS[licence] if not any(word in body for word in words)]
    return failures


def fallback_failures(argv: list[str], rows: list[list[str]]) -> list[str]:
    """Without copyright files or assets the file is still written, and says
    for each component which licence it follows and where the text is found."""
    with tempfile.TemporaryDirectory() as empty:
        out = pathlib.Path(empty) / "LICENSE"
        result = subprocess.run([sys.executable, str(RESOURCES / "write_license_file.py"), "--components", argv[1],
                                 "--terms", str(RESOURCES / "licenses" / "terms.txt"), "--maker", "Maker",
                                 "--assets", empty, "--doc", empty, "--common-licenses", empty, "--out", str(out),
                                 argv[2], argv[3]], capture_output=True, text=True)
        if result.returncode != 0 or not out.is_file():
            return [f"the LICENSE writer fails without copyright files: {result.stderr.strip()}"]
        _, found = sections(out.read_text(encoding="utf-8"))
    return [f"without copyright files, {title} says {body.strip()!r}" for (_, licence, _, _), (title, body)
            in zip(rows, found) if not (MISSING in body and licence in body)] + (
        [] if len(found) == len(rows) else ["without copyright files, sections are missing"])


def main() -> int:
    kestrel, engine, assets = sys.argv[2], sys.argv[3], pathlib.Path(sys.argv[4])
    try:
        rows = components(pathlib.Path(sys.argv[1]))
    except ValueError as error:
        print(error)
        return 1
    stems = {stem(name) for name in needed(kestrel) | needed(engine)} - set(RUNTIME)
    engine_bytes = pathlib.Path(engine).read_bytes()
    failures = []
    linked = [(row[0], row[3].split()) for row in rows if row[2] == "linked"]
    for library in sorted(stems):
        if not any(names(pattern, library) for _, patterns in linked for pattern in patterns):
            failures.append(f"{library} is linked but no component names it")
    for name, how, what in ((row[0], row[2], row[3]) for row in rows):
        if how == "linked":
            if not any(names(pattern, library) for pattern in what.split() for library in stems):
                failures.append(f"{name} is listed as linked, but nothing of {what} is NEEDED")
        elif how == "loaded":
            if (what + ".so").encode() not in engine_bytes:
                failures.append(f"{name} is listed as loaded, but the engine never names {what}.so")
        elif not (assets / what).is_file():
            failures.append(f"{name}'s licence text {what} is not in the build tree")
    failures += license_failures(rows, pathlib.Path(sys.argv[5]), kestrel)
    failures += fallback_failures(sys.argv, rows)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
