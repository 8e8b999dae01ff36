#!/usr/bin/env bash
# The engine library's exports must be exactly the functions its public
# header declares with KX_API: nothing that is not a kx_ function, no
# declared function missing, no kx_ function exported without a declaration.
# Usage: check_exports.sh <libkxengine.so> <kxengine.h>
set -euo pipefail
lib="$1"
header="$2"

exported=$(nm -D --defined-only "$lib" | awk '{print $3}' | sed 's/@.*//' | sort -u)
bad=$(echo "$exported" | grep -v '^kx_' | grep -vE '^(_init|_fini|_edata|_end|__bss_start)$' || true)
if [ -n "$bad" ]; then
  echo "symbols exported besides kx_ functions:"; echo "$bad" | head -20
  exit 1
fi

# Declarations may span lines: join the header, drop comments, then take the
# name before the parameter list of every KX_API declaration.
declared=$(tr '\n' ' ' < "$header" | sed 's:/\*[^*]*\*\+\([^/*][^*]*\*\+\)*/: :g' |
  grep -oE 'KX_API[^;{]*\(' | grep -oE '\bkx_[A-Za-z0-9_]+[[:space:]]*\($' | tr -d ' (' | sort -u)
exported_kx=$(echo "$exported" | grep '^kx_' || true)

missing=$(comm -23 <(echo "$declared") <(echo "$exported_kx") | sed '/^$/d')
extra=$(comm -13 <(echo "$declared") <(echo "$exported_kx") | sed '/^$/d')
status=0
if [ -n "$missing" ]; then
  echo "declared in $(basename "$header") but not exported:"; echo "$missing"
  status=1
fi
if [ -n "$extra" ]; then
  echo "exported but not declared in $(basename "$header"):"; echo "$extra"
  status=1
fi
[ $status -eq 0 ] && echo "exports: $(echo "$exported_kx" | sed '/^$/d' | wc -l) kx_ functions, each declared"
exit $status
