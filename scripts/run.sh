#!/usr/bin/env bash
# Builds the optimised program and what it runs with (the engine, the
# thumbnail provider, the LICENSE file beside it), none of the tests or
# benchmarks, then starts it with the given arguments (a PDF file to open,
# for instance).
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$root"
bash scripts/build.sh release Kestrel kestrel_license
exec build/release/app/Kestrel "$@"
