#!/usr/bin/env bash
# Prints COUNT corpus files, one path a line: readable, not damaged, spread
# evenly by size from the smallest to the largest.
# Usage: bench/app/corpus_spread.sh BUILD_DIR COUNT
set -euo pipefail
corpus="$(grep -m1 '^KX_SHARED_DIR' "$1/CMakeCache.txt" | cut -d= -f2)/corpus"
# Columns: path, bytes, pages, encrypted, password, tags.
awk -F'\t' -v n="$2" -v dir="$corpus" '
  NR > 1 && $4 == "no" && $3 > 0 && $6 !~ /damaged/ { bytes[++m] = $2; path[m] = $1 }
  END {
    for (i = 1; i <= m; i++) order[i] = i
    for (i = 2; i <= m; i++)  # insertion sort by size
      for (j = i; j > 1 && bytes[order[j]] < bytes[order[j - 1]]; j--) { t = order[j]; order[j] = order[j - 1]; order[j - 1] = t }
    for (k = 0; k < n && k < m; k++) print dir "/" path[order[int(k * (m - 1) / (n > 1 ? n - 1 : 1)) + 1]]
  }' "$corpus/MANIFEST.tsv"
