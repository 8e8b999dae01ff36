#!/usr/bin/env bash
# The form, bookmark and page-label steps' report lines and screenshots:
#   check_forms_outline.sh REPORT OUT
# prints one line a disagreement: a line these steps must write, word for
# word, missing from the report, and a screenshot of theirs missing,
# unreadable or not the window's size (that of 02_document_light.png, a
# shot of the same window, when the run left it). A group whose first line
# the report lacks is not compared (not built yet).
set -uo pipefail
report="$1"; out="$2"

size() { identify -format '%wx%h' "$1" 2>/dev/null; }
window=""
[ -f "$out/02_document_light.png" ] && window="$(size "$out/02_document_light.png")"

# group FIRST-LINE-PATTERN "LINES" "SHOTS": when a line of the report
# matches the pattern, each of LINES (one a line) must be a whole line of
# it, and each of SHOTS a screenshot of the window's size.
group() {
  grep -qE "$1" "$report" 2>/dev/null || return 0
  while IFS= read -r line; do
    [ -z "$line" ] || grep -qxF -- "$line" "$report" || echo "the report lacks '$line'"
  done <<<"$2"
  for shot in $3; do
    local got
    got="$(size "$out/$shot.png")"
    if [ -z "$got" ]; then
      echo "$shot.png is missing or unreadable"
    elif [ -n "$window" ] && [ "$got" != "$window" ]; then
      echo "$shot.png is $got, not the window's $window"
    fi
  done
}

group '^\[(PASS|FAIL)\] W3-Y fields for form tools' \
  "[PASS] W3-Y field properties read back: 우편번호 5 1
[PASS] W3-Y tab order by position: 제목칸,이름칸,우편번호,선택칸" \
  "45_tab_order 46_field_properties 47_form_detect"
group '^\[(PASS|FAIL)\] bookmark at current view' \
  "bookmarks: 0A 0B 0C 0여
[PASS] move bookmark into another: 0A 1C 0B 0여
[PASS] UI: drag a bookmark onto another nests it: 0A 0B 1C 0여
[PASS] page labels: i, ii, 1 ... 부록 A" \
  "27b_bookmark_menu 27_bookmarks_styled"
group '^\[(PASS|FAIL)\] status bar shows the page label' \
  "[PASS] UI: typing label '1' in the page box -> page 3" \
  "28_page_labels"
exit 0
