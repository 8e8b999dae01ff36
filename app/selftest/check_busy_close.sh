#!/usr/bin/env bash
# The busy-close steps' lines and files against the report:
#   check_busy_close.sh REPORT OUT
# prints one line a disagreement: the close not under 500 ms, the deletion
# not within 20000 ms, a passing line without its time, or the cancelled
# export's busyclose.txt left behind. A run that did not reach the steps
# is not read.
set -uo pipefail
report="$1"; out="$2"
# want_time LABEL_START LIMIT: the last line starting so names its time
# "(N ms)", and N is below LIMIT.
want_time() {
  local line ms
  line="$(grep -F "$1" "$report" | tail -n 1)"
  [ -n "$line" ] || return 0
  ms="$(sed -n 's/.*(\([0-9]*\) ms).*/\1/p' <<<"$line")"
  if [ -z "$ms" ]; then
    echo "no time in: $line"
  elif [ "$ms" -ge "$2" ]; then
    echo "$ms ms is not below $2 ms in: $line"
  fi
}
want_time "closing a document with a search and an export running returns at once" 500
want_time "the closed document is deleted and its export stopped" 20000
if grep -qF "the closed document is deleted" "$report" && [ -e "$out/busyclose.txt" ]; then
  echo "busyclose.txt is left after the cancelled export"
fi
exit 0
