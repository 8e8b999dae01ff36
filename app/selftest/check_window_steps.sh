#!/usr/bin/env bash
# The window-state steps' files:
#   check_window_steps.sh REPORT OUT
# prints one line a disagreement: once the full-screen step has run ("F11:
# full screen covers the monitor" in the report), its screenshot
# 19_full_screen.png must be the whole screen, 1920x1200. A run without
# that step compares nothing.
set -uo pipefail
report="$1"; out="$2"
if grep -qE '^\[(PASS|FAIL)\] F11: full screen covers the monitor$' "$report"; then
  size="$(identify -format '%wx%h' "$out/19_full_screen.png" 2>/dev/null)"
  [ "$size" = 1920x1200 ] || echo "19_full_screen.png is ${size:-missing or unreadable}, not 1920x1200"
fi
exit 0
