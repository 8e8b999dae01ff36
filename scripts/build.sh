#!/usr/bin/env bash
# Sets up the machine, then configures and builds one preset (default: release).
# Usage: scripts/build.sh [preset] [extra ninja targets...]
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$root"
preset="${1:-release}"
shift || true
bash scripts/setup.sh
[ -f "build/$preset/build.ninja" ] || cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs" ${1:+--target "$@"}
