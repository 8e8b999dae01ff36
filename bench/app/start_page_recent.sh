#!/usr/bin/env bash
# The start page with a full recent list: Kestrel started with no file, first
# with nothing in its recent list, then with 40 corpus files (readable, not
# damaged, spread evenly by size) listed and their previews already made,
# each start timed to a settled screen under Xvfb with grabs every 10 ms.
# Prints both tables; the second median over the first is the cost of the
# 40 cards and their pictures.
# Usage: bench/app/start_page_recent.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build/release}"
runs="${2:-10}"
list=$("$root/bench/app/corpus_spread.sh" "$build" 40)
mapfile -t files <<< "$list"

args=()
for file in "${files[@]}"; do args+=(--recent "$file"); done
echo "== empty recent list"
"$build/bench/startup" --runs "$runs" --grab-ms 10 "$build/app/Kestrel"
echo
echo "== 40 recent files with previews"
"$build/bench/startup" --runs "$runs" --grab-ms 10 "${args[@]}" "$build/app/Kestrel"
