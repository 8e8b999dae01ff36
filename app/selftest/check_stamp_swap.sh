#!/usr/bin/env bash
# The stamp-swap steps' files as other programs read them:
#   check_stamp_swap.sh REPORT OUT
# prints one line a disagreement: stamp-swap.pdf not of 2 pages (pdfinfo);
# stamp-swap-after.pdf failing qpdf --check, not holding exactly one /Stamp
# on its first page turned by /KestrelRot 31 (qpdf --json), its second page
# not turned by 90 (pdfinfo), a font not embedded as a subset (pdffonts),
# or its stamp drawn with 5 % or less seal red (R > 150, G < 110, B < 110)
# at 144 dpi (pdftoppm); 46b_lines_erased.png not 560x400 (identify). Each
# file only once the report shows the step that writes it.
set -uo pipefail
report="$1"; out="$2"
ran() { grep -qF "] stamp swap: $1" "$report"; }

if ran "blank document"; then
  pages="$(pdfinfo "$out/stamp-swap.pdf" 2>/dev/null | sed -n 's/^Pages: *\([0-9]*\)$/\1/p')"
  [ "$pages" = 2 ] || echo "stamp-swap.pdf has ${pages:-no} pages, not 2"
fi

after="$out/stamp-swap-after.pdf"
if ran "saved"; then
  qpdf --check "$after" >/dev/null 2>&1 || echo "qpdf --check fails on stamp-swap-after.pdf"
  # "COUNT ROT X Y W H" of the first page's stamps, the last one's angle
  # and its box in pixels at 144 dpi from the page's top left.
  found="$(qpdf --json "$after" 2>/dev/null | python3 -c '
import json, sys
data = json.load(sys.stdin)
objects = data["qpdf"][1]
def value(ref):
    return objects.get("obj:" + ref, {}).get("value", {}) if isinstance(ref, str) else ref
page = value(data["pages"][0]["object"]) if data["pages"] else {}
annots = value(page.get("/Annots", []))
stamps = [value(a) for a in annots if value(a).get("/Subtype") == "/Stamp"]
box = [float(v) for v in value(page.get("/MediaBox", [0, 0, 0, 0]))]
if not stamps:
    print(0, "none", 0, 0, 0, 0)
else:
    x0, y0, x1, y1 = [float(v) for v in value(stamps[-1].get("/Rect", [0, 0, 0, 0]))]
    rot = stamps[-1].get("/KestrelRot", "none")
    print(len(stamps), rot, round(2 * (x0 - box[0])), round(2 * (box[3] - y1)), round(2 * (x1 - x0)), round(2 * (y1 - y0)))
' 2>/dev/null)"
  read -r count rot x y w h <<<"${found:-? none 0 0 0 0}"
  [ "$count" = 1 ] || echo "stamp-swap-after.pdf holds ${count} stamps on its first page, not 1"
  python3 -c 'import sys; sys.exit(abs(float(sys.argv[1]) - 31) > 0.05)' "$rot" 2>/dev/null ||
    echo "the stamp of stamp-swap-after.pdf is turned by /KestrelRot $rot, not 31"
  rotation="$(pdfinfo -f 2 -l 2 "$after" 2>/dev/null | sed -n 's/^Page *2 rot: *\([0-9]*\)$/\1/p')"
  [ "$rotation" = 90 ] || echo "the second page of stamp-swap-after.pdf is turned by ${rotation:-nothing}, not 90"
  fonts="$(pdffonts "$after" 2>/dev/null | tail -n +3)"
  if [ -z "$fonts" ]; then
    echo "stamp-swap-after.pdf lists no fonts"
  else
    awk '$(NF-4) != "yes" || $(NF-3) != "yes" { print "font " $1 " of stamp-swap-after.pdf: emb " $(NF-4) ", sub " $(NF-3) }' <<<"$fonts"
  fi
  if [ "$count" = 1 ] && [ "$w" -gt 0 ] && [ "$h" -gt 0 ]; then
    red="$(pdftoppm -f 1 -l 1 -r 144 -x "$x" -y "$y" -W "$w" -H "$h" "$after" 2>/dev/null | python3 -c '
import sys
data = sys.stdin.buffer.read()
fields, at = [], 0
while len(fields) < 4:
    while data[at:at + 1].isspace():
        at += 1
    end = at
    while not data[end:end + 1].isspace():
        end += 1
    fields.append(data[at:end])
    at = end
pixels = data[at + 1:]
w, h = int(fields[1]), int(fields[2])
red = sum(1 for i in range(0, 3 * w * h, 3) if pixels[i] > 150 and pixels[i + 1] < 110 and pixels[i + 2] < 110)
print(red, w * h)
' 2>/dev/null)"
    read -r seal all <<<"${red:-0 0}"
    [ "$all" -gt 0 ] && [ $((seal * 20)) -gt "$all" ] || echo "the stamp of stamp-swap-after.pdf shows $seal seal-red pixels of ${all}"
  fi
fi

if ran "lines carry on through the erased spot"; then
  size="$(identify -format '%wx%h' "$out/46b_lines_erased.png" 2>/dev/null)"
  [ "$size" = 560x400 ] || echo "46b_lines_erased.png is ${size:-missing}, not 560x400"
fi
exit 0
