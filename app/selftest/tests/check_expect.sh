# Sourced by the wrapper checks' tests, which set `check` (the script under
# test) and `failures`.
# expect CASE PATTERN DIR: the check's output on DIR's report and files
# matches PATTERN ('' for none); else one failure more.
expect() {
  local output
  output="$(bash "$check" "$3/report.txt" "$3")"
  if { [ -z "$2" ] && [ -n "$output" ]; } || { [ -n "$2" ] && ! grep -qE "$2" <<<"$output"; }; then
    echo "FAIL $1: got '$output', wanted '${2:-nothing}'"
    failures=$((failures + 1))
  fi
}
