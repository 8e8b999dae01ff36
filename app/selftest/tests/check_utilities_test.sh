#!/usr/bin/env bash
# check_utilities.sh reads the utility steps' files as other programs do: a
# folder of sound files passes, each broken file is named, and files whose
# step left no line in the report are not read.
#   check_utilities_test.sh CHECK_UTILITIES
set -uo pipefail
check="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/kestrel-check-utilities.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# pdf FILE [--title] WxH...: a sound file of blank pages of those sizes,
# with a title in its information dictionary when asked.
pdf() {
  python3 - "$@" <<'PY'
import sys
args = sys.argv[1:]
path, title = args[0], "--title" in args
sizes = [a.split("x") for a in args[1:] if a != "--title"]
objects = ["<< /Type /Catalog /Pages 2 0 R >>",
           "<< /Type /Pages /Kids [%s] /Count %d >>" % (" ".join("%d 0 R" % (4 + i) for i in range(len(sizes))), len(sizes)),
           "<< /Title (secret) >>"]
objects += ["<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %s %s] >>" % (w, h) for w, h in sizes]
out = b"%PDF-1.7\n"
offsets = []
for i, body in enumerate(objects):
    offsets.append(len(out))
    out += b"%d 0 obj\n%s\nendobj\n" % (i + 1, body.encode())
xref = len(out)
out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
out += b"".join(b"%010d 00000 n \n" % o for o in offsets)
info = b" /Info 3 0 R" if title else b""
out += b"trailer\n<< /Size %d /Root 1 0 R%s >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, info, xref)
open(path, "wb").write(out)
PY
}
zipped() { python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1], "w").writestr("x.xml", "<x/>")' "$1"; }

A4=595.28x841.89
A4L=841.89x595.28
lines='[PASS] images to A4 PDF (pages=2)\n[PASS] 4-up sheets (2 of 2)\n[PASS] export comments (2, 2)\n'
lines+='[PASS] booklet sheets 4\n[PASS] resize to A4 (5 pages)\n[PASS] sanitize (title=)\n'
lines+='[PASS] tables to Excel (1 sheets)\n[PASS] personal data found (5: rrn)\n'
# sound OUT: the files as a good run of a five-page work.pdf leaves them.
sound() {
  mkdir -p "$1"
  printf '%b' "$lines" >"$1/report.txt"
  pdf "$1/work.pdf" 200x200 200x200 200x200 200x200 200x200
  pdf "$1/images.pdf" $A4 $A4L
  pdf "$1/nup4.pdf" $A4L $A4L
  pdf "$1/booklet.pdf" $A4L $A4L $A4L $A4L
  pdf "$1/resized_a4.pdf" $A4 $A4 $A4L $A4 595.5x841.5
  pdf "$1/clean.pdf" 200x200
  printf '쪽,종류,내용\n1,메모,"하나, 둘"\n2,메모,셋\n' >"$1/comments.csv"
  zipped "$1/tables.xlsx"
  zipped "$1/slides.pptx"
}

failures=0
# case NAME EXPECTED BREAK: the sound folder, BREAK run in it, then the
# check's lines compared with EXPECTED (a pattern for the whole output).
case_() {
  local name="$1" expected="$2" break="$3" dir="$work/$1"
  sound "$dir"
  (cd "$dir" && eval "$break")
  local got
  got="$(bash "$check" "$dir/report.txt" "$dir")"
  if ! [[ "$got" =~ ^$expected$ ]]; then
    echo "FAIL $name: got '$got', want '$expected'"
    failures=$((failures + 1))
  fi
}

case_ "sound files" "" ":"
case_ "images both portrait" "images.pdf pages are '595.28 841.89 595.28 841.89 ', not A4 portrait then landscape" \
  "pdf images.pdf $A4 $A4"
case_ "4-up copy of one sheet a page" "nup4.pdf has '5' pages, not 2" "cp work.pdf nup4.pdf"
case_ "booklet of one side a sheet" "booklet.pdf has '2' pages, not 4" "pdf booklet.pdf $A4L $A4L"
case_ "resized page off A4" "resized_a4.pdf pages not A4: 3:612x792" "pdf resized_a4.pdf $A4 $A4 612x792 $A4 $A4"
case_ "resized copy short of a page" "resized_a4.pdf has '4' pages, not 5" "pdf resized_a4.pdf $A4 $A4 $A4 $A4"
case_ "clean copy keeping its title" "clean.pdf keeps a title or an author" "pdf clean.pdf --title 200x200"
case_ "comments without their heading" "comments.csv is not the heading and 2 rows" \
  "printf '종류,쪽\n1,2\n3,4\n' >comments.csv"
case_ "comments short of a row" "comments.csv is not the heading and 2 rows" "printf '쪽,종류\n1,2\n' >comments.csv"
case_ "QR picture of nothing" "21_qr.png reads ''" \
  "printf '[PASS] QR code 300x300\n' >>report.txt && cp work.pdf 21_qr.png"
case_ "slides that are no zip" "slides.pptx fails python3 -m zipfile -t" "printf 'no zip' >slides.pptx"
case_ "cut PDF" "images.pdf pages are '', not A4 portrait then landscape.images.pdf fails qpdf --check" \
  "head -c 100 images.pdf >cut && mv cut images.pdf"
# Without the steps' lines nothing is read, whatever the folder holds.
case_ "steps not run" "" "rm images.pdf nup4.pdf booklet.pdf clean.pdf slides.pptx; printf '[PASS] other\n' >report.txt"

[ "$failures" -eq 0 ] && echo "check_utilities: all cases passed"
exit $((failures != 0))
