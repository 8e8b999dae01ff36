#!/usr/bin/env bash
# What the timing run did, never how fast it was:
#   check_perf.sh REPORT OUT PDF WxH
# prints one line a disagreement: a line missing or out of place among the
# run's 31 (numbers masked, "DONE" last), a wait that hit its bound, a
# search that did not find its mark once, thumbnails not of all PDF's pages,
# no sheets, a text total more than 10 % away from pdftotext's (in UTF-16
# units), or OUT/perf_page1000.png not WxH (the window's size).
set -uo pipefail
report="$1"; out="$2"; pdf="$3"; size="$4"
n='[0-9]+'
resize="avg [0-9]+(\.[0-9]+)? ms, median $n ms, worst $n ms"
stats="  tiles $n \($n MB\), pending $n; engine: .*"
against="$n MB \(before open: $n MB\)"
expected=(
  "startup, process start to first frame: $n ms"
  "live resize, start page: $resize"
  "memory before open: $n MB"
  "private memory before open: $n MB"
  "open: $n ms \($n pages, [0-9]+\.[0-9] MB file\)"
  "first page fully rendered: $n ms after open"
  "jump to page 1000 rendered: $n ms"
  "zoom 400%% rendered: $n ms"
  "search whole document \(cold\): $n ms, hits=$n"
  "search whole document \(indexed\): $n ms, hits=$n"
  "200 scroll steps \(layout \+ scheduling\): $n ms"
  "after fast scroll, visible area complete: $n ms"
  "live resize, document \(fit width\): $resize"
  "smooth scroll for 1 s: $n frames, CPU $n ms"
  "200 view relayouts \(no drawing\): $n ms"
  "memory after test: $n MB"
  "$stats"
  "memory 3 s after scrolling stopped: $n MB"
  "$stats"
  "thumbnails, first 16: $n ms"
  "thumbnails, all $n pages: $n ms"
  "memory after thumbnails: $n MB"
  "export tables \(xlsx\), all pages: $n ms, -?$n sheets"
  "text of all pages \(txt export\): $n ms, -?$n chars"
  "memory 3 s after closing: $against"
  "private memory 3 s after closing: $against"
  "$stats"
  "memory after 5 open/close cycles: $against"
  "private memory after 5 open/close cycles: $against"
  "$stats"
  "DONE"
)
if [ ! -s "$report" ]; then
  echo "no report at $report"
  exit 0
fi
mapfile -t lines <"$report"
# A line that hit its bound carries the mark; it is named below, so the
# order is read without it.
for i in "${!expected[@]}"; do
  line="${lines[$i]:-}"
  [[ "${line% (timed out)}" =~ ^${expected[$i]}$ ]] || { echo "line $((i + 1)) is '$line', not /${expected[$i]}/"; break; }
done
[ "${#lines[@]}" -eq "${#expected[@]}" ] || echo "${#lines[@]} lines, not ${#expected[@]}"
grep -F '(timed out)' "$report" | sed 's/^/timed out: /'
for kind in cold indexed; do
  grep -qE "^search whole document \($kind\): $n ms, hits=1( |$)" "$report" ||
    echo "the $kind search did not find its mark once: $(grep -F "($kind)" "$report" || echo no line)"
done
pages="$(pdfinfo "$pdf" 2>/dev/null | sed -n 's/^Pages: *//p')"
grep -qE "^thumbnails, all ${pages:-?} pages: " "$report" ||
  echo "thumbnails not of all ${pages:-unknown} pages: $(grep -F 'thumbnails, all' "$report" || echo no line)"
sheets="$(sed -nE 's/^export tables \(xlsx\), all pages: [0-9]+ ms, (-?[0-9]+) sheets.*/\1/p' "$report")"
[ "${sheets:-0}" -gt 0 ] || echo "no sheets exported: $(grep -F 'export tables' "$report" || echo no line)"
chars="$(sed -nE 's/^text of all pages \(txt export\): [0-9]+ ms, (-?[0-9]+) chars.*/\1/p' "$report")"
# pdftotext ends each page with a form feed, which the pages' texts lack.
text="$(pdftotext -enc UTF-8 "$pdf" - 2>/dev/null | python3 -c 'import sys; print(len(sys.stdin.read().replace("\f", "").encode("utf-16-le")) // 2)')"
if [ -z "$chars" ] || [ "${text:-0}" -le 0 ] || [ $((100 * (chars > text ? chars - text : text - chars))) -gt $((10 * text)) ]; then
  echo "text total ${chars:-missing} chars is not within 10 % of pdftotext's ${text:-unreadable}"
fi
shot="$(identify -format '%wx%h' "$out/perf_page1000.png" 2>/dev/null)"
[ "$shot" = "$size" ] || echo "perf_page1000.png is ${shot:-missing or unreadable}, not $size"
exit 0
