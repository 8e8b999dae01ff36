#!/usr/bin/env bash
# Writes the link order of the engine library's functions and large read-only
# tables (engine/kxengine.order):
# the functions that renders of the first pages of corpus files run (the page
# count, then up to KX_PAGES pages, default 3), grouped so that each file's
# functions lie close together, then moved where the renders together map the
# fewest 64 KiB windows of code (the kernel maps that much around each page
# fault). Linked in that order, a fresh process's first renders touch a few
# contiguous code pages instead of pages all over the library.
#
# Usage: scripts/engine-symbol-order.sh [build dir] [corpus dir] [sample step]
#   build dir:   a release build (default build/release), its libkxengine.so
#   corpus dir:  folder with MANIFEST.tsv (default ../shared/corpus)
#   sample step: render every Nth file of the manifest (default 1: all)
# Needs valgrind (callgrind and its header) and g++. KX_JOBS sets the parallel
# runs, KX_SEARCH the moves the local search tries (default 1,000,000).
set -euo pipefail
export LC_ALL=C  # sort and join agree on the order of names
. "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$root"
build="$(realpath "${1:-build/release}")"
corpus="$(realpath "${2:-../shared/corpus}")"
step="${3:-1}"
out="$root/engine/kxengine.order"
lib="$build/engine/libkxengine.so"
[ -f "$lib" ] || { echo "no $lib: build the release preset first" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cc -O2 -I engine/kx-capi/include scripts/opening-pages-render.c -o "$work/render" \
  -L"$build/engine" -lkxengine -Wl,-rpath,"$build/engine"

# Files whose password is known, every step-th one, in manifest order.
# Password column: "-" or "(none)" opens without one, "owner:X" with X.
awk -F'\t' -v step="$step" 'NR > 1 && $5 != "unknown" && $5 != "pubkey-cert" && (NR - 2) % step == 0 {
  pw = $5; if (pw == "(none)") pw = "-"; sub(/^owner:/, "", pw); print $1 "\t" pw }' \
  "$corpus/MANIFEST.tsv" > "$work/files"
split -n "l/$jobs" "$work/files" "$work/chunk."
for chunk in "$work"/chunk.*; do
  (cd "$corpus" && valgrind --tool=callgrind --callgrind-out-file="$work/cg.%p" \
      --compress-strings=no --compress-pos=no --demangle=no "$work/render" < "$chunk" \
      > /dev/null 2> "$chunk.log" || true) &
done
wait

# The engine's functions each profile ran (callgrind marks recursion levels
# name'2, name'3), one list per render; the parents' own profiles hold the
# library's start-up.
for cg in "$work"/cg.*; do
  awk '/^ob=/ { lib = index($0, "libkxengine") > 0 }
       /^fn=/ && lib && substr($0, 4, 2) != "0x" { name = substr($0, 4); sub(/\047[0-9]+$/, "", name); print name }' \
    "$cg" | sort -u > "$cg.fn"
  [ -s "$cg.fn" ] || rm "$cg.fn"
