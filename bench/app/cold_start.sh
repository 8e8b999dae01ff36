#!/usr/bin/env bash
# Cold start beside the peers: Kestrel, Evince and MuPDF's X viewer each
# started on 20 corpus files (readable, not damaged, spread evenly by size)
# under one Xvfb, each start timed to a settled screen with grabs every
# 10 ms. Prints a TSV table per file, then each program's median and p90.
# Usage: bench/app/cold_start.sh [BUILD_DIR] [FILES] [RUNS]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build/release}"
count="${2:-20}"
runs="${3:-1}"
list=$("$root/bench/app/corpus_spread.sh" "$build" "$count")
mapfile -t files <<< "$list"

args=()
for file in "${files[@]}"; do args+=(--file "$file"); done
exec "$build/bench/startup" --runs "$runs" --grab-ms 10 "${args[@]}" "$build/app/Kestrel" evince mupdf
