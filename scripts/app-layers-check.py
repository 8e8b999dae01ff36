#!/usr/bin/env python3
"""Checks that the program's back ends under app/ include one way, downwards.

  python3 scripts/app-layers-check.py [app folder]   # default: the checkout's app/
  python3 scripts/app-layers-check.py --self-test

Every app/**/*.h and *.cpp is read; each #include "..." that names a file of
app/ (found beside the includer, from app/, or by its bare name, as the build's
include folders find it) is mapped to the folder that holds it. The layers are
LAYERS below, lowest first; folders of one layer are independent of each
other. A file may include its own folder and lower layers only.

Tests (files under a folder's tests/) follow the same rule with their folder's
layer, and may include the tests of their own and lower layers: fixtures and
helpers. The files of app/tests/ are the tests of the whole program (the top
layer), except the helpers in TEST_HELPERS, which sit at the layer given there
so that the tests of that layer and above may use them. Code never includes a
test file.

Every upward include is printed with its file, line and the two layers, and the
run fails. The self-test writes a tiny tree with one upward include of each
kind and checks that each is named, and that a tree without one passes."""
import os
import re
import sys
import tempfile
from pathlib import Path

# Lowest first. Each entry: the layer's name and its folders ("." is app/ itself).
LAYERS = [
    ("base", ["base"]),
    ("pieces", ["fonts", "signing", "writers"]),
    ("document", ["document", "images"]),
    ("families", ["annotations", "attachments", "bookmarks", "export", "forms", "imagetext", "layers", "links",
                  "pages", "recognition", "redaction", "signatures", "stamps", "textedit"]),
    ("models", ["models"]),
    ("editor", ["editor"]),
    ("view", ["view"]),
    ("services", ["ai", "choosers", "components", "desktop", "print", "reader"]),
    ("services' users", ["tools", "window"]),
    ("shell", ["shell"]),
    ("scripted runs", ["selftest"]),
    ("program", [".", "tests"]),
]

# The helpers of app/tests/ any test at or above their layer may include.
TEST_HELPERS = {
    "tests/program_identity.h": "base",
    "tests/reference_pixels.cpp": "base",
    "tests/reference_pixels.h": "base",
    "tests/meta_contract.h": "base",
    "tests/scene_graph.h": "base",
    "tests/screenshot_compare.cpp": "base",
    "tests/screenshot_compare.h": "base",
    "tests/test_paths.cpp": "base",
    "tests/test_paths.h": "base",
    "tests/test_time.h": "base",
    "tests/x11_probe.h": "base",
    "tests/scan_pages_fixture.h": "document",
    "tests/shot_window.h": "shell",
    "tests/shown_main_window.h": "shell",
}

# Includes that still reach across, each with why: a few family tests use
# a second family for the document they need: annotations made or moved as
# the fixtures of the comment export, sheet copies, scans, clean copies and
# personal data, signature listing, grayscale and text tools; a filled form
# copied onto sheets or made gray; a scan turned, pages deleted under the
# outline or copied under image-text edits; a picture's words read by the
# image-text analysis. Listed by file and included name; an entry no
# longer met fails the run, so the list only shrinks.
KNOWN_UPWARD = {
    ("recognition/tests/recognition_ocr_test.cpp", "imagetext/document_image_text.h"),
    ("bookmarks/tests/outline_model_test.cpp", "pages/document_pages.h"),
    ("export/tests/comment_export_test.cpp", "annotations/tests/with_annots.h"),
    ("imagetext/tests/image_text_edits_test.cpp", "pages/document_pages.h"),
    ("pages/tests/sheet_copies_test.cpp", "annotations/tests/with_annots.h"),
    ("pages/tests/sheet_copies_test.cpp", "forms/document_forms.h"),
    ("pages/tests/sheet_copies_test.cpp", "forms/tests/form_widgets.h"),
    ("recognition/tests/recognition_scans_test.cpp", "annotations/tests/with_annots.h"),
    ("recognition/tests/recognition_scans_test.cpp", "pages/document_pages.h"),
    ("redaction/tests/clean_copy_test.cpp", "annotations/tests/with_annots.h"),
    ("redaction/tests/personal_data_test.cpp", "annotations/tests/with_annots.h"),
    ("signatures/tests/signature_listing_test.cpp", "annotations/tests/with_annots.h"),
    ("stamps/tests/stamps_grayscale_test.cpp", "annotations/tests/with_annots.h"),
    ("stamps/tests/stamps_grayscale_test.cpp", "forms/document_forms.h"),
    ("textedit/tests/text_tools_test.cpp", "annotations/tests/with_annots.h"),
}