done
# First the functions that at least two in five renders run, the most used
# first. Then the renders from the fewest functions to the most (ties by
# content), each adding the functions no earlier render ran, the most used
# first: a small page's functions lie together near the front, and a larger
# page's extra ones next to each other.
for fn in "$work"/*.fn; do
  echo "$(grep -c . "$fn") $(md5sum < "$fn" | cut -c1-32) $fn"
done | sort -k1,1n -k2,2 | awk '{ print NR, $3 }' > "$work/renders"
cat "$work"/*.fn | sort | uniq -c | awk '{ print $2, $1 }' | sort -k1,1 > "$work/counts"
while read -r rank fn; do sed "s/\$/ $rank/" "$fn"; done < "$work/renders" \
  | sort -k1,1 -k2,2n | awk '!seen[$1]++' | join - "$work/counts" \
  | awk -v renders="$(grep -c . "$work/renders")" '{ print $1, ($3 * 5 >= renders * 2 ? 0 : $2), $3 }' \
  | sort -k2,2n -k3,3nr -k1,1 | awk '{ print $1 }' > "$work/order"

# Then a local search moves functions where fewer 64 KiB windows of code get
# mapped over all the renders (scripts/link-order-search.cpp), keeping in front
# the functions that at least nine in ten renders run.
g++ -O2 -std=c++20 scripts/link-order-search.cpp -o "$work/search"
nm -S "$lib" | awk '$3 ~ /^[tTwW]$/ && !($4 in size) { size[$4] = $2; print $4, $2 }' > "$work/sizes"
profiles=$(grep -c . "$work/renders")
{
  awk -v renders="$profiles" -v iterations="${KX_SEARCH:-1000000}" '
    function hex(s,   i, v) { v = 0; for (i = 1; i <= length(s); ++i) v = v * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1; return v }
    FILENAME == ARGV[1] { size[$1] = hex($2); next }
    FILENAME == ARGV[2] { used[$1] = $2; next }
    { n++; line = line " " ($1 in size ? size[$1] : 16); if (used[$1] * 10 >= renders * 9 && n == fixed + 1) fixed = n }
    END { print n, renders, fixed + 0, iterations; print substr(line, 2) }' \
    "$work/sizes" "$work/counts" "$work/order"
  while read -r rank fn; do
    awk 'FNR == NR { index_of[$1] = FNR - 1; next } $1 in index_of { printf "%d ", index_of[$1] } END { print "" }' \
      "$work/order" "$fn"
  done < "$work/renders"
} | "$work/search" > "$work/moved"
awk 'FNR == NR { name[FNR - 1] = $1; next } { print name[$1] }' "$work/order" "$work/moved" > "$work/order.new"
mv "$work/order.new" "$work/order"

# The read-only tables of at least 4 KiB, those the fewest renders read first.
# Listed, they go ahead of the rest of the read-only data: the small tables
# and switch tables of every object (which have no names to order) then lie
# together instead of between large tables, and the tables most renders read
# next to them. A table's readers are the renders that read a page of it
# (opening-pages-render.c with KX_TOUCHED), its offset in the file being its
# address, as the library's first segment starts at offset 0.
(cd "$corpus" && KX_TOUCHED=1 "$work/render" < "$work/files" > "$work/touched" 2> /dev/null || true)
nm -S "$lib" | awk '$3 ~ /^[rR]$/ { print $1, $2, $4 }' > "$work/tables"
awk 'function hex(s,   i, v) { v = 0; for (i = 1; i <= length(s); ++i) v = v * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1; return v }
     FNR == NR {
       size = hex($2)
       if (size < 4096) next
       n++; start[n] = hex($1); end[n] = start[n] + size; name[n] = $3; readers[n] = 0
       # The pages wholly inside the table, when it has any: a page it shares
       # with its neighbours tells nothing of which was read.
       first = int((start[n] + 4095) / 4096) * 4096
       if (first + 4096 <= end[n]) lo[n] = first; else lo[n] = start[n] - 4095
       hi[n] = first + 4096 <= end[n] ? end[n] - 4096 : end[n] - 1
       next
     }
     $1 == "touched" {
       delete seen
       for (i = 2; i <= NF; ++i) { page = hex($i); for (t = 1; t <= n; ++t) if (page >= lo[t] && page <= hi[t]) seen[t] = 1 }
       for (t in seen) readers[t]++
     }
     END { for (t = 1; t <= n; ++t) printf "%d %d %s\n", readers[t], start[t], name[t] }' \
  "$work/tables" "$work/touched" | sort -k1,1n -k2,2n | awk '{ print $3 }' > "$work/data-order"

renders=$(grep -c . "$work/files")
{
  echo "# Link order of libkxengine's functions, grouped by the pages that run them and moved where"
  echo "# those map the fewest 64 KiB windows, then of its large read-only tables, the least read"
  echo "# first: written by scripts/engine-symbol-order.sh from renders of the first pages of"
  echo "# $renders corpus files."
  echo "# Names missing from the library are ignored by the linker."
  cat "$work/order" "$work/data-order"
} > "$out"
echo "$(grep -c . "$work/order") functions and $(grep -c . "$work/data-order") tables written to $out"
