#!/usr/bin/env bash
# Fails when the engine library exports a symbol that is not a kx_ function.
set -euo pipefail
lib="$1"
bad=$(nm -D --defined-only "$lib" | awk '{print $3}' | grep -v '^kx_' | grep -vE '^(_init|_fini|_edata|_end|__bss_start)$' || true)
if [ -n "$bad" ]; then
  echo "symbols exported besides kx_ functions:"; echo "$bad" | head -20
  exit 1
fi
echo "exports: $(nm -D --defined-only "$lib" | awk '$3 ~ /^kx_/' | wc -l) kx_ functions"
