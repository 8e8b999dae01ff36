#!/usr/bin/env bash
# check_stamps_updates.sh on folders the test writes: a sound one passes,
# each broken file or line is named, and a run that did not reach the
# steps leaves nothing to compare.
#   check_stamps_updates_test.sh CHECK_STAMPS_UPDATES
set -uo pipefail
check="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/kestrel-check-stamps.XXXXXX")"
trap 'rm -rf "$work"' EXIT
# An installed family, whatever this machine has.
family="$(fc-list : family | tr ',' '\n' | grep -v '^$' | head -n 1)"
failures=0
cases=0

# case NAME PATTERN BREAK: a sound folder, BREAK run in it, then the check's
# output matched whole against PATTERN ('' for none).
case_() {
  cases=$((cases + 1))
  local dir="$work/case$cases" got
  mkdir -p "$dir"
  printf '%s\n' "[PASS] seal fonts installed: (default), $family" "[PASS] window placement: 10,20,810,620,0" \
    "[PASS] UI: About says up to date: x" "live update server: skipped (no update server configured)" \
    >"$dir/report.txt"
  convert -size 900x520 xc:white "$dir/14b_text_stamps.png"
  convert -size 1440x170 xc:white "$dir/16b_seal_fonts.png"
  convert -size 800x600 xc:white "$dir/17_update_banner.png"
  (cd "$dir" && eval "$3")
  got="$(bash "$check" "$dir/report.txt" "$dir")"
  if ! [[ "$got" =~ ^$2$ ]]; then
    echo "FAIL $1: got '$got', want '$2'"
    failures=$((failures + 1))
  fi
}

case_ "sound folder" "" ":"
case_ "stamp sheet of another size" "14b_text_stamps.png is 900x521, not 900x520" \
  "convert -size 900x521 xc:white 14b_text_stamps.png"
case_ "seal sheet unreadable" "16b_seal_fonts.png is unreadable, not 1440x170" "printf x >16b_seal_fonts.png"
case_ "seal family not installed" "seal family No Such Family 7 is not installed" \
  "sed -i 's/\$/, No Such Family 7/;2,\$s/, No Such Family 7//' report.txt"
case_ "placement too narrow" "window placement 10,20,609,620,0 is under 600x400.*" \
  "sed -i 's/810,620/609,620/' report.txt"
case_ "placement exactly 600x400" "17_update_banner.png is 800x600, not 600x400" \
  "sed -i 's/810,620/610,420/' report.txt"
case_ "maximised placement" "window placement '10,20,810,620,1' is not l,t,r,b,0" \
  "sed -i 's/620,0/620,1/' report.txt"
case_ "banner shot not the window" "17_update_banner.png is 800x601, not 800x600" \
  "convert -size 800x601 xc:white 17_update_banner.png"
case_ "no live service line" "no line about the live update server" "sed -i '/live update server/d' report.txt"
case_ "steps not reached" "" "printf '' >report.txt && rm ./*.png"

if [ "$failures" -ne 0 ]; then
  echo "$failures of $cases failed"
  exit 1
fi
echo "check_stamps_updates: $cases cases passed"
