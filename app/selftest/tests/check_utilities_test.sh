#!/usr/bin/env bash
# check_utilities.sh reads the utility steps' files as other programs do: a
# folder of sound files passes, each broken file is named, and files whose
# step left no line in the report are not read.
#   check_utilities_test.sh CHECK_UTILITIES
set -uo pipefail
check="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/kestrel-check-utilities.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# pdf FILE [--title] WxH...: blank pages of those sizes, titled when asked.
pdf() {
  python3 - "$@" <<'PY'
import sys
path, *rest = sys.argv[1:]
sizes = [r.split("x") for r in rest if r != "--title"]
kids = " ".join(f"{4 + i} 0 R" for i in range(len(sizes)))
bodies = ["<< /Type /Catalog /Pages 2 0 R >>", f"<< /Type /Pages /Kids [{kids}] /Count {len(sizes)} >>",
          "<< /Title (secret) >>"] + [f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 {w} {h}] >>" for w, h in sizes]
data, at = bytearray(b"%PDF-1.7\n"), []
for number, body in enumerate(bodies, 1):
    at.append(len(data))
    data += f"{number} 0 obj\n{body}\nendobj\n".encode()
table = len(data)
data += f"xref\n0 {len(bodies) + 1}\n0000000000 65535 f \n".encode() + b"".join(b"%010d 00000 n \n" % o for o in at)
info = " /Info 3 0 R" if "--title" in rest else ""
data += f"trailer\n<< /Size {len(bodies) + 1} /Root 1 0 R{info} >>\nstartxref\n{table}\n%%EOF\n".encode()
open(path, "wb").write(bytes(data))
PY
}
zipped() { python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1], "w").writestr("x.xml", "<x/>")' "$1"; }

A4=595.28x841.89
A4L=841.89x595.28
# sound OUT: the files and report lines a good run on a five-page work.pdf
# leaves.
sound() {
  mkdir -p "$1" && cd "$1" || return
  printf '[PASS] %s\n' 'images to A4 PDF (pages=2)' '4-up sheets (2 of 2)' 'export comments (2, 2)' \
    'booklet sheets 4' 'resize to A4 (5 pages)' 'sanitize (title=)' 'tables to Excel (1 sheets)' \
    'personal data found (5: rrn)' >report.txt
  pdf work.pdf 200x200 200x200 200x200 200x200 200x200
  pdf images.pdf $A4 $A4L
  pdf nup4.pdf $A4L $A4L
  pdf booklet.pdf $A4L $A4L $A4L $A4L
  pdf resized_a4.pdf $A4 $A4 $A4L $A4 595.5x841.5
  pdf clean.pdf 200x200
  printf '쪽,종류,내용\n1,메모,"하나, 둘"\n2,메모,셋\n' >comments.csv
  zipped tables.xlsx
  zipped slides.pptx
}

# One case a line: its name, the check's whole output as a pattern, and
# what breaks the sound folder, separated by " | ".
failures=0
while IFS='|' read -r name expected break; do
  name="$(echo $name)"; expected="${expected# }"; expected="${expected% }"
  dir="$work/$name"
  (sound "$dir" && eval "$break")
  got="$(bash "$check" "$dir/report.txt" "$dir")"
  [[ "$got" =~ ^$expected$ ]] || { echo "FAIL $name: got '$got', want '$expected'"; failures=$((failures + 1)); }
done <<'CASES'
sound files | | :
images both portrait | images.pdf pages are '595.28 841.89 595.28 841.89 ', not A4 portrait then landscape | pdf images.pdf $A4 $A4
4-up copy of one sheet a page | nup4.pdf has '5' pages, not 2 | cp work.pdf nup4.pdf
booklet of one side a sheet | booklet.pdf has '2' pages, not 4 | pdf booklet.pdf $A4L $A4L
resized page off A4 | resized_a4.pdf pages not A4: 3:612x792 | pdf resized_a4.pdf $A4 $A4 612x792 $A4 $A4
resized copy short of a page | resized_a4.pdf has '4' pages, not 5 | pdf resized_a4.pdf $A4 $A4 $A4 $A4
clean copy keeping its title | clean.pdf keeps a title or an author | pdf clean.pdf --title 200x200
comments without their heading | comments.csv is not the heading and 2 rows | printf '종류,쪽\n1,2\n3,4\n' >comments.csv
comments short of a row | comments.csv is not the heading and 2 rows | printf '쪽,종류\n1,2\n' >comments.csv
QR picture of nothing | 21_qr.png reads '' | printf '[PASS] QR code 300x300\n' >>report.txt; cp work.pdf 21_qr.png
slides that are no zip | slides.pptx fails python3 -m zipfile -t | printf 'no zip' >slides.pptx
cut PDF | images.pdf pages are '', not A4 portrait then landscape.images.pdf fails qpdf --check | head -c 100 images.pdf >cut; mv cut images.pdf
steps not run | | rm images.pdf nup4.pdf booklet.pdf clean.pdf slides.pptx; printf '[PASS] other\n' >report.txt
CASES

[ "$failures" -eq 0 ] && echo "check_utilities: all cases passed"
exit $((failures != 0))
