#!/usr/bin/env bash
# The self-test's first steps against the document as other tools read it:
#   check_first_steps.sh REPORT DOC OUT
# prints one line a disagreement: the page count the opening logged and
# pdfinfo's, the case-blind "FOX" count and the whole words "fox" of
# pdftotext's text, the hits in both open documents and twice the text's
# "휘리", an empty bad-pattern error, a copy in OUT that is not DOC, and an
# opening screenshot that is no image or not the others' size. A line the
# report lacks is not compared (a group not built yet writes none).
set -uo pipefail
report="$1"; doc="$2"; out="$3"
text="$(pdftotext -q "$doc" - 2>/dev/null || true)"
count_in_text() { printf '%s' "$text" | grep -o "$@" | wc -l; }

pages="$(sed -n 's/^open: [0-9]* ms, pages=\([0-9]*\)$/\1/p' "$report" | head -n 1)"
if [ -n "$pages" ]; then
  want="$(pdfinfo "$doc" 2>/dev/null | sed -n 's/^Pages: *//p')"
  [ "$pages" = "$want" ] || echo "opening logged pages=$pages, pdfinfo says '${want}'"
fi
fox="$(sed -n "s/^\[[A-Z]*\] search options: 'FOX' ignoring case -> \([0-9]*\) hits$/\1/p" "$report" | head -n 1)"
if [ -n "$fox" ]; then
  want="$(count_in_text -iw fox)"
  [ "$fox" -eq "$want" ] || echo "'FOX' ignoring case found $fox, the text holds $want"
fi
all="$(sed -n 's/^\[[A-Z]*\] find in all open documents: \([0-9]*\) hits in 2 documents .*/\1/p' "$report" | head -n 1)"
if [ -n "$all" ]; then
  want=$(($(count_in_text 휘리) * 2))
  [ "$all" -eq "$want" ] || echo "all documents found $all hits, twice the text's '휘리' is $want"
fi
if grep -q '^\[[A-Z]*\] search options: bad regex reported:' "$report" &&
   ! grep -q '^\[[A-Z]*\] search options: bad regex reported: .' "$report"; then
  echo "the bad pattern's error is empty"
fi
for copy in search-second.pdf tab-a.pdf tab-b.pdf tab-c.pdf; do
  [ ! -e "$out/$copy" ] || cmp -s "$doc" "$out/$copy" || echo "$copy is not a copy of the document"
done
sizes="$(for shot in "$out"/0[123]*.png; do
  [ -e "$shot" ] || continue
  identify -format '%wx%h\n' "$shot" 2>/dev/null || echo "unreadable ${shot##*/}"
done | sort -u)"
[ "$(printf '%s' "$sizes" | grep -c .)" -le 1 ] || echo "opening screenshots: $(printf '%s' "$sizes" | tr '\n' ' ')"
exit 0
