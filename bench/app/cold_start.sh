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
corpus="$(grep -m1 '^KX_SHARED_DIR' "$build/CMakeCache.txt" | cut -d= -f2)/corpus"

# Columns: path, bytes, pages, encrypted, password, tags.
list=$(awk -F'\t' -v n="$count" -v dir="$corpus" '
  NR > 1 && $4 == "no" && $3 > 0 && $6 !~ /damaged/ { bytes[++m] = $2; path[m] = $1 }
  END {
    for (i = 1; i <= m; i++) order[i] = i
    for (i = 2; i <= m; i++)  # insertion sort by size
      for (j = i; j > 1 && bytes[order[j]] < bytes[order[j - 1]]; j--) { t = order[j]; order[j] = order[j - 1]; order[j - 1] = t }
    for (k = 0; k < n && k < m; k++) print dir "/" path[order[int(k * (m - 1) / (n > 1 ? n - 1 : 1)) + 1]]
  }' "$corpus/MANIFEST.tsv")
mapfile -t files <<< "$list"

args=()
for file in "${files[@]}"; do args+=(--file "$file"); done
exec "$build/bench/startup" --runs "$runs" --grab-ms 10 "${args[@]}" "$build/app/Kestrel" evince mupdf
