#!/usr/bin/env bash
# check_window_steps.sh on folders the test writes: a screen-sized
# screenshot passes, another size or none is named, and a run without the
# step compares nothing.
#   check_window_steps_test.sh CHECK_WINDOW_STEPS
set -uo pipefail
check="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/kestrel-check-window.XXXXXX")"
trap 'rm -rf "$work"' EXIT
failures=0

# folder CASE LINE SIZE: a run's report holding LINE and, unless SIZE is
# empty, a screenshot of that size.
folder() {
  local dir="$work/$1"
  mkdir -p "$dir"
  printf '%s\n' "$2" >"$dir/report.txt"
  [ -z "$3" ] || convert -size "$3" xc:white "$dir/19_full_screen.png"
  echo "$dir"
}

# expect CASE PATTERN DIR: the check's output matches PATTERN ('' for none).
expect() {
  local output
  output="$(bash "$check" "$3/report.txt" "$3")"
  if { [ -z "$2" ] && [ -n "$output" ]; } || { [ -n "$2" ] && ! grep -qE "$2" <<<"$output"; }; then
    echo "FAIL $1: got '$output', wanted '${2:-nothing}'"
    failures=$((failures + 1))
  fi
}

ran='[PASS] F11: full screen covers the monitor'
expect "screen-sized" '' "$(folder sound "$ran" 1920x1200)"
expect "window-sized" '^19_full_screen.png is 1380x900, not 1920x1200$' "$(folder small "$ran" 1380x900)"
expect "failed step, no screenshot" '^19_full_screen.png is missing or unreadable, not 1920x1200$' \
  "$(folder none '[FAIL] F11: full screen covers the monitor' '')"
expect "step not run" '' "$(folder unbuilt '  not built yet: steps 83–93 (full screen)' '')"

[ "$failures" -eq 0 ] && echo "check_window_steps: all cases pass"
exit "$failures"
