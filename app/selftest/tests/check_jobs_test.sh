#!/usr/bin/env bash
# check_jobs.sh on folders the test writes (a real zip for the deck; qpdf
# answering what a case puts beside each PDF): sound files pass, each
# fault is named, and a report without the jobs compares nothing.
#   check_jobs_test.sh CHECK_JOBS
set -uo pipefail
check="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/kestrel-check-jobs.XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
printf '#!/bin/sh\nfor a; do case "$a" in *.pdf) f="$a" ;; esac; done\ncat "$f.pages"\n' >"$work/bin/qpdf"
chmod +x "$work/bin/qpdf"
export PATH="$work/bin:$PATH"
failures=0

# deck FILE N: a deck of N slides.
deck() {
  python3 - "$1" "$2" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("ppt/presentation.xml", "<p/>")
    for i in range(1, int(sys.argv[2]) + 1):
        z.writestr(f"ppt/slides/slide{i}.xml", "<s/>")
        z.writestr(f"ppt/slides/_rels/slide{i}.xml.rels", "<r/>")
PY
}

# sound CASE: a folder as a passing run leaves it (five pages in two parts).
sound() {
  local dir="$work/$1"
  mkdir -p "$dir/split-size" "$dir/batch"
  printf '[PASS] PowerPoint file 40 KB (5 slides, 5 pages)\n' >"$dir/report.txt"
  deck "$dir/slides.pptx" 5
  for part in a:3 b:2; do : >"$dir/split-size/${part%:*}.pdf"; echo "${part#*:}" >"$dir/split-size/${part%:*}.pdf.pages"; done
  for copy in compressed merged; do : >"$dir/batch/${copy}_일괄.pdf"; done
  echo "$dir"
}

. "$(dirname "${BASH_SOURCE[0]}")/check_expect.sh"

expect "sound files" '' "$(sound sound)"
d="$(sound short-deck)"; deck "$d/slides.pptx" 4
expect "a slide missing" '^slides.pptx has 4 slides, the split parts 5 pages$' "$d"
d="$(sound lost-page)"; echo 1 >"$d/split-size/b.pdf.pages"
expect "a page lost in the split" '^slides.pptx has 5 slides, the split parts 4 pages$' "$d"
d="$(sound one-copy)"; rm "$d/batch/merged_일괄.pdf"
expect "one batch copy" '^batch holds 1 \*_일괄.pdf, not 2$' "$d"
d="$(sound no-copy)"; rm "$d"/batch/*
expect "no batch copy" '^batch holds 0 \*_일괄.pdf, not 2$' "$d"
d="$(sound not-run)"; rm -r "$d/batch" "$d/split-size" "$d/slides.pptx"; : >"$d/report.txt"
expect "jobs not in the report" '' "$d"

[ "$failures" -eq 0 ] && echo "check_jobs: all cases pass"
exit $((failures > 0))
