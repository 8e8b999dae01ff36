#!/usr/bin/env bash
# The erase-over-backgrounds pictures as other programs read them:
#   check_erase_bg.sh REPORT OUT
# prints one line a disagreement: not the 12 bg_*.png once the erase step
# ran, or an after picture with 10 or more seal-red pixels (R > 150,
# G < 110, B < 110) in its spot, the part of it 180 pixels in from the left
# and right and 75 from the top and bottom. A run that did not reach the
# step is not read.
set -uo pipefail
report="$1"; out="$2"
grep -qF '] erase bg: vector (' "$report" || exit 0
count="$(find "$out" -maxdepth 1 -name 'bg_*.png' | wc -l)"
[ "$count" -eq 12 ] || echo "$count bg_*.png, not 12"
for after in "$out"/bg_*_after.png; do
  [ -f "$after" ] || continue
  size="$(identify -format '%w %h' "$after" 2>/dev/null)"
  read -r w h <<<"$size"
  if [ -z "${w:-}" ] || [ "$w" -le 360 ] || [ "$h" -le 150 ]; then
    echo "$(basename "$after") is ${w:-?}x${h:-?}, too small for its spot"
    continue
  fi
  red="$(convert "$after" -crop "$((w - 360))x$((h - 150))+180+75" +repage -depth 8 txt:- 2>/dev/null |
    sed -n 's/^[0-9]*,[0-9]*: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p' |
    awk '$1 > 150 && $2 < 110 && $3 < 110 { n++ } END { print n + 0 }')"
  [ "$red" -lt 10 ] || echo "$(basename "$after") has $red red pixels in its spot"
done
exit 0
