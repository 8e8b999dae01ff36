#!/usr/bin/env bash
# Builds the optimised configuration and runs the program. Until the
# program exists this builds everything (engine, tests, benchmarks).
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$root"
bash scripts/build.sh release
if [ -x build/release/app/Kestrel ]; then
  exec build/release/app/Kestrel "$@"
fi
echo "built build/release (the engine library is build/release/engine/libkxengine.so)"
