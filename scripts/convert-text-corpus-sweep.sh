#!/usr/bin/env bash
# The full corpus sweep of the text conversion against pdftotext: every
# unencrypted corpus file pdftotext reads text from, converted to text
# (reading-order=columns, pdftotext's default order) and compared as word
# multisets. The suite runs every tenth file of the same test
# (Files/ConvertTextCorpus.*); this takes every one. The tests run in shards
# side by side; the log keeps one line a file (EQUAL, DIFF, KNOWN with its
# listed reason, SKIP), DIFF and KNOWN with the counts of words missing from
# ours and extra in ours, then the totals.
# Usage: scripts/convert-text-corpus-sweep.sh [build dir] [shards]   (default: build/release, 6)
# A build dir other than build/release must be configured already (release preset).
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/env.sh"
. "$(dirname "${BASH_SOURCE[0]}")/gtest-shards.sh"
cd "$root"
build="${1:-build/release}"
shards="${2:-6}"
if [ "$build" = build/release ]; then
  bash scripts/build.sh release kx_capi_convert_tests
else
  cmake --build "$build" --target kx_capi_convert_tests -j "$jobs"
fi
binary="$build/engine/kx-capi/kx_capi_convert_tests"
logs="$(mktemp -d)"
status=0
run_gtest_shards "$logs" "$shards" "$binary" 'Files/ConvertTextCorpus.*' KX_CONVERT_TEXT_FULL_CORPUS=1 || status=1
cat "$logs"/shard*.log | grep -E '^(EQUAL|DIFF|KNOWN|SKIP) ' | sort -k2 >"$logs/files.log" || true
grep -E '^(DIFF|KNOWN|SKIP) ' "$logs/files.log" || true
cat "$logs"/shard*.log | grep -E '^\[  FAILED  \] .*, where' | sort -u || true
count() { grep -c "^$1 " "$logs/files.log" || true; }
equal=$(count EQUAL) diff=$(count DIFF) known=$(count KNOWN) skipped=$(count SKIP)
echo "compared $((equal + diff + known)): equal $equal, differ $((diff + known))" \
  "($known listed, $diff not), skipped $skipped"
echo "logs: $logs"
exit "$status"
