#!/usr/bin/env bash
# The stress run whole: all eleven steps of `Kestrel --stresstest` on a
# release build, with big.pdf, huge.pdf (make_fixtures.py --huge) and the
# damaged set beside doc.pdf, in private folders under Xvfb and openbox, and
# judged as CI judges its cut (run_scripted.sh). The report is left in OUT;
# its step lines give the times, its "settled" lines the heap figures.
# Usage: bench/app/stress_full.sh [BUILD_DIR] [INPUTS] [OUT]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "${1:-$root/build/release}" && pwd)"
inputs="$(realpath -m "${2:-$build/scripted-inputs-huge}")"
out="$(realpath -m "${3:-$build/stress-full}")"
shared="$(grep -m1 '^KX_SHARED_DIR' "$build/CMakeCache.txt" | cut -d= -f2)"
python3 "$root/app/selftest/fixtures/make_fixtures.py" "$inputs" --huge --corpus "$shared/corpus"
unset KESTREL_STRESS_STEPS
bash "$root/app/tests/run_isolated.sh" bash "$root/app/tests/with_xvfb.sh" 1920x1200x24 \
  bash "$root/app/shell/tests/with_openbox.sh" \
  bash "$root/app/selftest/run_scripted.sh" stresstest "$build/app/Kestrel" "$inputs" "$out"
grep -E '^\[(PASS|FAIL|SKIP)\]|^  \(step|^total|^DONE' "$out/stress.txt"
