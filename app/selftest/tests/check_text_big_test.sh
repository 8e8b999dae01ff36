#!/usr/bin/env bash
# check_text_big.sh on folders the test writes: a sound run passes, each
# broken line or file is named, a copy whose save failed is not read, and
# nothing is read when the group did not run.
#   check_text_big_test.sh CHECK_TEXT_BIG
set -uo pipefail
check="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/kestrel-check-text-big.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# copy FILE SIZE DA WIDTH: one page holding "큰 글자 Big" at SIZE points
# (a Type0 font whose ToUnicode names the characters) and the text boxes
# "상자 안 글" with /DA DA and "크기 조절 상자" WIDTH units wide.
copy() {
  python3 - "$@" <<'PY'
import sys
path, size, da, width = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])
def utf16(text):
    return "<FEFF" + text.encode("utf-16-be").hex().upper() + ">"
words = "큰 글자 Big"
cmap = ("/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /T def "
        "1 begincodespacerange <0000> <FFFF> endcodespacerange %d beginbfchar %s endbfchar "
        "endcmap CMapName currentdict /CMap defineresource pop end end" %
        (len(words), " ".join("<%04X> <%04X>" % (i + 1, ord(c)) for i, c in enumerate(words))))
content = "BT /F1 %s Tf 80 700 Td <%s> Tj ET" % (size, "".join("%04X" % (i + 1) for i in range(len(words))))
objects = [
    "<< /Type /Catalog /Pages 2 0 R >>",
    "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
    "/Resources << /Font << /F1 5 0 R >> >> /Annots [9 0 R 10 0 R] >>",
    "<< /Length %d >> stream\n%s\nendstream" % (len(content), content),
    "<< /Type /Font /Subtype /Type0 /BaseFont /Test /Encoding /Identity-H /DescendantFonts [6 0 R] "
    "/ToUnicode 8 0 R >>",
    "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Test /CIDSystemInfo << /Registry (Adobe) "
    "/Ordering (Identity) /Supplement 0 >> /FontDescriptor 7 0 R /DW 1000 >>",
    "<< /Type /FontDescriptor /FontName /Test /Flags 4 /FontBBox [0 0 1000 1000] /ItalicAngle 0 "
    "/Ascent 900 /Descent -100 /CapHeight 700 /StemV 80 >>",
    "<< /Length %d >> stream\n%s\nendstream" % (len(cmap), cmap),
    "<< /Type /Annot /Subtype /FreeText /Rect [80 440 215 540] /Contents %s /DA (%s) >>" % (utf16("상자 안 글"), da),
    "<< /Type /Annot /Subtype /FreeText /Rect [300 260 %.2f 320] /Contents %s /DA (/Helv 14 Tf 0 g) >>" %
    (300 + width, utf16("크기 조절 상자")),
]
with open(path + ".raw", "w", encoding="latin-1") as out:
    out.write("%PDF-1.7\n")
    for n, body in enumerate(objects, 1):
        out.write("%d 0 obj\n%s\nendobj\n" % (n, body))
    out.write("trailer << /Root 1 0 R /Size %d >>\n%%%%EOF\n" % (len(objects) + 1))
PY
  qpdf "$1.raw" "$1" 2>/dev/null
  rm -f "$1.raw"
}

