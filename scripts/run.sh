#!/usr/bin/env bash
# Builds the optimised configuration and starts the program with the given
# arguments (a PDF file to open, for instance).
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$root"
bash scripts/build.sh release
exec build/release/app/Kestrel "$@"
