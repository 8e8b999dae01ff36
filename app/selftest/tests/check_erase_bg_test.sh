#!/usr/bin/env bash
# check_erase_bg.sh reads the erase pictures as other programs do: six
# clean pairs pass, seal red left in a spot, a missing picture and one too
# small for its spot are named, red beside the spot is not, and a report
# without the erase step is not read.
#   check_erase_bg_test.sh CHECK_ERASE_BG
set -uo pipefail
check="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/kestrel-check-erase-bg.XXXXXX")"
trap 'rm -rf "$work"' EXIT

kinds=(gradient scan table hatch dots vector)
# sound OUT: the report line and six pairs of clean 510x300 pictures.
sound() {
  mkdir -p "$1" && cd "$1" || return
  printf '[PASS] erase bg: vector (none, red 0, inside 240.0 / around 240.0)\n' >report.txt
  for k in 0 1 2 3 4 5; do
    convert -size 510x300 xc:'#f0f0e8' "bg_${k}_${kinds[$k]}_before.png"
    cp "bg_${k}_${kinds[$k]}_before.png" "bg_${k}_${kinds[$k]}_after.png"
  done
}
# red FILE X Y W H: a seal-red block drawn into the picture.
red() { convert "$1" -fill '#d02020' -draw "rectangle $2,$3 $(($2 + $4 - 1)),$(($3 + $5 - 1))" "$1"; }

# One case a line: its name, the check's whole output as a pattern, and
# what breaks the sound folder, separated by " | ".
failures=0
while IFS='|' read -r name expected break; do
  name="$(echo $name)"; expected="${expected# }"; expected="${expected% }"
  dir="$work/$name"
  (sound "$dir" && eval "$break")
  got="$(bash "$check" "$dir/report.txt" "$dir")"
  [[ "$got" =~ ^$expected$ ]] || { echo "FAIL $name: got '$got', want '$expected'"; failures=$((failures + 1)); }
done <<'CASES'
clean pairs | | :
9 red pixels in a spot | | red bg_3_hatch_after.png 200 100 3 3
10 red pixels in a spot | bg_3_hatch_after.png has 10 red pixels in its spot | red bg_3_hatch_after.png 200 100 5 2
red beside the spot only | | red bg_0_gradient_after.png 0 0 170 300; red bg_0_gradient_after.png 0 0 510 70
red before the erase | | red bg_1_scan_before.png 200 100 50 50
a picture missing | 11 bg_\*.png, not 12 | rm bg_4_dots_before.png
picture too small | bg_2_table_after.png is 300x100, too small for its spot | convert -size 300x100 xc:white bg_2_table_after.png
step not run | | printf '[PASS] other\n' >report.txt; rm bg_0_*; red bg_1_scan_after.png 200 100 50 50
CASES

[ "$failures" -eq 0 ] && echo "check_erase_bg: all cases passed"
exit $((failures != 0))
