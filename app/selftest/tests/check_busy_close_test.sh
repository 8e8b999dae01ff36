#!/usr/bin/env bash
# check_busy_close.sh reads the busy-close lines: quick ones pass, a slow
# close or deletion, a line without its time and a left export are named,
# and a report without the steps is not read.
#   check_busy_close_test.sh CHECK_BUSY_CLOSE
set -uo pipefail
check="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/kestrel-check-busy-close.XXXXXX")"
trap 'rm -rf "$work"' EXIT

close='closing a document with a search and an export running returns at once'
gone='the closed document is deleted and its export stopped'
# lines CLOSE_MS GONE_MS: the two lines of a run, as it writes them.
lines() { printf '[PASS] %s (%s ms)\n[PASS] %s (%s ms)\n' "$close" "$1" "$gone" "$2"; }

# One case a line: its name, the check's whole output as a pattern, and the
# folder's report and files, separated by " | ".
failures=0
while IFS='|' read -r name expected make; do
  name="$(echo $name)"; expected="${expected# }"; expected="${expected% }"
  dir="$work/$name"
  mkdir -p "$dir" && (cd "$dir" && eval "$make")
  got="$(bash "$check" "$dir/report.txt" "$dir")"
  [[ "$got" =~ ^$expected$ ]] || { echo "FAIL $name: got '$got', want '$expected'"; failures=$((failures + 1)); }
done <<'CASES'
quick close | | lines 3 1200 >report.txt
close at the limit | 500 ms is not below 500 ms in: .* | lines 500 1200 >report.txt
deletion at the limit | 20000 ms is not below 20000 ms in: .* | lines 3 20000 >report.txt
the later of two lines | 900 ms is not below 500 ms in: .* | { lines 3 10; lines 900 10; } >report.txt
line without its time | no time in: .*returns at once.* | printf '[FAIL] %s (big.pdf not found)\n' "$close" >report.txt
export left | busyclose.txt is left after the cancelled export | lines 3 1200 >report.txt; : >busyclose.txt
steps not run | | printf '[PASS] other\n' >report.txt; : >busyclose.txt
CASES

[ "$failures" -eq 0 ] && echo "check_busy_close: all cases passed"
exit $((failures != 0))
