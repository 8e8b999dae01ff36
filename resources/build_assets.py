#!/usr/bin/env python3
"""Writes the program's icons and interface fonts into the build tree.

Icons come from the pinned icon set, restyled so that every consumer can tint
them with one colour: most stroke in black at width 1.75, a few keep the current
colour at width 2, and "star-filled" is "star" filled. The four interface weights
of the pinned typeface and both licences are copied beside them, and the regular
and bold TrueType faces that new text in documents is embedded with (TrueType
outlines, which saving can cut down to the glyphs used). Files whose
bytes would not change are left alone, so a rebuild recompiles nothing.
"""
import argparse
import pathlib
import re
import sys

# Icons drawn in the current colour at the set's own width (media controls).
KEEP_CURRENT_COLOUR = {"audio-lines", "download", "pause", "play", "skip-back", "skip-forward"}
FILLED = {"star-filled": "star"}
FONT_WEIGHTS = ["Regular", "Medium", "SemiBold", "Bold"]
EMBED_WEIGHTS = ["Regular", "Bold"]


def write_if_changed(path: pathlib.Path, data: bytes) -> None:
    if path.exists() and path.read_bytes() == data:
        return
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)


def set_attribute(svg_tag: str, name: str, value: str) -> str:
    pattern = re.compile(r'(\s)%s="[^"]*"' % re.escape(name))
    if pattern.search(svg_tag):
        return pattern.sub(r'\g<1>%s="%s"' % (name, value), svg_tag, count=1)
    return svg_tag.replace("<svg", '<svg %s="%s"' % (name, value), 1)


def restyle(source: str, stroke: str, width: str, fill: str) -> str:
    start = source.index("<svg")
    end = source.index(">", start) + 1
    tag = source[start:end]
    for name, value in (("stroke", stroke), ("stroke-width", width), ("fill", fill)):
        tag = set_attribute(tag, name, value)
    return source[:start] + tag + source[end:]


def icon_text(name: str, icon_dir: pathlib.Path) -> str:
    source = (icon_dir / (FILLED.get(name, name) + ".svg")).read_text(encoding="utf-8")
    if name in KEEP_CURRENT_COLOUR:
        return restyle(source, "currentColor", "2", "none")
    return restyle(source, "#000000", "1.75", "#000000" if name in FILLED else "none")


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--packages", required=True, type=pathlib.Path, help="node_modules folder")
    parser.add_argument("--names", required=True, type=pathlib.Path, help="icon name list")
    parser.add_argument("--out", required=True, type=pathlib.Path, help="folder that receives resources/")
    args = parser.parse_args()

    icon_set = args.packages / "lucide-static"
    typeface = args.packages / "pretendard"
    icons_out = args.out / "resources" / "icons"
    fonts_out = args.out / "resources" / "fonts"

    names = [line.strip() for line in args.names.read_text().splitlines() if line.strip()]
    for name in names:
        write_if_changed(icons_out / (name + ".svg"), icon_text(name, icon_set / "icons").encode("utf-8"))
    write_if_changed(icons_out / "LICENSE-ISC.txt", (icon_set / "LICENSE").read_bytes())

    for weight in FONT_WEIGHTS:
        font = "Pretendard-%s.otf" % weight
        write_if_changed(fonts_out / font, (typeface / "dist" / "public" / "static" / font).read_bytes())
    for weight in EMBED_WEIGHTS:
        font = "Pretendard-%s.ttf" % weight
        source = typeface / "dist" / "public" / "static" / "alternative" / font
        write_if_changed(fonts_out / "embed" / font, source.read_bytes())
    write_if_changed(fonts_out / "LICENSE-OFL.txt", (typeface / "dist" / "LICENSE.txt").read_bytes())
    return 0


if __name__ == "__main__":
    sys.exit(main())
