#!/usr/bin/env bash
# check_recognition.sh on folders the test writes, with tesseract and
# pdftotext answering what a case puts beside the files: sound readings
# pass, each missing word is named, and a report without the group
# compares nothing.
#   check_recognition_test.sh CHECK_RECOGNITION
set -uo pipefail
check="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/kestrel-check-recognition.XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
printf '#!/bin/sh\ncat "$1.read"\n' >"$work/bin/tesseract"
printf '#!/bin/sh\ncat "$1.read"\n' >"$work/bin/pdftotext"
chmod +x "$work/bin/tesseract" "$work/bin/pdftotext"
export PATH="$work/bin:$PATH"
failures=0

# sound CASE: a folder as a passing run leaves it.
sound() {
  local dir="$work/$1"
  mkdir -p "$dir"
  printf '[PASS] area OCR: 계약서 테스트 | Kestrel \n' >"$dir/report.txt"
  printf '계약서 테스트 문서입니다\n금액 3,000,000원\nHello Kestrel OCR 2026\n' >"$dir/photo-text.png.read"
  printf '계약서테스트문서\nHello Kestrel\n' >"$dir/ocr.pdf.read"
  echo "$dir"
}

. "$(dirname "${BASH_SOURCE[0]}")/check_expect.sh"

expect "sound files" '' "$(sound sound)"
d="$(sound digits)"; sed -i 's/3,000,000/3,000/' "$d/photo-text.png.read"
expect "amount misread" '^tesseract does not read "000,000" in photo-text.png$' "$d"
d="$(sound latin)"; sed -i 's/Kestrel/Kestre1/' "$d/photo-text.png.read"
expect "name misread" '^tesseract does not read "Kestrel" in photo-text.png$' "$d"
d="$(sound layer)"; sed -i 's/테스트//' "$d/ocr.pdf.read"
expect "text layer without Hangul" '^ocr.pdf.s text lacks "테스트"$' "$d"
d="$(sound no-pdf)"; rm "$d/ocr.pdf.read"
expect "no text layer" '^ocr.pdf.s text lacks "Kestrel"$' "$d"
d="$(sound not-run)"; rm "$d/photo-text.png.read" "$d/ocr.pdf.read"; : >"$d/report.txt"
expect "group not in the report" '' "$d"

[ "$failures" -eq 0 ] && echo "check_recognition: all cases pass"
exit $((failures > 0))
