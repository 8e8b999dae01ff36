#!/usr/bin/env bash
# The timing run beside the peers: RUNS `Kestrel --perftest` runs on the
# timing document under one Xvfb with openbox, each followed by the peers on
# the same file (pdfinfo; page 1000 by pdftoppm and mutool at 96 and 384
# dpi; pdftotext of the whole file; mutool's 2,000 thumbnails at
# 360 x 468), then the start-up to a page on the screen by
# ../shared/tools/app/startup.py (or $KX_SHARED_DIR/tools/app/startup.py),
# which needs Python's PIL (python3-pil) for /usr/bin/python3. Prints one TSV row a figure: the measure,
# Kestrel's median, the peer, its median, Kestrel / peer, the goal and
# Kestrel's figure in each run.
# Usage: bench/app/perftest_peers.sh [BUILD_DIR] [PERF_PDF] [RUNS]
# BUILD_DIR holds a release build (bash scripts/build.sh release Kestrel);
# PERF_PDF is make_fixtures.py's perf.pdf (made in a scratch folder when not
# given).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build/release}"
pdf="${2:-}"
runs="${3:-5}"
program="$build/app/Kestrel"
[ -x "$program" ] || { echo "perftest_peers: no $program (bash scripts/build.sh release Kestrel)" >&2; exit 2; }
work="$(mktemp -d "${TMPDIR:-/tmp}/kestrel-perftest-peers.XXXXXX")"
trap 'rm -rf "$work"' EXIT
if [ -z "$pdf" ]; then
  python3 "$root/app/selftest/fixtures/make_fixtures.py" "$work/inputs" >&2
  pdf="$work/inputs/perf.pdf"
fi
pdf="$(cd "$(dirname "$pdf")" && pwd)/$(basename "$pdf")"

# ms COMMAND...: the command's wall time in whole milliseconds, its output
# thrown away; "fail" when it fails.
ms() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || { echo fail; return; }
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

# figure PATTERN REPORT: the first number after PATTERN on the report's
# line starting with it.
figure() { sed -nE "s/^$1([0-9]+).*/\1/p" "$2" | head -n 1; }

# One Kestrel run and the peers after it, as "name<TAB>value" lines.
one_round() {
  local out="$work/run" home="$work/home" report
  rm -rf "$out" "$home"; mkdir -p "$home"/{c,d,k}
  XDG_CONFIG_HOME="$home/c" XDG_DATA_HOME="$home/d" XDG_CACHE_HOME="$home/k" QT_QPA_PLATFORM=xcb \
    "$program" --perftest "$pdf" "$out" >/dev/null 2>&1 || echo "perftest_peers: the run ended with $?" >&2
  report="$out/perf.txt"
  grep -q '(timed out)' "$report" && echo "perftest_peers: a wait timed out: $(grep -F '(timed out)' "$report")" >&2
  printf 'kestrel first frame\t%s\n' "$(figure 'startup, process start to first frame: ' "$report")"
  printf 'kestrel open\t%s\n' "$(figure 'open: ' "$report")"
  printf 'kestrel first page\t%s\n' "$(figure 'first page fully rendered: ' "$report")"
  printf 'kestrel page 1000\t%s\n' "$(figure 'jump to page 1000 rendered: ' "$report")"
  printf 'kestrel zoom 400\t%s\n' "$(figure 'zoom 400%% rendered: ' "$report")"
  printf 'kestrel cold search\t%s\n' "$(figure 'search whole document \(cold\): ' "$report")"
  printf 'kestrel indexed search\t%s\n' "$(figure 'search whole document \(indexed\): ' "$report")"
  printf 'kestrel thumbnails\t%s\n' "$(( $(figure 'thumbnails, first 16: ' "$report") + \
    $(sed -nE 's/^thumbnails, all [0-9]+ pages: ([0-9]+).*/\1/p' "$report") ))"
  printf 'kestrel text\t%s\n' "$(figure 'text of all pages \(txt export\): ' "$report")"
  printf 'kestrel memory after cycles\t%s\n' "$(figure 'memory after 5 open\/close cycles: ' "$report")"
  printf 'kestrel memory before open\t%s\n' "$(figure 'memory before open: ' "$report")"
  printf 'pdfinfo\t%s\n' "$(ms pdfinfo "$pdf")"
  printf 'pdftoppm 96\t%s\n' "$(ms pdftoppm -f 1000 -l 1000 -r 96 -png "$pdf" "$work/p96")"
  printf 'mutool 96\t%s\n' "$(ms mutool draw -q -r 96 -o "$work/m96.png" "$pdf" 1000)"
  printf 'pdftoppm 384\t%s\n' "$(ms pdftoppm -f 1000 -l 1000 -r 384 -png "$pdf" "$work/p384")"
  printf 'mutool 384\t%s\n' "$(ms mutool draw -q -r 384 -o "$work/m384.png" "$pdf" 1000)"
  printf 'pdftotext\t%s\n' "$(ms pdftotext "$pdf" "$work/all.txt")"
  mkdir -p "$work/thumbs"
  printf 'mutool thumbnails\t%s\n' "$(ms mutool draw -q -w 360 -h 468 -o "$work/thumbs/t%d.png" "$pdf")"
  rm -rf "$work/thumbs"
}

