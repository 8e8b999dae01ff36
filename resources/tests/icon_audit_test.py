#!/usr/bin/env python3
"""Audits the icons the build wrote: each one is a 24x24 drawing of round
lines in the style its consumers expect to tint.

Usage: icon_audit_test.py ICON_DIR NAMES_FILE
"""
import pathlib
import sys
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"
CURRENT_COLOUR = {"audio-lines", "download", "pause", "play", "skip-back", "skip-forward"}


def drawing(root):
    return [ET.tostring(child) for child in root if child.tag.startswith(SVG)]


def main() -> int:
    icon_dir = pathlib.Path(sys.argv[1])
    names = [n.strip() for n in pathlib.Path(sys.argv[2]).read_text().splitlines() if n.strip()]
    roots = {name: ET.parse(icon_dir / (name + ".svg")).getroot() for name in names}
    failures = []

    def check(condition, message):
        if not condition:
            failures.append(message)

    styles = {}
    for name, root in roots.items():
        check(root.tag == SVG + "svg", f"{name}: root is {root.tag}")
        check(root.get("viewBox") == "0 0 24 24", f"{name}: view box {root.get('viewBox')}")
        check(root.get("stroke-linecap") == "round" and root.get("stroke-linejoin") == "round",
              f"{name}: line caps and joins are not round")
        check(len(drawing(root)) > 0, f"{name}: draws nothing")
        style = (root.get("stroke"), root.get("stroke-width"), root.get("fill"))
        styles.setdefault(style, set()).add(name)

    black = styles.get(("#000000", "1.75", "none"), set())
    current = styles.get(("currentColor", "2", "none"), set())
    filled = styles.get(("#000000", "1.75", "#000000"), set())
    check(len(names) == 186, f"{len(names)} names, not 186")
    check(len(black) == 179, f"{len(black)} icons stroke black at 1.75, not 179")
    check(current == CURRENT_COLOUR, f"current-colour icons are {sorted(current)}")
    check(filled == {"star-filled"}, f"filled icons are {sorted(filled)}")
    check(len(styles) == 3, f"other styles: {sorted(k for k in styles if k not in {('#000000', '1.75', 'none'), ('currentColor', '2', 'none'), ('#000000', '1.75', '#000000')})}")
    check(drawing(roots["star-filled"]) == drawing(roots["star"]), "star-filled is not the drawing of star")

    for failure in failures:
        print("FAIL:", failure)
    print(f"icons: {len(names) - len(failures)} passed, {len(failures)} failed" if failures else
          f"icons: {len(names)} audited, 179 black at 1.75, 6 current colour at 2, star-filled filled")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
