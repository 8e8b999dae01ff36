#!/usr/bin/env bash
# check_read_aloud.sh on folders the test writes: a run that read and
# skipped the natural voice passes; a missing or broken screenshot, a
# missing skip line and a reading check without a model are named; a
# report without the steps is not read.
#   check_read_aloud_test.sh CHECK_READ_ALOUD
set -uo pipefail
check="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/kestrel-check-read-aloud.XXXXXX")"
trap 'rm -rf "$work"' EXIT
unset KESTREL_TEST_TTS_SRC
failures=0

sentences='[PASS] read-aloud: page split into sentences with positions (16)'
skip='  AI voice: skipped (KESTREL_TEST_TTS_SRC not set: no voice model here)'
# folder CASE REPORT_LINES...: the case's folder with its report and a
# readable 22_reading.png.
folder() {
  local dir="$work/$1"
  shift
  mkdir -p "$dir"
  printf '%s\n' "$@" >"$dir/report.txt"
  convert -size 8x8 xc:white "$dir/22_reading.png"
  echo "$dir"
}

. "$(dirname "${BASH_SOURCE[0]}")/check_expect.sh"

expect "sound run" '' "$(folder sound "$sentences" "$skip")"
dir="$(folder no-shot "$sentences" "$skip")"; rm "$dir/22_reading.png"
expect "no screenshot" '^22_reading.png is missing or unreadable$' "$dir"
dir="$(folder broken-shot "$sentences" "$skip")"; echo broken >"$dir/22_reading.png"
expect "broken screenshot" '^22_reading.png is missing or unreadable$' "$dir"
expect "no skip line" '^no skip line for the AI voice without KESTREL_TEST_TTS_SRC$' "$(folder no-skip "$sentences")"
expect "reading without a model" '^an AI voice reading check without KESTREL_TEST_TTS_SRC$' \
  "$(folder read "$sentences" "$skip" '[FAIL] AI voice reads (first sound after -1 ms, sentence 0 after 5 ms)')"
dir="$(folder not-run '[PASS] other')"; rm "$dir/22_reading.png"
expect "steps not run" '' "$dir"

[ "$failures" -eq 0 ] && echo "check_read_aloud: all cases passed"
exit $((failures != 0))
