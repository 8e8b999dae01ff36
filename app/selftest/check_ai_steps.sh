#!/usr/bin/env bash
# The new-document and side-view steps' files as other programs read them:
#   check_ai_steps.sh REPORT OUT
# prints one line a disagreement: blank.pdf not one A4 portrait page or
# failing qpdf's check; 34_side_by_side.png not at the window's size (that
# of 02_document_light.png). A file is read only when the report shows its
# step ran.
set -uo pipefail
report="$1"; out="$2"
ran() { grep -qE "^\[(PASS|FAIL)\] $1" "$report"; }
size() { identify -format '%wx%h' "$1" 2>/dev/null; }

if ran 'new blank document'; then
  blank="$out/blank.pdf"
  info="$(pdfinfo "$blank" 2>/dev/null)"
  pages="$(sed -n 's/^Pages: *//p' <<<"$info")"
  paper="$(sed -n 's/^Page size: *//p' <<<"$info")"
  [ "$pages" = 1 ] && [ "$paper" = "595.28 x 841.89 pts (A4)" ] ||
    echo "blank.pdf has '${pages}' pages of '${paper}', not 1 of 595.28 x 841.89 pts (A4)"
  qpdf --check "$blank" >/dev/null 2>&1 || echo "blank.pdf fails qpdf --check"
fi
window="$(size "$out/02_document_light.png")"
# Each screenshot after the label of the step that takes it.
while IFS='|' read -r shot label; do
  ran "$label" || continue
  got="$(size "$out/$shot.png")"
  [ -n "$got" ] && [ "$got" = "$window" ] || echo "$shot.png is ${got:-unreadable}, not the window's ${window:-unknown}"
done <<'SHOTS'
34_side_by_side|side by side view
SHOTS
exit 0
