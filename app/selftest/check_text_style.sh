#!/usr/bin/env bash
# The text-styling group's lines and its saved copy as other programs read it:
#   check_text_style.sh REPORT OUT
# prints one line a disagreement: not all 41 of the group's checks passed;
# the words not read back in the swatch's #16a34a, or the changed words not
# at 12 pt in #16181d at x 90.0; OUT/text-style-after.pdf missing, or its
# text (pdftotext) not holding "가나다" once, "ABC!?" and "원래 있던 줄입니다",
# or holding "첫째" or "둘째"; its spans (mutool draw -F stext) without
# "가나다 ABC!?" at 12 and the restyled line at 20 within 3 of #f59e0b in
# each channel; its annotations (qpdf --json) not one /FreeText reading
# "상자 글" whose /DA sets size 10. A run that did not reach the group is
# not read.
set -uo pipefail
report="$1"; out="$2"
grep -qF '] text style: blank document' "$report" 2>/dev/null || exit 0

passed="$(grep -c '^\[PASS\] text style: ' "$report")"
[ "$passed" -eq 41 ] || echo "$passed text style checks passed, not 41"
grep -qF '[PASS] text style: written in the colour picked (#16a34a vs ' "$report" ||
  echo "words not read back in #16a34a"
grep -qxF '[PASS] text style: new size and colour on the same spot (12 pt, #16181d, x 90.0)' "$report" ||
  echo "changed words not at 12 pt, #16181d, x 90.0"

copy="$out/text-style-after.pdf"
[ -f "$copy" ] || { echo "text-style-after.pdf missing"; exit 0; }

text="$(pdftotext "$copy" - 2>/dev/null)"
count="$(grep -o '가나다' <<<"$text" | wc -l)"
[ "$count" -eq 1 ] || echo "text-style-after.pdf holds 가나다 $count times, not once"
for wanted in 'ABC!?' '원래 있던 줄입니다'; do
  grep -qF "$wanted" <<<"$text" || echo "text-style-after.pdf lacks '$wanted'"
done
for gone in '첫째' '둘째'; do
  grep -qF "$gone" <<<"$text" && echo "text-style-after.pdf still holds '$gone'"
done

# Each span of the structured text: its words, size and its characters'
# colours.
mutool draw -q -F stext -o - "$copy" 2>/dev/null | python3 -c '
import sys
import xml.etree.ElementTree as ET
try:
    spans = [("".join(c.get("c", "") for c in f.iter("char")).strip(), float(f.get("size", "0")),
              [c.get("color", "") for c in f.iter("char")]) for f in ET.parse(sys.stdin).iter("font")]
except (ET.ParseError, ValueError) as error:
    sys.exit(print(f"mutool stext unreadable ({error})"))
def near(colour, want="#f59e0b"):
    return len(colour) == 7 and all(abs(int(colour[i:i + 2], 16) - int(want[i:i + 2], 16)) <= 3 for i in (1, 3, 5))
words = [size for text, size, _ in spans if text == "가나다 ABC!?"]
if words != [12]:
    print(f"mutool: 가나다 ABC!? at sizes {words}, not [12]")
line = [(size, colours) for text, size, colours in spans if "원래 있던 줄입니다" in text]
if not line or line[0][0] != 20 or not all(near(c) for c in line[0][1]):
    print("mutool: the restyled line " + (f"at {line[0][0]:g} in {sorted(set(line[0][1]))}" if line else "missing")
          + ", not 20 in #f59e0b")
'

# The annotations of the file: every /FreeText with its words and the size
# its /DA sets.
qpdf --json "$copy" 2>/dev/null | python3 -c '
import json, re, sys
try:
    objects = json.load(sys.stdin)["qpdf"][1]
except (ValueError, KeyError, IndexError, TypeError) as error:
    sys.exit(print(f"qpdf --json unreadable ({error})"))
def text(value):
    return value[2:] if isinstance(value, str) and value[:2] in ("u:", "b:") else str(value)
boxes = []
for entry in objects.values():
    value = entry.get("value") if isinstance(entry, dict) else None
    if isinstance(value, dict) and value.get("/Subtype") == "/FreeText":
        size = re.search(r"([0-9.]+)\s+Tf", text(value.get("/DA", "")))
        boxes.append((text(value.get("/Contents", "")), float(size.group(1)) if size else None))
if boxes != [("상자 글", 10.0)]:
    print(f"qpdf: the text boxes are {boxes}, not one reading 상자 글 at 10")
'
exit 0
