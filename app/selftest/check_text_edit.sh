#!/usr/bin/env bash
# The text edits against the saved working copy:
#   check_text_edit.sh REPORT OUT
# prints one line a disagreement: once the run has saved work.pdf ("[PASS]
# save"), its first page must read "휘리처럼", the line the edit step wrote.
# Before that save is part of the run nothing is compared.
set -uo pipefail
report="$1"; out="$2"
saved="$(grep -E '^\[PASS\] save( |$)' "$report" | grep -vE '^\[PASS\] save (as|encrypted) ' || true)"
if [ -n "$saved" ] && ! pdftotext -f 1 -l 1 "$out/work.pdf" - 2>/dev/null | grep -q 휘리처럼; then
  echo "work.pdf's first page does not read 휘리처럼 after the save"
fi
exit 0
