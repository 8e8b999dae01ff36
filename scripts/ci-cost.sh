#!/usr/bin/env bash
# What CI costs on a machine of a few cores: a clean clone of HEAD built and
# tested as .ci/run does, pinned to those cores, with the build's and the
# tests' wall and processor time and the slowest tests.
#
#   bash scripts/ci-cost.sh [--cores 0,1] [--cold] [--load] [--keep] [--write-budget] [-- ctest args...]
#
# --cold builds with an empty compiler cache (a fresh machine), else the
# cache of this machine is used as CI uses it; --load keeps the same cores
# busy with stress-ng beside the run, as a second job would; --keep leaves
# the clone; --write-budget writes the tests' times into this checkout's
# cmake/test_budget.tsv (each test's COST, TIMEOUT and "fast" label). The clone lies beside this checkout, where CI's clones find the
# shared corpus (../shared); the report goes to stdout and to ci-cost.txt
# in the folder of logs it names.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cores=0,1
cold=0
load=0
keep=0
budget=0
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores="$2"; shift 2 ;;
    --cold) cold=1; shift ;;
    --load) load=1; shift ;;
    --keep) keep=1; shift ;;
    --write-budget) budget=1; shift ;;
    --) shift; break ;;
    *) echo "ci-cost: unknown argument $1" >&2; exit 2 ;;
  esac
done
count=$(awk -F, '{n=0; for (i = 1; i <= NF; ++i) { split($i, r, "-"); n += (r[2] == "" ? 1 : r[2] - r[1] + 1) } print n}' <<<"$cores")

work="$(mktemp -d "${TMPDIR:-/tmp}/kestrel-ci-cost.XXXXXX")"
clone="$(mktemp -d "$(dirname "$root")/ci-cost-clone.XXXXXX")"
stress=
cleanup() {
  if [ -n "$stress" ]; then kill "$stress" 2>/dev/null || true; wait "$stress" 2>/dev/null || true; fi
  if [ "$keep" = 0 ]; then rm -rf "$clone" "$work/ccache"; fi
}
trap cleanup EXIT
git clone -q "$root" "$clone"
env=(KX_JOBS="$count")
if [ "$cold" = 1 ]; then
  mkdir -p "$work/ccache"
  env+=(CCACHE_DIR="$work/ccache")
fi
if [ "$load" = 1 ]; then
  command -v stress-ng >/dev/null || bash "$root/scripts/setup.sh"
  taskset -c "$cores" stress-ng --cpu "$count" --quiet &
  stress=$!
fi

# One phase: its wall time in seconds and processor seconds (user + system).
phase() {
  local name="$1"
  shift
  local start end status=0
  start=$(date +%s.%N)
  /usr/bin/time -f '%U %S' -o "$work/$name.cpu" taskset -c "$cores" env "${env[@]}" "$@" >"$work/$name.log" 2>&1 || status=$?
  end=$(date +%s.%N)
  awk -v n="$name" -v s="$start" -v e="$end" 'END {print n, e - s, $1 + $2}' "$work/$name.cpu" >>"$work/phases"
  return "$status"
}

cd "$clone"
status=0
phase build bash scripts/build.sh asan || status=$?
if [ "$status" = 0 ]; then
  phase test ctest --preset asan -j "$((count + 1))" "$@" || status=$?
fi

{
  echo "ci-cost: $(git log -1 --format='%h %s' | cut -c1-80)"
  echo "cores $cores (jobs $count), compiler cache $([ "$cold" = 1 ] && echo empty || echo warm)$([ "$load" = 1 ] && echo ', stress-ng beside')"
  awk '{printf "%-6s %7.0f s wall %8.0f processor s\n", $1, $2, $3}' "$work/phases"
  if [ -f "$work/test.log" ]; then
    grep -E '^[0-9]+% tests passed|tests failed out of' "$work/test.log" || true
    awk '/Test +#[0-9]+:/ { for (i = 1; i <= NF; ++i) if ($i == "sec") { sum += $(i - 1) } }
         END { printf "tests  %7.0f s summed over tests\n", sum }' "$work/test.log"
    echo "slowest 30:"
    grep -E 'Test +#[0-9]+:' "$work/test.log" | sed -E 's/.*Test +#[0-9]+: ([^ ]+) [. ]*([^ ]+) +([0-9.]+) sec/\3 \1 \2/' |
      sort -rn | head -30
    grep -A200 'The following tests FAILED' "$work/test.log" || true
  fi
  if [ "$budget" = 1 ] && [ -f "$work/test.log" ]; then python3 "$root/scripts/write-test-budget.py" "$work/test.log"; fi
  echo "status $status; logs in $work$([ "$keep" = 1 ] && echo ", clone in $clone")"
} | tee "$work/ci-cost.txt"
exit "$status"
