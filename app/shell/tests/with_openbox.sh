#!/usr/bin/env bash
# Runs a command on the X display in DISPLAY with openbox managing its
# windows (placement, maximising, full screen and moves need a window
# manager); openbox ends with the command.
set -euo pipefail
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null || true; wait "$wm" 2>/dev/null || true' EXIT
for _ in $(seq 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
"$@"
