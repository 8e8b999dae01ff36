#!/usr/bin/env bash
# The tool jobs' files after the self-test:
#   check_jobs.sh REPORT OUT
# prints one line a disagreement: OUT/slides.pptx (python3 -m zipfile -l)
# without one ppt/slides/slideN.xml a page of the parts OUT/split-size
# holds together (qpdf --show-npages); not exactly two OUT/batch/*_일괄.pdf.
# The copies' watermark and page numbers are the step's own check (the
# program's text reading); pdftotext finds no text in the watermark. Only
# when the report shows the jobs' steps ran.
set -uo pipefail
report="$1"; out="$2"
# The document split may be the run's protected copy: its user password
# (kCopyPassword), which qpdf ignores for a file without one.
password=4071

grep -qE '^\[(PASS|FAIL)\] PowerPoint file ' "$report" 2>/dev/null || exit 0
slides="$(python3 -m zipfile -l "$out/slides.pptx" 2>/dev/null | grep -cE '^ppt/slides/slide[0-9]+\.xml ')"
pages=0
for part in "$out"/split-size/*.pdf; do
  [ -f "$part" ] || continue
  pages=$((pages + $(qpdf --password="$password" --show-npages "$part" 2>/dev/null || echo 0)))
done
[ "$slides" -gt 0 ] && [ "$slides" -eq "$pages" ] ||
  echo "slides.pptx has $slides slides, the split parts $pages pages"

copies=("$out"/batch/*_일괄.pdf)
[ -f "${copies[0]}" ] || copies=()
[ "${#copies[@]}" -eq 2 ] || echo "batch holds ${#copies[@]} *_일괄.pdf, not 2"
exit 0
