#!/usr/bin/env bash
# check_window_steps.sh on folders the test writes: sound files pass, each
# broken one is named, and files whose step left no line in the report are
# not read.
#   check_window_steps_test.sh CHECK_WINDOW_STEPS
set -uo pipefail
check="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/kestrel-check-window.XXXXXX")"
trap 'rm -rf "$work"' EXIT
failures=0

# pdf FILE PAGES TEXT ANNOTS: PAGES pages of 200 x 200 points, TEXT drawn
# on each in Helvetica when not empty, the first page's /Annots holding
# ANNOTS of a note (6 0 R) and its pop-up (7 0 R).
pdf() {
  local file="$1" count="$2" text="$3" annots="$4" content="" resources="" kids="" n
  [ -z "$text" ] || { content="BT /F1 12 Tf 20 20 Td ($text) Tj ET"; resources="/Resources << /Font << /F1 5 0 R >> >>"; }
  for ((n = 0; n < count; n++)); do kids+="$((8 + n)) 0 R "; done
  {
    printf '%%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n'
    printf '2 0 obj << /Type /Pages /Kids [3 0 R %s] /Count %d >> endobj\n' "$kids" "$((count + 1))"
    printf '3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R %s /Annots [%s] >> endobj\n' \
      "$resources" "$annots"
    printf '4 0 obj << /Length %d >> stream\n%s\nendstream endobj\n' "${#content}" "$content"
    printf '5 0 obj << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj\n'
    printf '6 0 obj << /Type /Annot /Subtype /Text /Rect [10 10 30 30] /Popup 7 0 R >> endobj\n'
    printf '7 0 obj << /Type /Annot /Subtype /Popup /Rect [40 40 90 90] /Parent 6 0 R >> endobj\n'
    for ((n = 0; n < count; n++)); do
      printf '%d 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R %s >> endobj\n' \
        "$((8 + n))" "$resources"
    done
    printf 'trailer << /Root 1 0 R /Size %d >>\n%%%%EOF\n' "$((8 + count))"
  } >"$file.raw"
  qpdf "$file.raw" "$file" 2>/dev/null
  rm -f "$file.raw"
}

lines='[PASS] F11: full screen covers the monitor\n[PASS] print copy: 3 pages, text left 0 chars (original page 1: 80)\n[PASS] extracted page keeps its comments (1 of 1)\n'
pdf "$work/doc.pdf" 2 "Hello" "6 0 R 7 0 R"

# sound CASE: a folder as a passing run leaves it.
sound() {
  local dir="$work/$1"
  mkdir -p "$dir"
  printf "$lines" >"$dir/report.txt"
  convert -size 1920x1200 xc:white "$dir/19_full_screen.png"
  pdf "$dir/outlined.pdf" 2 "" ""
  pdf "$dir/extract-p1.pdf" 0 "" "6 0 R 7 0 R"
  echo "$dir"
}

# expect CASE PATTERN DIR: the check's output matches PATTERN ('' for none).
expect() {
  local output
  output="$(bash "$check" "$3/report.txt" "$work/doc.pdf" "$3")"
  if { [ -z "$2" ] && [ -n "$output" ]; } || { [ -n "$2" ] && ! grep -qE "$2" <<<"$output"; }; then
    echo "FAIL $1: got '$output', wanted '${2:-nothing}'"
    failures=$((failures + 1))
  fi
}

expect "sound files" '' "$(sound sound)"
d="$(sound small)"; convert -size 1380x900 xc:white "$d/19_full_screen.png"
expect "window-sized screenshot" '^19_full_screen.png is 1380x900, not 1920x1200$' "$d"
d="$(sound noshot)"; rm "$d/19_full_screen.png"
expect "no screenshot" '^19_full_screen.png is missing or unreadable, not 1920x1200$' "$d"
d="$(sound text)"; pdf "$d/outlined.pdf" 2 "Hello" ""
expect "text left in the print copy" '^outlined.pdf lists 1 fonts$' "$d"
expect "text left in the print copy" '^outlined.pdf holds 15 characters of text$' "$d"
d="$(sound pages)"; pdf "$d/outlined.pdf" 1 "" ""
expect "print copy short of a page" '^outlined.pdf has 2 pages, the document 3$' "$d"
d="$(sound nocopy)"; rm "$d/outlined.pdf"
expect "no print copy" '^outlined.pdf is missing or unreadable$' "$d"
d="$(sound lost)"; pdf "$d/extract-p1.pdf" 0 "" "7 0 R"
expect "comment lost, pop-up kept" '^extract-p1.pdf has 1 pages and 0 annotations besides pop-ups, not 1 page and 1$' "$d"
d="$(sound wide)"; pdf "$d/extract-p1.pdf" 1 "" "6 0 R 7 0 R"
expect "two pages extracted" '^extract-p1.pdf has 2 pages and 1 annotations besides pop-ups, not 1 page and 1$' "$d"
d="$(sound unbuilt)"; printf '  not built yet: steps 83–93 (full screen)\n' >"$d/report.txt"; rm "$d"/*.pdf "$d"/*.png
expect "steps not run" '' "$d"

[ "$failures" -eq 0 ] && echo "check_window_steps: all cases pass"
exit "$failures"
