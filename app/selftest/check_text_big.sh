#!/usr/bin/env bash
# The large-text steps' lines and files as other programs read them:
#   check_text_big.sh REPORT OUT
# prints one line a disagreement, once the group ran (its blank document's
# line is in the report): a check of the group with no "[PASS]" line; the
# 36 and 48 pt sizes at 200% zoom not shown at 96 and 128 pixels; the
# handle's move (dy) 3 or more units from 22.5; tb_page.png not 1488x1050
# (identify); and, once the copy's save passed, text-big-after.pdf without
# "큰 글자 Big" at 48 pt (mutool's text) or without the text boxes "상자 안 글"
# at size 36 and "크기 조절 상자" wider than 147 units (qpdf --json).
set -uo pipefail
report="$1"; out="$2"
grep -qF '] text big: blank document' "$report" || exit 0

while IFS= read -r label; do
  grep -qF "[PASS] text big: $label" "$report" || echo "no [PASS] text big: $label"
done <<'LABELS'
blank document
24 pt shown while typing (
28 pt shown while typing (
36 pt shown while typing (
48 pt shown while typing (
font list open
font picked while typing (
size with the words selected (
written at 20 pt (
double click opens the words (zoom 200%)
28 pt at 200% zoom (
36 pt at 200% zoom (px 96, want 96.0,
48 pt at 200% zoom (px 128, want 128.0,
written at 48 pt (
text box selected
text box at 36 pt grows to show it (
selected text box takes another font (
text box tall enough for its lines (
box hugs the words (
a click beside the box puts it in and starts new words there
move handle
words moved by the handle before going in (
text box corner while typing
text box made the size it was dragged to (
saved
LABELS

dy="$(sed -n 's/^\[PASS\] text big: words moved by the handle before going in (dy \([-0-9.]*\) pt, want 22\.5)$/\1/p' \
  "$report" | tail -n 1)"
if [ -z "$dy" ]; then
  echo "no handle move with want 22.5"
elif ! awk -v d="$dy" 'BEGIN { exit !(d - 22.5 < 3 && 22.5 - d < 3) }'; then
  echo "handle moved the words by $dy, not 22.5 within 3"
fi

size="$(identify -format '%wx%h' "$out/tb_page.png" 2>/dev/null)"
[ "$size" = 1488x1050 ] || echo "tb_page.png is ${size:-missing or unreadable}, not 1488x1050"

grep -qxF '[PASS] text big: saved' "$report" || exit 0
copy="$out/text-big-after.pdf"
mutool draw -q -F stext -o - "$copy" 2>/dev/null | python3 -c '
import sys, xml.etree.ElementTree as ET
try:
    root = ET.parse(sys.stdin).getroot()
except ET.ParseError:
    root = ET.Element("none")
found = any(font.get("size") == "48" and "큰 글자 Big" in "".join(c.get("c", "") for c in font.iter("char"))
            for font in root.iter("font"))
if not found:
    print("text-big-after.pdf: no \"큰 글자 Big\" at 48 pt (mutool)")
'
qpdf --json "$copy" 2>/dev/null | python3 -c '
import json, re, sys
try:
    data = json.load(sys.stdin)
except ValueError:
    print("text-big-after.pdf: qpdf --json cannot read it")
    sys.exit()
objects = data["qpdf"][1]
def value(ref):
    return objects.get("obj:" + ref, {}).get("value", {})
boxes = {}
for page in data["pages"]:
    annots = value(page["object"]).get("/Annots", [])
    if isinstance(annots, str):
        annots = value(annots)
    for ref in annots:
        annot = value(ref) if isinstance(ref, str) else ref
        if annot.get("/Subtype") == "/FreeText":
            boxes[annot.get("/Contents", "")] = annot
first = boxes.get("u:상자 안 글")
size = re.search(r"([0-9.]+) +Tf", first.get("/DA", "")) if first else None
if not size or float(size.group(1)) != 36:
    print("text-big-after.pdf: no text box \"상자 안 글\" whose /DA sets size 36 (qpdf)")
sized = boxes.get("u:크기 조절 상자")
rect = sized.get("/Rect", []) if sized else []
width = abs(float(rect[2]) - float(rect[0])) if len(rect) == 4 else 0
if width <= 147:
    print("text-big-after.pdf: text box \"크기 조절 상자\" %.1f units wide, not over 147 (qpdf)" % width)
'
exit 0
