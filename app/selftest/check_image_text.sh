#!/usr/bin/env bash
# The converted picture of the image-text steps, read by another program:
#   check_image_text.sh REPORT OUT
# prints one line a disagreement: once the report says the picture was
# converted (its check passed), OUT/photo-text.pdf must be a PDF that
# `pdfimages -list` reads as holding exactly one image. A run whose
# conversion did not pass is not read (its check already failed).
set -uo pipefail
report="$1"; out="$2"
grep -q '^\[PASS\] picture converted for editing: ' "$report" || exit 0
pdf="$out/photo-text.pdf"
if [ ! -s "$pdf" ]; then
  echo "photo-text.pdf missing after its conversion passed"
  exit 0
fi
if ! listing="$(pdfimages -list "$pdf" 2>&1)"; then
  echo "pdfimages cannot read photo-text.pdf: $(head -n 1 <<<"$listing")"
  exit 0
fi
# Two header lines, then one line an image.
images="$(tail -n +3 <<<"$listing" | grep -c .)"
[ "$images" -eq 1 ] || echo "photo-text.pdf holds $images images, not 1"
exit 0
