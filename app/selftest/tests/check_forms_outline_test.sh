#!/usr/bin/env bash
# check_forms_outline.sh compares the form, bookmark and page-label steps'
# lines and screenshots: a good run passes, a missing or changed line and a
# screenshot of another size or none are named, and groups that wrote no
# line are not compared.
#   check_forms_outline_test.sh CHECK
set -uo pipefail
check="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/kestrel-check-forms.XXXXXX")"
trap 'rm -rf "$work"' EXIT

lines='[PASS] W3-Y fields for form tools \n[PASS] W3-Y field properties read back: 우편번호 5 1\n'
lines+='[PASS] W3-Y tab order by position: 제목칸,이름칸,우편번호,선택칸\n'
lines+='[PASS] bookmark at current view (page 4, y 200, zoom 1.5) \nbookmarks: 0A 0B 0C 0여\n'
lines+='[PASS] move bookmark into another: 0A 1C 0B 0여\n'
lines+='[PASS] UI: drag a bookmark onto another nests it: 0A 0B 1C 0여\n[PASS] page labels: i, ii, 1 ... 부록 A\n'
lines+="[PASS] status bar shows the page label: ii\n[PASS] UI: typing label '1' in the page box -> page 3\n"
sound() {
  mkdir -p "$1"
  printf '%b' "$lines" >"$1/report.txt"
  for shot in 02_document_light 45_tab_order 46_field_properties 47_form_detect 27b_bookmark_menu \
    27_bookmarks_styled 28_page_labels; do
    convert -size 40x30 xc:white "$1/$shot.png"
  done
}

failures=0
# name | expected output (a pattern for the whole of it) | what breaks the good folder
while IFS='|' read -r name expected break; do
  [ -n "$name" ] || continue
  dir="$work/$name"
  sound "$dir"
  (cd "$dir" && eval "$break")
  got="$(bash "$check" "$dir/report.txt" "$dir")"
  [[ "$got" =~ ^$expected$ ]] || { echo "FAIL $name: got '$got', want '$expected'"; failures=$((failures + 1)); }
done <<'CASES'
a good run||:
tab order in another order|the report lacks '\[PASS\] W3-Y tab order by position: 제목칸,이름칸,우편번호,선택칸'|sed -i 's/제목칸,이름칸/이름칸,제목칸/' report.txt
tab order with a field more|the report lacks '\[PASS\] W3-Y tab order by position: 제목칸,이름칸,우편번호,선택칸'|sed -i 's/,선택칸$/,선택칸,주소/' report.txt
drag check failed|the report lacks '\[PASS\] UI: drag a bookmark onto another nests it: 0A 0B 1C 0여'|sed -i 's/^\[PASS\] UI: drag/[FAIL] UI: drag/' report.txt
no bookmark log|the report lacks 'bookmarks: 0A 0B 0C 0여'|sed -i '/^bookmarks: /d' report.txt
page box on another page|the report lacks '\[PASS\] UI: typing label .1. in the page box -> page 3'|sed -i 's/-> page 3/-> page 2/' report.txt
menu shot missing|27b_bookmark_menu.png is missing or unreadable|rm 27b_bookmark_menu.png
labels shot of another size|28_page_labels.png is 40x20, not the window's 40x30|convert -size 40x20 xc:white 28_page_labels.png
groups not run, nothing compared||rm ./4*.png ./2*.png; printf '[PASS] other\n' >report.txt
CASES

[ "$failures" -eq 0 ] && echo "check_forms_outline: all cases passed"
exit $((failures != 0))
