#!/usr/bin/env bash
# The text recognition group's files after the self-test:
#   check_recognition.sh REPORT OUT
# prints one line a disagreement: OUT/photo-text.png, the picture the run
# drew, not read by tesseract (kor+eng) as "Kestrel" and the amount's
# digits "000,000" (the picture itself is wrong, not the program's
# reading); OUT/ocr.pdf's text layer, as pdftotext reads it, without
# "Kestrel" or "테스트". Only when the report shows the group ran.
set -uo pipefail
report="$1"; out="$2"

grep -qE '^\[(PASS|FAIL)\] area OCR: ' "$report" 2>/dev/null || exit 0
picture="$(tesseract "$out/photo-text.png" - -l kor+eng 2>/dev/null)"
for wanted in Kestrel 000,000; do
  grep -qF "$wanted" <<<"$picture" || echo "tesseract does not read \"$wanted\" in photo-text.png"
done
layer="$(pdftotext "$out/ocr.pdf" - 2>/dev/null)"
for wanted in Kestrel 테스트; do
  grep -qF "$wanted" <<<"$layer" || echo "ocr.pdf's text lacks \"$wanted\""
done
exit 0
