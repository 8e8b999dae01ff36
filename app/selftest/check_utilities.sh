#!/usr/bin/env bash
# The document-utility steps' files as other programs read them:
#   check_utilities.sh REPORT OUT
# prints one line a disagreement: images.pdf not an A4 portrait page and
# an A4 landscape one; nup4.pdf, booklet.pdf or resized_a4.pdf not of the
# page counts work.pdf's N asks (⌈N/4⌉, ⌈N/4⌉ × 2, N on A4 ±1 pt);
# clean.pdf with a title, an author or an attached file; 21_qr.png not the
# fixed test address; tables.xlsx or slides.pptx not a sound zip;
# comments.csv without its heading or with other than the exported rows;
# any of those PDFs failing qpdf's check. A file is read only when the
# report shows its step ran.
set -uo pipefail
report="$1"; out="$2"
ran() { grep -qE "^\[(PASS|FAIL)\] $1" "$report"; }
pages() { qpdf --show-npages "$1" 2>/dev/null; }
sizes() { pdfinfo -f 1 -l "$2" "$1" 2>/dev/null | sed -n 's/^Page *[0-9]* size: *\([0-9.]*\) x \([0-9.]*\).*/\1 \2/p'; }
sound() { qpdf --check "$1" >/dev/null 2>&1 || echo "$(basename "$1") fails qpdf --check"; }
n="$(pages "$out/work.pdf")"
sheets=$(( (${n:-0} + 3) / 4 ))

if ran 'images to A4 PDF'; then
  got="$(sizes "$out/images.pdf" 2 | tr '\n' ' ')"
  [ "$got" = "595.28 841.89 841.89 595.28 " ] || echo "images.pdf pages are '${got}', not A4 portrait then landscape"
  sound "$out/images.pdf"
fi
if ran '4-up sheets'; then
  [ "$(pages "$out/nup4.pdf")" = "$sheets" ] || echo "nup4.pdf has '$(pages "$out/nup4.pdf")' pages, not ${sheets}"
  sound "$out/nup4.pdf"
fi
if ran 'export comments'; then
  rows="$(sed -n 's/^\[PASS\] export comments (\([0-9]*\), .*/\1/p' "$report" | tail -n 1)"
  python3 - "$out/comments.csv" "${rows:-0}" <<'PY' || echo "comments.csv is not the heading and ${rows:-0} rows"
import csv, sys
with open(sys.argv[1], encoding="utf-8-sig", newline="") as f:
    table = list(csv.reader(f))
sys.exit(0 if table and ",".join(table[0]).startswith("쪽,종류") and len(table) - 1 == int(sys.argv[2]) else 1)
PY
fi
if ran 'booklet sheets'; then
  [ "$(pages "$out/booklet.pdf")" = "$((sheets * 2))" ] ||
    echo "booklet.pdf has '$(pages "$out/booklet.pdf")' pages, not $((sheets * 2))"
  sound "$out/booklet.pdf"
fi
if ran 'resize to A4'; then
  [ "$(pages "$out/resized_a4.pdf")" = "$n" ] || echo "resized_a4.pdf has '$(pages "$out/resized_a4.pdf")' pages, not ${n}"
  sizes "$out/resized_a4.pdf" "${n:-1}" | awk '
    function near(a, b) { return a - b <= 1 && b - a <= 1 }
    !((near($1, 595.28) && near($2, 841.89)) || (near($1, 841.89) && near($2, 595.28))) { bad = bad " " NR ":" $1 "x" $2 }
    END { if (bad != "") print "resized_a4.pdf pages not A4:" bad }'
  sound "$out/resized_a4.pdf"
fi
if ran 'sanitize'; then
  info="$(pdfinfo "$out/clean.pdf" 2>/dev/null)"
  printf '%s\n' "$info" | grep -qE '^(Title|Author):' && echo "clean.pdf keeps a title or an author"
  files="$(pdfdetach -list "$out/clean.pdf" 2>/dev/null | sed -n 's/^\([0-9]*\) embedded files.*/\1/p')"
  [ "$files" = 0 ] || echo "clean.pdf lists '${files}' attached files, not 0"
  sound "$out/clean.pdf"
fi
if ran 'QR code'; then
  qr="$(zbarimg -q "$out/21_qr.png" 2>/dev/null)"
  [ "$qr" = "QR-Code:https://kestrel.test/" ] || echo "21_qr.png reads '${qr}'"
fi
if ran 'tables to Excel'; then
  python3 -m zipfile -t "$out/tables.xlsx" >/dev/null 2>&1 || echo "tables.xlsx fails python3 -m zipfile -t"
fi
# The slide export the last step starts is read here only: no later step
# checks it yet.
if ran 'personal data found'; then
  python3 -m zipfile -t "$out/slides.pptx" >/dev/null 2>&1 || echo "slides.pptx fails python3 -m zipfile -t"
fi
exit 0
