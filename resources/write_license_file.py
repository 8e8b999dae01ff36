#!/usr/bin/env python3
"""Writes the LICENSE file that comes with the program, beside Kestrel.

First Kestrel's own terms, then for every row of the component list its name,
its licence and the licence's full text. A linked or loaded library's text is
the Debian copyright file of the package that holds the library file the
program resolves, followed by the common licence text it refers to; a bundled
component's is the text the asset step writes into the build tree. Where a
text cannot be found (another distribution, a package without its doc folder),
the section says where the text is normally found, and writing goes on.

Usage: write_license_file.py --components TSV --terms TXT --maker NAME
       --assets ASSETS_RESOURCES_DIR --out LICENSE BINARY...
"""
import argparse
import fnmatch
import pathlib
import re
import subprocess
import sys

RULE = "=" * 72
# Said in a section whose text could not be found; the test looks for it.
MISSING = "is normally found in"


def components(path: pathlib.Path) -> list[list[str]]:
    """The rows of the component list: name, licence, how, what stands for it."""
    rows = []
    for line in path.read_text(encoding="utf-8").splitlines():
        if line and not line.startswith("#"):
            fields = line.split("\t")
            if len(fields) != 4 or fields[2] not in ("linked", "loaded", "bundled"):
                raise ValueError(f"malformed row: {line!r}")
            rows.append(fields)
    return rows


def needed(binary: str) -> set[str]:
    out = subprocess.run(["readelf", "-d", binary], capture_output=True, text=True, check=True).stdout
    return set(re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", out))


def stem(soname: str) -> str:
    return soname.split(".so")[0]


def names(pattern: str, library_stem: str) -> bool:
    """Whether a row's pattern stands for a library: "libQt6" covers every Qt module."""
    return fnmatch.fnmatchcase(library_stem, pattern + "*" if pattern.endswith("Qt6") else pattern)


def run(command: list[str]) -> str:
    try:
        return subprocess.run(command, capture_output=True, text=True).stdout
    except OSError:
        return ""


def resolved(binaries: list[str]) -> dict[str, str]:
    """Library name to the file the loader takes: the binaries' own view first,
    then the loader cache (which is also what a library opened by name finds)."""
    paths = {}
    for binary in binaries:
        for name, path in re.findall(r"^\s*(\S+) => (/\S+)", run(["ldd", binary]), re.MULTILINE):
            paths.setdefault(name, path)
    for name, path in re.findall(r"^\s*(\S+) \(.*\) => (/\S+)", run(["ldconfig", "-p"]), re.MULTILINE):
        paths.setdefault(name, path)
    return paths


def package_of(path: str) -> str | None:
    # The package database holds the path as the package ships it, which may
    # be either side of a merged /usr or of the soname link.
    real = pathlib.Path(path).resolve()
    for candidate in dict.fromkeys([path, str(pathlib.Path(path).parent / real.name), str(real)]):
        found = re.match(r"([^\s:,]+)(:[^\s:]+)?: ", run(["dpkg-query", "-S", candidate]))
        if found:
            return found.group(1)
    return None


def common_licence(licence: str, copyright_text: str, common: pathlib.Path) -> tuple[str, str] | None:
    """The full text of the component's licence when the copyright file only points at it."""
    for name in dict.fromkeys([licence, licence.removesuffix(".0")]):
        if re.search(r"common-licenses/%s\b" % re.escape(name), copyright_text) and (common / name).is_file():
            return str(common / name), (common / name).read_text(encoding="utf-8", errors="replace")
    return None


def library_text(licence: str, libraries: list[str], paths: dict[str, str], doc: pathlib.Path,
                 common: pathlib.Path) -> tuple[str, bool]:
    """The section body for a library component and whether it holds the text."""
    packages = list(dict.fromkeys(filter(None, (package_of(paths[name]) for name in libraries if name in paths))))
    texts: dict[str, list[str]] = {}
    for package in packages:
        copyright_file = doc / package / "copyright"
        if copyright_file.is_file():
            texts.setdefault(copyright_file.read_text(encoding="utf-8", errors="replace"), []).append(package)
    if not texts:
        where = (", ".join(str(doc / package / "copyright") for package in packages) if packages else
                 "the copyright file of the package that provides " + ", ".join(libraries or ["it"]))
        return f"The full text of {licence} {MISSING} {where}.\n", False
    parts, appended = [], set()
    for text, holders in texts.items():
        parts.append(f"From {doc / holders[0] / 'copyright'}"
                     + (f" (the same for {', '.join(holders[1:])})" if holders[1:] else "") + ":\n\n" + text)
        full = common_licence(licence, text, common)
        if full and full[0] not in appended:
            appended.add(full[0])
            parts.append(f"The full text of {licence}, from {full[0]}:\n\n{full[1]}")
    return "\n".join(part.rstrip("\n") + "\n" for part in parts), True


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--components", required=True, type=pathlib.Path)
    parser.add_argument("--terms", required=True, type=pathlib.Path, help="Kestrel's own terms")
    parser.add_argument("--maker", required=True)
    parser.add_argument("--assets", required=True, type=pathlib.Path, help="the build tree's resources/")
    parser.add_argument("--out", required=True, type=pathlib.Path)
    parser.add_argument("--doc", default=pathlib.Path("/usr/share/doc"), type=pathlib.Path)
    parser.add_argument("--common-licenses", default=pathlib.Path("/usr/share/common-licenses"), type=pathlib.Path)
    parser.add_argument("binaries", nargs="+", help="the program and the libraries it is built from")
    args = parser.parse_args()

    sonames = set().union(*(needed(binary) for binary in args.binaries))
    binary_bytes = b"".join(pathlib.Path(binary).read_bytes() for binary in args.binaries)
    paths = resolved(args.binaries)
    sections = [args.terms.read_text(encoding="utf-8").replace("@KESTREL_MAKER_NAME@", args.maker).rstrip("\n") + "\n"]
    for name, licence, how, what in components(args.components):
        if how == "bundled":
            source = args.assets / what
            found = source.is_file()
            body = source.read_text(encoding="utf-8") if found else f"The full text of {licence} {MISSING} {source}.\n"
        else:
            if how == "linked":
                libraries = sorted(soname for soname in sonames if any(names(p, stem(soname)) for p in what.split()))
            else:
                libraries = sorted({match.decode() for match in re.findall(re.escape(what.encode()) + rb"\.so\.[0-9]+",
                                                                            binary_bytes)})
            body, found = library_text(licence, libraries, paths, args.doc, args.common_licenses)
        if not found:
            print(f"LICENSE: no licence text found for {name}; the file says where it is normally found")
        sections.append(f"{RULE}\n{name} ({licence})\n{RULE}\n\n{body.rstrip(chr(10))}\n")
    data = "\n\n".join(sections).encode("utf-8")
    if not args.out.exists() or args.out.read_bytes() != data:
        args.out.write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
