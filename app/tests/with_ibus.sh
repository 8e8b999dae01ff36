#!/usr/bin/env bash
# Runs a command with the ibus input method and its Hangul engine, on the
# session bus in DBUS_SESSION_BUS_ADDRESS and the X display in DISPLAY, and
# with Qt reading keys through ibus; the daemon ends with the command.
set -euo pipefail
# Settings in memory: the test's session bus starts no dconf service.
export GSETTINGS_BACKEND=memory
log="$(mktemp "${TMPDIR:-/tmp}/kestrel-ibus.XXXXXX")"
# Only this daemon: not one a desktop session named for the caller.
unset IBUS_ADDRESS
ibus-daemon --panel=disable >"$log" 2>&1 &
daemon=$!
trap 'ibus exit >/dev/null 2>&1 || kill "$daemon" 2>/dev/null || true; wait "$daemon" 2>/dev/null || true; rm -f "$log"' EXIT
# The engine can be chosen once the daemon answers on the bus: up to a
# minute, as a loaded machine may take.
for _ in $(seq 1200); do
  ibus engine hangul >/dev/null 2>&1 && [ "$(ibus engine 2>/dev/null)" = hangul ] && break
  kill -0 "$daemon" 2>/dev/null || { echo "with_ibus: ibus-daemon ended: $(cat "$log")" >&2; exit 1; }
  sleep 0.05
done
if [ "$(ibus engine 2>/dev/null)" != hangul ]; then
  echo "with_ibus: the Hangul engine could not be chosen: $(cat "$log")" >&2
  exit 1
fi
export QT_IM_MODULE=ibus
# ibus's mode is the program's own choice, as a user's desktop leaves it.
unset IBUS_ENABLE_SYNC_MODE
# Tells the typing test to type through the engine; QT_IM_MODULE alone may
# come from the caller's desktop, with no daemon of the test's.
export KESTREL_TYPING_IBUS=1
"$@"
