#!/usr/bin/env bash
# Builds everything and runs every test. Default preset: asan (the engine
# meets hostile files, so the suite runs under AddressSanitizer + UBSan).
# Usage: scripts/test.sh [preset] [ctest args...]
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$root"
preset="${1:-asan}"
shift || true
bash scripts/build.sh "$preset"
# One test more than cores: the window tests wait on their display, openbox
# and the screenshots' settling part of their time, and the spare keeps
# both cores of a small machine busy meanwhile.
ctest --preset "$preset" -j "$((jobs + 1))" "$@"