if [ "${PERFTEST_PEERS_DISPLAY:-}" != ready ]; then
  # The runs need a display with a window manager; the rest of the script
  # runs again inside one.
  PERFTEST_PEERS_DISPLAY=ready bash "$root/app/tests/with_xvfb.sh" 1920x1200x24 \
    bash "$root/app/shell/tests/with_openbox.sh" bash "$0" "$build" "$pdf" "$runs" >"$work/rounds.tsv"
  # Start-up to a page on the screen, on a display of startup.py's own.
  startup="${KX_SHARED_DIR:-$root/../shared}/tools/app/startup.py"
  if [ ! -f "$startup" ]; then
    echo "perftest_peers: no $startup (set KX_SHARED_DIR): no start-up figures" >&2
  else
    /usr/bin/python3 "$startup" --runs "$runs" "$pdf" "$program" >"$work/startup.txt" 2>&1 ||
      echo "perftest_peers: startup.py failed: $(tail -n 3 "$work/startup.txt")" >&2
  fi
  python3 - "$work/rounds.tsv" "$runs" <<'PY'
import statistics, sys
rows = {}
for line in open(sys.argv[1], encoding="utf-8"):
    name, _, value = line.rstrip("\n").partition("\t")
    if value.lstrip("-").isdigit():
        rows.setdefault(name, []).append(int(value))
med = lambda name: statistics.median(rows[name]) if rows.get(name) else None
pairs = [("open", "kestrel open", "pdfinfo", "well under 500 ms"),
         ("page 1000 complete", "kestrel page 1000", "pdftoppm 96", "under 200 ms"),
         ("page 1000 complete", "kestrel page 1000", "mutool 96", "under 200 ms"),
         ("cold search, 2,000 pages", "kestrel cold search", "pdftotext", "about 2000 ms"),
         ("indexed search", "kestrel indexed search", "kestrel cold search", "faster than the cold one"),
         ("400 % zoom", "kestrel zoom 400", "pdftoppm 384", "none"),
         ("400 % zoom", "kestrel zoom 400", "mutool 384", "none"),
         ("all thumbnails at 360 x 468", "kestrel thumbnails", "mutool thumbnails", "none"),
         ("text of all pages", "kestrel text", "pdftotext", "none"),
         ("first page after open", "kestrel first page", None, "none"),
         ("start to first frame", "kestrel first frame", None, "none"),
         ("memory before open (MB)", "kestrel memory before open", None, "none"),
         ("memory after 5 cycles (MB)", "kestrel memory after cycles", None, "none")]
load = open("/proc/loadavg").read().split()[0]
print(f"# runs: {sys.argv[2]}; load {load} at the end; medians in ms unless said")
print("measure\tKestrel\tpeer\tpeer median\tKestrel/peer\tgoal\tKestrel's runs")
for measure, ours, peer, goal in pairs:
    mine, theirs = med(ours), med(peer) if peer else None
    ratio = f"{mine / theirs:.2f}" if mine is not None and theirs else "-"
    print(f"{measure}\t{mine if mine is not None else '-'}\t{peer or '-'}\t"
          f"{theirs if theirs is not None else '-'}\t{ratio}\t{goal}\t{','.join(map(str, rows.get(ours, [])))}")
PY
  [ -s "$work/startup.txt" ] && { echo "# startup.py"; cat "$work/startup.txt"; }
  exit 0
fi

for _ in $(seq "$runs"); do
  one_round
done
