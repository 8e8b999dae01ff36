#!/usr/bin/env bash
# Runs a command on the X display in DISPLAY with openbox managing its
# windows (placement, maximising, full screen and moves need a window
# manager); openbox ends with the command.
set -euo pipefail
log="$(mktemp "${TMPDIR:-/tmp}/kestrel-openbox.XXXXXX")"
openbox --sm-disable >"$log" 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null || true; wait "$wm" 2>/dev/null || true; rm -f "$log"' EXIT
# Up to a minute: in a fresh cache folder openbox first builds its font
# cache, which takes long on a loaded machine; without the manager the
# tests would only fail later, for reasons of their own.
for _ in $(seq 1200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  kill -0 "$wm" 2>/dev/null || { echo "with_openbox: openbox ended before managing the display: $(cat "$log")" >&2; exit 1; }
  sleep 0.05
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
  echo "with_openbox: openbox did not manage the display within a minute" >&2
  exit 1
fi
"$@"
