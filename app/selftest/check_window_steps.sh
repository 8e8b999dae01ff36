#!/usr/bin/env bash
# The files of the window, capture and print-copy steps:
#   check_window_steps.sh REPORT DOC OUT
# prints one line a disagreement, each part once its step ran:
# - "F11: full screen covers the monitor": 19_full_screen.png is the whole
#   screen, 1920x1200;
# - "print copy: ...": outlined.pdf has no fonts and no text, and DOC's pages;
# - "extracted page keeps its comments (h of t)": extract-p1.pdf is one page
#   holding t annotations other than pop-ups (qpdf --json).
set -uo pipefail
report="$1"; doc="$2"; out="$3"
ran() { grep -qE "^\[(PASS|FAIL)\] $1" "$report"; }

if ran 'F11: full screen covers the monitor$'; then
  size="$(identify -format '%wx%h' "$out/19_full_screen.png" 2>/dev/null)"
  [ "$size" = 1920x1200 ] || echo "19_full_screen.png is ${size:-missing or unreadable}, not 1920x1200"
fi

if ran 'print copy: '; then
  copy="$out/outlined.pdf"
  fonts="$(pdffonts "$copy" 2>/dev/null | tail -n +3 | wc -l)"
  chars="$(pdftotext "$copy" - 2>/dev/null | tr -d '[:space:]' | wc -c)"
  pages="$(qpdf --show-npages "$copy" 2>/dev/null)"; want="$(qpdf --show-npages "$doc" 2>/dev/null)"
  if ! pdfinfo "$copy" >/dev/null 2>&1; then
    echo "outlined.pdf is missing or unreadable"
  else
    [ "$fonts" -eq 0 ] || echo "outlined.pdf lists $fonts fonts"
    [ "$chars" -eq 0 ] || echo "outlined.pdf holds $chars characters of text"
    [ "$pages" = "$want" ] || echo "outlined.pdf has ${pages:-no} pages, the document $want"
  fi
fi

t="$(sed -n 's/^\[\(PASS\|FAIL\)\] extracted page keeps its comments ([-0-9]* of \([0-9]*\))$/\2/p' "$report" | tail -n 1)"
if [ -n "$t" ]; then
  found="$(qpdf --json "$out/extract-p1.pdf" 2>/dev/null | python3 -c '
import json, sys
data = json.load(sys.stdin)
objects = data["qpdf"][1]
def value(ref):
    return objects.get("obj:" + ref, {}).get("value", {})
pages = data["pages"]
annots = value(pages[0]["object"]).get("/Annots", []) if pages else []
if isinstance(annots, str):
    annots = value(annots)
print(len(pages), sum(1 for a in annots if value(a).get("/Subtype") != "/Popup"))
' 2>/dev/null)"
  read -r pages annots <<<"${found:-? ?}"
  [ "$pages $annots" = "1 $t" ] ||
    echo "extract-p1.pdf has $pages pages and $annots annotations besides pop-ups, not 1 page and $t"
fi
exit 0
