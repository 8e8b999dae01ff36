#!/usr/bin/env bash
# The document-structure and comment group's files after the self-test:
#   check_structure.sh REPORT OUT
# prints one line a disagreement: OUT/thread.txt (the exported thread)
# without the nested reply "답글의 답글", the edited reply "고친 답글" or the
# review state "수락", or still holding "두 번째 답글", the text the edit
# replaced; OUT/attach-back.txt not the bytes of OUT/attach-me.txt; a
# screenshot of the group (40_comment_thread … 44_rich_text_panel) missing,
# unreadable or not the size of the window's first one (01_start_light).
# Each part is compared only when the report shows its step ran (a group
# not built yet).
set -uo pipefail
report="$1"; out="$2"

if grep -qE '^\[(PASS|FAIL)\] save attachment$' "$report" 2>/dev/null; then
  cmp -s "$out/attach-me.txt" "$out/attach-back.txt" || echo "attach-back.txt is not the bytes of attach-me.txt"
fi

grep -qE '^\[(PASS|FAIL)\] W3-Y export includes replies and state' "$report" 2>/dev/null || exit 0
thread="$out/thread.txt"
if [ ! -f "$thread" ]; then
  echo "thread.txt is missing"
else
  for wanted in "답글의 답글" "고친 답글" "수락"; do
    grep -qF "$wanted" "$thread" || echo "thread.txt lacks \"$wanted\""
  done
  ! grep -qF "두 번째 답글" "$thread" || echo "thread.txt still holds \"두 번째 답글\""
fi

size() { identify -format '%wx%h' "$1" 2>/dev/null; }
window="$(size "$out/01_start_light.png")"
for shot in 40_comment_thread 41_area_tool 42_area_measured 43_cloud 44_rich_text_panel; do
  got="$(size "$out/$shot.png")"
  if [ -z "$got" ]; then
    echo "$shot.png is missing or unreadable"
  elif [ -n "$window" ] && [ "$got" != "$window" ]; then
    echo "$shot.png is $got, not the window's $window"
  fi
done
exit 0
