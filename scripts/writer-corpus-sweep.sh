#!/usr/bin/env bash
# The writer's full corpus sweep: every corpus file that opens, rewritten
# with every option set (object streams, compression, deduplication, kept
# encryption) and updated incrementally, held against qpdf --check, page
# counts, pdftotext words (our own reading of the text where pdftotext
# rejects the source's stream data) and our renderer's pixels. The suite runs a
# sample of the same tests; this takes every file and is too long for CI.
# Usage: scripts/writer-corpus-sweep.sh [preset]   (default: release)
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$root"
preset="${1:-release}"
bash scripts/build.sh "$preset" kx_writer_rewrite_tests
KX_WRITER_FULL_CORPUS=1 "build/$preset/engine/kx-writer/kx_writer_rewrite_tests" \
  --gtest_filter='CorpusSave.*:RenderAfterSave.*'
