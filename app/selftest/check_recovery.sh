#!/usr/bin/env bash
# The recovery chain's files after the self-test:
#   check_recovery.sh REPORT OUT
# prints one line a disagreement: OUT/recovery-test.pdf (as qpdf --json
# reads it) without the restored note "복구 테스트 메모" or the second save's
# "두 번째", or with "세 번째", which the forced close dropped; and the run's
# recovery folder ($XDG_STATE_HOME/Kestrel-SelfTest/recovery) still holding a
# file of one of the run's records: the document's own (the id its "document
# tracked" line names) or the two the chain fakes (the MD5 of their names).
# Nothing is compared when the report shows no recovery chain (a group not
# built yet).
set -uo pipefail
report="$1"; out="$2"
grep -qE '^\[(PASS|FAIL)\] recovery: test copy opened' "$report" 2>/dev/null || exit 0

copy="$out/recovery-test.pdf"
# qpdf's exit code 3 is a warning; 2 an error.
json="$(qpdf --json "$copy" 2>/dev/null)"
if [ $? -eq 2 ] || [ -z "$json" ]; then
  echo "recovery-test.pdf is missing or qpdf cannot read it"
else
  for wanted in "복구 테스트 메모" "두 번째"; do
    grep -qF "$wanted" <<<"$json" || echo "recovery-test.pdf lacks the note \"$wanted\""
  done
  grep -qF "세 번째" <<<"$json" && echo "recovery-test.pdf holds \"세 번째\", which the forced close drops"
fi

folder="${XDG_STATE_HOME:-$HOME/.local/state}/Kestrel-SelfTest/recovery"
ids=("$(printf %s selftest-crash | md5sum | cut -c1-32)" "$(printf %s selftest-discard | md5sum | cut -c1-32)")
tracked="$(sed -n 's/^\[[A-Z]*\] recovery: document tracked (\([0-9a-f]\{32\}\))$/\1/p' "$report" | tail -n 1)"
[ -n "$tracked" ] && ids+=("$tracked")
for id in "${ids[@]}"; do
  for file in "$folder/$id".*; do
    [ -e "$file" ] && echo "the recovery folder still holds $(basename "$file")"
  done
done
exit 0
