#!/usr/bin/env bash
# check_convert.sh reads the conversion files as other programs do: a
# folder of sound files passes, each broken file is named, and files whose
# group left no line in the report are not compared.
#   check_convert_test.sh CHECK_CONVERT
set -uo pipefail
check="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/kestrel-check-convert.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# pdf FILE VERSION PAGES [PART CONFORMANCE]: a sound file of that many
# blank pages, with XMP naming the PDF/A part and conformance when given.
pdf() {
  python3 - "$@" <<'PY'
import sys
path, version, pages = sys.argv[1], sys.argv[2], int(sys.argv[3])
objects = ["<< /Type /Catalog /Pages 2 0 R%s >>" % (" /Metadata 3 0 R" if len(sys.argv) > 4 else ""),
           "<< /Type /Pages /Kids [%s] /Count %d >>" % (" ".join("%d 0 R" % (4 + i) for i in range(pages)), pages)]
xmp = b""
if len(sys.argv) > 4:
    xmp = ('<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">'
           '<rdf:Description rdf:about="" xmlns:pdfaid="http://www.aiim.org/pdfa/ns/id/">'
           '<pdfaid:part>%s</pdfaid:part><pdfaid:conformance>%s</pdfaid:conformance>'
           '</rdf:Description></rdf:RDF></x:xmpmeta>' % (sys.argv[4], sys.argv[5])).encode()
objects.append(b"<< /Type /Metadata /Subtype /XML /Length %d >>\nstream\n" % len(xmp) + xmp + b"\nendstream")
objects += ["<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"] * pages
out = b"%%PDF-%s\n" % version.encode()
offsets = []
for i, body in enumerate(objects):
    offsets.append(len(out))
    out += b"%d 0 obj\n" % (i + 1) + (body if isinstance(body, bytes) else body.encode()) + b"\nendobj\n"
xref = len(out)
out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
out += b"".join(b"%010d 00000 n \n" % o for o in offsets)
out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
open(path, "wb").write(out)
PY
}

lines='[PASS] PDF/A: copy written and passes the checks \n'
lines+='[PASS] inspect: repaired copy is clean (3 pages)\n'
lines+='[PASS] export to Word: 2000 bytes\n[PASS] merge PDF + image: 4 pages\n'
# sound OUT: the files as a good run leaves them.
sound() {
  mkdir -p "$1"
  printf '%b' "$lines" >"$1/report.txt"
  pdf "$1/pdfa.pdf" 1.7 1 2 B
  pdf "$1/repaired.pdf" 1.7 3
  pdf "$1/work.pdf" 1.7 3
  pdf "$1/merged.pdf" 1.7 4
  (cd "$1" && printf 'word' >document.xml && zip -q export.docx document.xml)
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
case_ "PDF/A copy of an older version" "pdfa.pdf: PDF version '1.6', not 1.7" "pdf pdfa.pdf 1.6 1 2 B"
case_ "PDF/A copy claiming another conformance" \
  "pdfa.pdf: pdfaid part '2', conformance 'A', not 2 and B" "pdf pdfa.pdf 1.7 1 2 A"
case_ "PDF/A copy without XMP" "pdfa.pdf: pdfaid part '', conformance '', not 2 and B" "pdf pdfa.pdf 1.7 1"
case_ "repaired copy cut short" "repaired.pdf fails qpdf --check" "head -c 200 repaired.pdf >cut && mv cut repaired.pdf"
case_ "Word file that is no zip" "export.docx fails unzip -t" "printf 'no zip' >export.docx"
case_ "merge without the image's page" "merged.pdf has '3' pages, work.pdf '3' \(want one more\)" \
  "cp work.pdf merged.pdf"
case_ "every file broken" \
  "pdfa.pdf: PDF version '', not 1.7.*repaired.pdf fails.*export.docx fails.*merged.pdf has '' pages.*" \
  "rm pdfa.pdf repaired.pdf export.docx merged.pdf"
# Without the groups' lines nothing is read, whatever the folder holds.
case_ "groups not run" "" "rm pdfa.pdf repaired.pdf export.docx merged.pdf; printf '[PASS] other\n' >report.txt"

[ "$failures" -eq 0 ] && echo "check_convert: all cases passed"
exit $((failures != 0))
