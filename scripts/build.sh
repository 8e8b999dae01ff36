#!/usr/bin/env bash
# Sets up the machine, then configures and builds one preset (default: release).
# Usage: scripts/build.sh [preset] [extra ninja targets...]
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$root"
preset="${1:-release}"
shift || true
bash scripts/setup.sh
# Configured again when the presets changed since (a cache variable of the
# preset is read only then).
if [ ! -f "build/$preset/build.ninja" ] || [ CMakePresets.json -nt "build/$preset/CMakeCache.txt" ]; then
  cmake --preset "$preset" >/dev/null
fi
# What the build generates is the same in every clone of a commit, so that
# the compiler cache serves a clean clone: rcc stamps resources with the
# time of the last commit that changed them instead of the files' times
# (new in every clone), and qmlcachegen, whose output follows the
# addresses of its objects, runs without address randomisation.
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && stamp=$(git log -1 --format=%ct -- qml resources package.json package-lock.json 2>/dev/null) &&
  [ -n "$stamp" ]; then
  export SOURCE_DATE_EPOCH="$stamp"
fi
setarch "$(uname -m)" -R cmake --build --preset "$preset" -j "$jobs" ${1:+--target "$@"}
