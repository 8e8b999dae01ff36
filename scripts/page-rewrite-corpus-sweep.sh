#!/usr/bin/env bash
# The full corpus sweep of the two whole-page rewrites: every page of every
# corpus file that opens turned gray (no colour left in the drawing) and,
# on a fresh open, turned into outlines (no font or text left, drawn as
# before within the glyph-edge tolerance), each file saved and held against
# qpdf --check. The suite runs a sample of the same tests; this takes every
# page and is too long for CI. The tests run in shards side by side; the
# log keeps their PAGE/DIFF/REFUSED/SKIP lines and failures.
# Usage: scripts/page-rewrite-corpus-sweep.sh [preset] [shards]   (default: release, 6)
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/env.sh"
. "$(dirname "${BASH_SOURCE[0]}")/gtest-shards.sh"
cd "$root"
preset="${1:-release}"
shards="${2:-6}"
bash scripts/build.sh "$preset" kx_capi_edit_tests
binary="build/$preset/engine/kx-capi/kx_capi_edit_tests"
logs="$(mktemp -d)"
status=0
run_gtest_shards "$logs" "$shards" "$binary" 'Files/PageRewriteCorpus.*' KX_PAGE_REWRITE_FULL_CORPUS=1 || status=1
cat "$logs"/shard*.log | grep -E '^(DIFF|REFUSED|SKIP) ' | sort || true
cat "$logs"/shard*.log | grep -E '^\[  FAILED  \] .*, where' | sort -u || true
echo "logs: $logs"
exit "$status"