# An include, or a header moc's output includes for a property's type.
INCLUDE = re.compile(r'^\s*(?:#\s*include\s+|Q_MOC_INCLUDE\(\s*)"([^"]+)"')


def layer_index():
    index = {}
    for rank, (name, folders) in enumerate(LAYERS):
        for folder in folders:
            index[folder] = (rank, name)
    return index


def read_tree(app):
    return sorted(p.relative_to(app).as_posix() for p in app.rglob("*") if p.suffix in (".h", ".cpp") and p.is_file())


def placement(path, index):
    """(folder, rank, layer name, is a test) of an app-relative path, or None when its folder has no layer."""
    parts = path.split("/")
    folder = parts[0] if len(parts) > 1 else "."
    if folder not in index:
        return None
    is_test = folder == "tests" or "tests" in parts[1:-1]
    if path in TEST_HELPERS:
        rank = next(i for i, (name, _) in enumerate(LAYERS) if name == TEST_HELPERS[path])
        return (folder, rank, TEST_HELPERS[path], True)
    rank, name = index[folder]
    return (folder, rank, name, is_test)


def resolve(includer, name, files, by_basename):
    beside = os.path.normpath(os.path.join(os.path.dirname(includer), name))
    if beside in files:
        return beside
    from_app = os.path.normpath(name)
    if from_app in files:
        return from_app
    found = by_basename.get(os.path.basename(name), [])
    if len(found) == 1 and found[0].endswith(from_app):
        return found[0]
    return None


