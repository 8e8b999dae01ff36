#!/usr/bin/env bash
# check_structure.sh on folders the test writes: sound files pass, each
# broken one is named, and files whose step left no line in the report are
# not compared.
#   check_structure_test.sh CHECK_STRUCTURE
set -uo pipefail
check="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/kestrel-check-structure.XXXXXX")"
trap 'rm -rf "$work"' EXIT
shots="01_start_light 40_comment_thread 41_area_tool 42_area_measured 43_cloud 44_rich_text_panel"
lines='[PASS] save attachment\n[PASS] W3-Y export includes replies and state (4 rows)\n'
failures=0

# sound CASE: a folder as a passing run leaves it.
sound() {
  local dir="$work/$1"
  mkdir -p "$dir"
  printf "$lines" >"$dir/report.txt"
  printf 'Kestrel attachment test' >"$dir/attach-me.txt"
  cp "$dir/attach-me.txt" "$dir/attach-back.txt"
  printf '검토해 주세요\t수락\n확인했습니다\n답글의 답글\n고친 답글\n' >"$dir/thread.txt"
  for shot in $shots; do convert -size 40x30 xc:white "$dir/$shot.png"; done
  echo "$dir"
}

. "$(dirname "${BASH_SOURCE[0]}")/check_expect.sh"

expect "sound files" '' "$(sound sound)"
d="$(sound changed)"; printf 'Kestrel attachment tesT' >"$d/attach-back.txt"
expect "attachment saved back changed" '^attach-back.txt is not the bytes of attach-me.txt$' "$d"
d="$(sound nested)"; sed -i '/답글의 답글/d' "$d/thread.txt"
expect "nested reply missing" '^thread.txt lacks "답글의 답글"$' "$d"
d="$(sound state)"; sed -i 's/수락//' "$d/thread.txt"
expect "review state missing" '^thread.txt lacks "수락"$' "$d"
d="$(sound replaced)"; echo '두 번째 답글' >>"$d/thread.txt"
expect "replaced reply kept" '^thread.txt still holds "두 번째 답글"$' "$d"
d="$(sound small)"; convert -size 20x30 xc:white "$d/43_cloud.png"
expect "screenshot of another size" "^43_cloud.png is 20x30, not the window's 40x30$" "$d"
d="$(sound missing)"; rm "$d/41_area_tool.png"
expect "screenshot missing" '^41_area_tool.png is missing or unreadable$' "$d"
d="$(sound unbuilt)"; : >"$d/report.txt"; rm "$d/thread.txt" "$d/attach-back.txt" "$d"/4*.png
expect "group not run" '' "$d"

[ "$failures" -eq 0 ] && echo "check_structure: all cases pass"
exit "$failures"
