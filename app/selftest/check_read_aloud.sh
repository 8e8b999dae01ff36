#!/usr/bin/env bash
# The read-aloud steps' files and lines against the report:
#   check_read_aloud.sh REPORT OUT
# prints one line a disagreement: the reading's screenshot 22_reading.png
# missing or unreadable; without KESTREL_TEST_TTS_SRC (no voice model can
# be had here) the natural voice's skip line missing or a reading check
# written anyway. A run that did not reach the steps is not read.
set -uo pipefail
report="$1"; out="$2"
grep -qF "read-aloud: page split into sentences" "$report" || exit 0
shot="$out/22_reading.png"
identify "$shot" >/dev/null 2>&1 || echo "22_reading.png is missing or unreadable"
if [ -z "${KESTREL_TEST_TTS_SRC:-}" ]; then
  grep -qF "  AI voice: skipped (KESTREL_TEST_TTS_SRC not set: no voice model here)" "$report" ||
    echo "no skip line for the AI voice without KESTREL_TEST_TTS_SRC"
  grep -qF "AI voice reads" "$report" && echo "an AI voice reading check without KESTREL_TEST_TTS_SRC"
fi
exit 0