def check(app, known):
    """The messages of every upward include under app not in known, and of every known one no longer met."""
    index = layer_index()
    paths = read_tree(app)
    files = set(paths)
    by_basename = {}
    for path in paths:
        by_basename.setdefault(os.path.basename(path), []).append(path)
    problems = []
    known_met = set()
    for path in paths:
        source = placement(path, index)
        if source is None:
            problems.append(f"app/{path}: its folder has no layer (add it to LAYERS)")
            continue
        folder, rank, name, is_test = source
        for line_number, line in enumerate((app / path).read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = resolve(path, match.group(1), files, by_basename)
            if target is None:
                if len(by_basename.get(os.path.basename(match.group(1)), [])) > 1:
                    problems.append(f"app/{path}:{line_number}: includes {match.group(1)}, a name several folders "
                                    "hold: name its folder")
                continue
            placed = placement(target, index)
            if placed is None:
                continue
            target_folder, target_rank, target_name, target_is_test = placed
            if target_is_test and not is_test:
                problems.append(f"app/{path}:{line_number}: code includes the test file {target}")
                continue
            # A helper stands for its layer: it and its users meet at that layer.
            helper = path in TEST_HELPERS or target in TEST_HELPERS
            if target_rank < rank or (target_rank == rank and (helper or target_folder == folder)):
                continue
            if (path, match.group(1)) in known:
                known_met.add((path, match.group(1)))
                continue
            kind = "test" if is_test else "file"
            reach = "up to" if target_rank > rank else "across to"
            problems.append(f"app/{path}:{line_number}: includes {match.group(1)}: a {kind} of layer {name} "
                            f"({folder}/) reaches {reach} layer {target_name} ({target_folder}/)")
    for path, name in sorted(known - known_met):
        problems.append(f"app/{path}: no longer includes {name}: take it off KNOWN_UPWARD")
    return problems


def write_tree(root, files):
    for path, text in files.items():
        target = root / path
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_text(text)


def self_test():
    clean = {
        "base/setup.h": "#pragma once\n",
        "document/doc.h": '#include "base/setup.h"\n',
        "document/doc.cpp": '#include "doc.h"\n#include <QString>\n#include "doc.moc"\n',
        "view/view.h": '#include "document/doc.h"\n',
        "view/tests/view_test.cpp": '#include "view/view.h"\n#include "tests/test_time.h"\n'
                                    '#include "document/tests/doc_fixture.h"\n',
        "document/tests/doc_fixture.h": '#include "doc.h"\n',
        "shell/controller.h": '#include "view.h"\n',
        "tests/test_time.h": "#pragma once\n",
        "tests/shown_main_window.h": '#include "shell/controller.h"\n',
        "tests/window_test.cpp": '#include "shown_main_window.h"\n#include "shell/controller.h"\n',
        "main.cpp": '#include "shell/controller.h"\n',
    }
    faults = [
        # (file, text, what the message must name[, more files])
        ("document/doc.cpp", '#include "doc.h"\n#include "view/view.h"\n',
         "app/document/doc.cpp:2: includes view/view.h: a file of layer document (document/) reaches up to layer view"),
        ("base/setup.h", '#pragma once\n#include "controller.h"\n',
         "app/base/setup.h:2: includes controller.h: a file of layer base (base/) reaches up to layer shell"),
        ("document/doc.h", '#include "base/setup.h"\n  Q_MOC_INCLUDE("view/view.h")\n',
         "app/document/doc.h:2: includes view/view.h: a file of layer document (document/) reaches up to layer view"),
        ("document/tests/doc_fixture.h", '#include "doc.h"\n#include "view/tests/../view.h"\n',
         "app/document/tests/doc_fixture.h:2: includes view/tests/../view.h: a test of layer document"),
        ("view/tests/view_test.cpp", '#include "tests/shown_main_window.h"\n',
         "app/view/tests/view_test.cpp:1: includes tests/shown_main_window.h: a test of layer view (view/) "
         "reaches up to layer shell"),
        ("view/view.h", '#include "document/tests/doc_fixture.h"\n',
         "app/view/view.h:1: code includes the test file document/tests/doc_fixture.h"),
        ("fonts/face.h", '#include "writers/zip.h"\n',
         "app/fonts/face.h:1: includes writers/zip.h: a file of layer pieces (fonts/) reaches across to layer pieces"),
        ("stray/thing.h", "#pragma once\n", "app/stray/thing.h: its folder has no layer"),
        ("shell/controller.h", '#include "view.h"\n#include "zip.h"\n',
         "app/shell/controller.h:2: includes zip.h, a name several folders hold", {"base/zip.h": "#pragma once\n"}),
    ]
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        app = Path(scratch) / "clean"
        write_tree(app, clean)
        (app / "writers").mkdir()
        (app / "writers/zip.h").write_text("#pragma once\n")
        found = check(app, set())
        if found:
            failures.append(f"the clean tree failed: {found}")
        for number, (path, text, expected, *more) in enumerate(faults):
            app = Path(scratch) / f"fault{number}"
            write_tree(app, {**clean, "writers/zip.h": "#pragma once\n", path: text, **(more[0] if more else {})})
            found = check(app, set())
            if len(found) != 1 or not found[0].startswith(expected):
                failures.append(f"{path}: expected one message starting {expected!r}, got {found}")
        # A known exception passes while it is there and fails once it is gone.
        known = {("document/doc.cpp", "view/view.h")}
        found = check(Path(scratch) / "fault0", known)
        if found:
            failures.append(f"a known exception still failed: {found}")
        found = check(Path(scratch) / "clean", known)
        if found != ["app/document/doc.cpp: no longer includes view/view.h: take it off KNOWN_UPWARD"]:
            failures.append(f"a known exception gone was not named: {found}")
    for failure in failures:
        print(failure)
    print("self-test:", "failed" if failures else f"passed ({len(faults)} faults named, the clean tree passes)")
    return 1 if failures else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    app = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "app"
    problems = check(app, KNOWN_UPWARD)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) against the layers (lowest first): "
              + " <- ".join(f"{name} ({', '.join(folders)})" for name, folders in LAYERS))
        return 1
    print(f"{len(read_tree(app))} files of {app} include downwards only ({len(KNOWN_UPWARD)} known exceptions)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
