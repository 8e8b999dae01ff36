#!/usr/bin/env bash
# check_perf.sh reads what the timing run did: a sound run passes; a line
# missing or out of place, a wait past its bound, a search without its one
# hit, thumbnails short of the pages, no sheets, a text total far from
# pdftotext's, a screenshot of the wrong size or none, and a run whose
# document did not open are each named.
#   check_perf_test.sh CHECK_PERF
set -uo pipefail
check="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/kestrel-check-perf.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# Three pages of text; the report's total is pdftotext's without the form
# feeds.
python3 - "$work/doc.pdf" <<'PY'
import sys
objects = ["<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R 6 0 R 8 0 R] /Count 3 >>",
           "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
for i in range(3):
    ops = f"BT /F1 12 Tf 72 720 Td (Page {i + 1} of the timing check) Tj ET".encode()
    objects.append(f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> "
                   f"/Contents {len(objects) + 2} 0 R >>")
    objects.append(f"<< /Length {len(ops)} >>\nstream\n{ops.decode()}\nendstream")
out, offsets = b"%PDF-1.4\n", []
for number, body in enumerate(objects, start=1):
    offsets.append(len(out))
    out += f"{number} 0 obj\n{body}\nendobj\n".encode()
xref = len(out)
out += f"xref\n0 {len(objects) + 1}\n0000000000 65535 f \n".encode()
out += b"".join(f"{offset:010d} 00000 n \n".encode() for offset in offsets)
out += f"trailer\n<< /Size {len(objects) + 1} /Root 1 0 R >>\nstartxref\n{xref}\n%%EOF\n".encode()
open(sys.argv[1], "wb").write(out)
PY
chars="$(pdftotext -enc UTF-8 "$work/doc.pdf" - 2>/dev/null | python3 -c 'import sys; print(len(sys.stdin.read().replace("\f", "").encode("utf-16-le")) // 2)')"
[ "${chars:-0}" -gt 0 ] || { echo "FAIL: pdftotext reads no text from the fixture"; exit 1; }

stats='  tiles 33 (27 MB), pending 0; engine: budget=256MB lists=3'
# The 31 lines of a sound run on the fixture.
sound() {
  cat <<LINES
startup, process start to first frame: 472 ms
live resize, start page: avg 8.7 ms, median 7 ms, worst 19 ms
memory before open: 722 MB
private memory before open: 594 MB
open: 57 ms (3 pages, 0.0 MB file)
first page fully rendered: 31 ms after open
jump to page 1000 rendered: 93 ms
zoom 400%% rendered: 92 ms
search whole document (cold): 1104 ms, hits=1
search whole document (indexed): 4 ms, hits=1
200 scroll steps (layout + scheduling): 1 ms
after fast scroll, visible area complete: 84 ms
live resize, document (fit width): avg 16.8 ms, median 18 ms, worst 29 ms
smooth scroll for 1 s: 104 frames, CPU 208 ms
200 view relayouts (no drawing): 3 ms
memory after test: 1025 MB
$stats
memory 3 s after scrolling stopped: 986 MB
$stats
thumbnails, first 16: 21 ms
thumbnails, all 3 pages: 0 ms
memory after thumbnails: 994 MB
export tables (xlsx), all pages: 5 ms, 3 sheets
text of all pages (txt export): 5 ms, $chars chars
memory 3 s after closing: 920 MB (before open: 730 MB)
private memory 3 s after closing: 791 MB (before open: 602 MB)
$stats
memory after 5 open/close cycles: 925 MB (before open: 730 MB)
private memory after 5 open/close cycles: 796 MB (before open: 602 MB)
$stats
DONE
LINES
}
shot() { convert -size "$1" xc:white perf_page1000.png; }

# One case a line: its name, the check's whole output as a pattern, and the
# commands that make the folder's report and files, separated by " | ".
failures=0
while IFS='|' read -r name expected make; do
  name="$(echo $name)"; expected="${expected# }"; expected="${expected% }"
  dir="$work/$name"
  mkdir -p "$dir" && (cd "$dir" && eval "$make")
  got="$(bash "$check" "$dir/perf.txt" "$dir" "$work/doc.pdf" 40x30)"
  [[ "$got" =~ ^$expected$ ]] || { echo "FAIL $name: got '$got', want '$expected'"; failures=$((failures + 1)); }
done <<'CASES'
sound run | | sound >perf.txt; shot 40x30
a line missing | line 9 is 'search whole document \(indexed\): 4 ms, hits=1', not /search whole document .*cold.*/.30 lines, not 31.the cold search did not find its mark once: no line | sound | sed 9d >perf.txt; shot 40x30
two lines swapped | line 20 is 'thumbnails, all 3 pages: 0 ms', not /thumbnails, first 16.*/ | sound | sed '20{h;d};21G' >perf.txt; shot 40x30
a wait past its bound | timed out: first page fully rendered: 60003 ms after open \(timed out\) | sound | sed 's/^\(first page.*\) 31 ms \(.*\)/\1 60003 ms \2 (timed out)/' >perf.txt; shot 40x30
a cold search without its hit | the cold search did not find its mark once: .*hits=0 | sound | sed 's/(cold): 1104 ms, hits=1/(cold): 1104 ms, hits=0/' >perf.txt; shot 40x30
an indexed search with two | the indexed search did not find its mark once: .*hits=2 | sound | sed 's/(indexed): 4 ms, hits=1/(indexed): 4 ms, hits=2/' >perf.txt; shot 40x30
thumbnails short of the pages | thumbnails not of all 3 pages: thumbnails, all 2 pages: 0 ms | sound | sed 's/all 3 pages/all 2 pages/' >perf.txt; shot 40x30
no sheets | no sheets exported: .*-1 sheets | sound | sed 's/ 3 sheets/ -1 sheets/' >perf.txt; shot 40x30
a text total 12 % over | text total [0-9]+ chars is not within 10 % of pdftotext's [0-9]+ | sound | sed "s/ $chars chars/ $((chars * 112 / 100)) chars/" >perf.txt; shot 40x30
a text total 12 % under | text total [0-9]+ chars is not within 10 % of pdftotext's [0-9]+ | sound | sed "s/ $chars chars/ $((chars * 88 / 100)) chars/" >perf.txt; shot 40x30
a text total 8 % over | | sound | sed "s/ $chars chars/ $((chars * 108 / 100)) chars/" >perf.txt; shot 40x30
the screenshot of another size | perf_page1000.png is 40x31, not 40x30 | sound >perf.txt; shot 40x31
no screenshot | perf_page1000.png is missing or unreadable, not 40x30 | sound >perf.txt
no report | no report at .*/perf.txt | shot 40x30
the document did not open | line 5 is 'open failed: nowhere.pdf', not /open: .*/.6 lines, not 31.the cold search did not find its mark once: no line.the indexed search did not find its mark once: no line.thumbnails not of all 3 pages: no line.no sheets exported: no line.text total missing chars .*.perf_page1000.png is missing or unreadable, not 40x30 | sound | head -4 >perf.txt; printf 'open failed: nowhere.pdf\nDONE\n' >>perf.txt
CASES

[ "$failures" -eq 0 ] && echo "check_perf: all cases passed"
exit $((failures != 0))
