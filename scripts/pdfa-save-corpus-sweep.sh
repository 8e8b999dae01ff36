#!/usr/bin/env bash
# The full corpus sweep of kx_doc_save_pdfa_report: every corpus file that
# opens (with the manifest's password) copied as PDF/A-2b and the copy held
# against our checker, qpdf, poppler and an independent metadata read, every
# page drawn. The suite runs a sample of the same test
# (engine/kx-capi/tests/save/pdfa_save_corpus_test.cpp); this takes every page
# of every file and is too long for CI. The tests run in shards side by side;
# the log keeps their FAILED/CHECK/WORDS/RENDER/NOTE lines, a count of each
# and the tests that failed.
# Usage: scripts/pdfa-save-corpus-sweep.sh [preset] [shards]   (default: release, 6)
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/env.sh"
. "$(dirname "${BASH_SOURCE[0]}")/gtest-shards.sh"
cd "$root"
preset="${1:-release}"
shards="${2:-6}"
bash scripts/build.sh "$preset" kx_capi_save_tests
binary="build/$preset/engine/kx-capi/kx_capi_save_tests"
logs="$(mktemp -d)"
status=0
run_gtest_shards "$logs" "$shards" "$binary" 'Files/PdfaSaveCorpus.*' KX_PDFA_SAVE_FULL_CORPUS=1 || status=1
cat "$logs"/shard*.log | grep -E '^(FAILED|CHECK|WORDS|RENDER|NOTE) ' | sort || true
echo "saved: $(cat "$logs"/shard*.log | grep -c '^SAVED ' || true)"
echo "not copied: $(cat "$logs"/shard*.log | grep -c '^FAILED ' || true)"
echo "failed checks by kind:"
cat "$logs"/shard*.log | grep -E '^CHECK ' | awk '{print $2}' | sort | uniq -c || true
echo "pages compared: $(cat "$logs"/shard*.log | grep -c '^PAGE ' || true)," \
  "beyond tolerance: $(cat "$logs"/shard*.log | grep -c '^RENDER ' || true)"
cat "$logs"/shard*.log | grep -E '^\[  FAILED  \] .*, where' | sort -u || true
echo "logs: $logs"
exit "$status"