# sound DIR: the folder a passing run leaves.
sound() {
  mkdir -p "$1" && cd "$1" || return
  cat >report.txt <<'REPORT'
[PASS] text big: blank document
[PASS] text big: 24 pt shown while typing (px 20, want 20.0, line 24.0, zoom 0.63)
[PASS] text big: 28 pt shown while typing (px 23, want 23.3, line 28.0, zoom 0.63)
[PASS] text big: 36 pt shown while typing (px 30, want 30.0, line 36.0, zoom 0.63)
[PASS] text big: 48 pt shown while typing (px 40, want 40.0, line 48.0, zoom 0.63)
[PASS] text big: font list open
[PASS] text big: font picked while typing (batang, NanumMyeongjo, focus 1)
[PASS] text big: size with the words selected (20)
[PASS] text big: written at 20 pt (20, 큰 글자 Big)
[PASS] text big: double click opens the words (zoom 200%) [line 큰 글자 Big 80.0,103.7 96.7x23.0; click 100.0,114.0; kind addtext]
[PASS] text big: 28 pt at 200% zoom (px 74, want 74.7, box 386x118)
[PASS] text big: 36 pt at 200% zoom (px 96, want 96.0, box 499x150)
[PASS] text big: 48 pt at 200% zoom (px 128, want 128.0, box 663x198)
[PASS] text big: written at 48 pt (48)
[PASS] text big: text box selected
[PASS] text big: text box at 36 pt grows to show it (36 pt, 135x98)
[PASS] text big: selected text box takes another font (batang, 36 pt)
[PASS] text big: text box tall enough for its lines (135x98)
[PASS] text big: box hugs the words (box 63, words 48)
[PASS] text big: a click beside the box puts it in and starts new words there
[PASS] text big: move handle
[PASS] text big: words moved by the handle before going in (dy 19.8 pt, want 22.5)
[PASS] text big: text box corner while typing
[PASS] text big: text box made the size it was dragged to (155x55)
[PASS] text big: saved
DONE failures=0
REPORT
  convert -size 1488x1050 xc:white tb_page.png
  copy text-big-after.pdf 48 '/Helv 36 Tf 0 g' 155
}
# line OLD NEW: the report's line holding OLD rewritten with NEW.
line() { sed -i "s/$1/$2/" report.txt; }

# One case a line: its name, the check's whole output as a pattern, and
# what breaks the sound folder, separated by " | ".
failures=0
while IFS='|' read -r name expected break; do
  name="$(echo $name)"; expected="${expected# }"; expected="${expected% }"
  dir="$work/${name// /-}"
  (sound "$dir" && eval "$break")
  got="$(bash "$check" "$dir/report.txt" "$dir")"
  [[ "$got" =~ ^$expected$ ]] || { echo "FAIL $name: got '$got', want '$expected'"; failures=$((failures + 1)); }
done <<'CASES'
a sound run | | :
a check failed | no \[PASS\] text big: move handle | line '\[PASS\] text big: move handle' '[FAIL] text big: move handle'
a step missing | no \[PASS\] text big: 28 pt at 200% zoom \( | line '.*28 pt at 200% zoom.*' ''
36 pt at 95 px | no \[PASS\] text big: 36 pt at 200% zoom \(px 96, want 96\.0, | line 'px 96,' 'px 95,'
the handle's move short | handle moved the words by 19\.5, not 22\.5 within 3 | line 'dy 19\.8' 'dy 19.5'
the handle's move long | handle moved the words by 25\.6, not 22\.5 within 3 | line 'dy 19\.8' 'dy 25.6'
page picture a pixel taller | tb_page\.png is 1488x1051, not 1488x1050 | convert -size 1488x1051 xc:white tb_page.png
page picture missing | tb_page\.png is missing or unreadable, not 1488x1050 | rm tb_page.png
words at 20 pt | text-big-after\.pdf: no "큰 글자 Big" at 48 pt \(mutool\) | copy text-big-after.pdf 20 '/Helv 36 Tf 0 g' 155
first box at size 14 | text-big-after\.pdf: no text box "상자 안 글" whose /DA sets size 36 \(qpdf\) | copy text-big-after.pdf 48 '/Helv 14 Tf 0 g' 155
sized box too narrow | text-big-after\.pdf: text box "크기 조절 상자" 140\.0 units wide, not over 147 \(qpdf\) | copy text-big-after.pdf 48 '/Helv 36 Tf 0 g' 140
copy unreadable | text-big-after\.pdf: no "큰 글자 Big" at 48 pt \(mutool\).text-big-after\.pdf: qpdf --json cannot read it | echo broken >text-big-after.pdf
save failed: copy not read | no \[PASS\] text big: saved | line '\[PASS\] text big: saved' '[FAIL] text big: saved (disk full)'; echo broken >text-big-after.pdf
group not run | | printf '[PASS] other\n' >report.txt; rm tb_page.png text-big-after.pdf
CASES

[ "$failures" -eq 0 ] && echo "check_text_big: all cases passed"
exit $((failures != 0))
