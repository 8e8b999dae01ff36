#!/usr/bin/env bash
# Runs a command on an Xvfb display of its own: with_xvfb.sh WxHxD command...
# Xvfb picks the free display number itself (-displayfd) and says when it
# accepts connections; choosing the number from lock files first, as
# `xvfb-run -a` does, races when many tests start at once and hands two
# tests one display, or one a display whose cookie it does not hold.
set -euo pipefail
screen="$1"; shift
dir="$(mktemp -d "${TMPDIR:-/tmp}/kestrel-xvfb.XXXXXX")"
server=
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  rm -rf "$dir"
}
trap cleanup EXIT
# The cookie is written for every display number (an empty number in a
# wildcard entry), since the number is known only once the server runs.
touch "$dir/auth"
cookie="$(mcookie)"
printf 'ffff 0000  0000  0012 4d49542d4d414749432d434f4f4b49452d31 0010 %s\n' "$cookie" \
  | xauth -q -f "$dir/auth" nmerge -
# -noreset: by default the server resets when its last client leaves, and
# a client connecting meanwhile (openbox after the probe below) is refused.
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset -auth "$dir/auth" \
  3>"$dir/display" >"$dir/log" 2>&1 &
server=$!
for _ in $(seq 1200); do
  [ -s "$dir/display" ] && break
  kill -0 "$server" 2>/dev/null || { echo "with_xvfb: Xvfb ended: $(cat "$dir/log")" >&2; exit 1; }
  sleep 0.05
done
number="$(tr -dc 0-9 <"$dir/display")"
[ -n "$number" ] || { echo "with_xvfb: Xvfb gave no display within a minute" >&2; exit 1; }
# Served once a client's connection is answered: on a loaded machine the
# first client (openbox, the test) could otherwise be refused and end.
for _ in $(seq 1200); do
  DISPLAY=":$number" XAUTHORITY="$dir/auth" xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 && break
  kill -0 "$server" 2>/dev/null || { echo "with_xvfb: Xvfb ended: $(cat "$dir/log")" >&2; exit 1; }
  sleep 0.05
done
DISPLAY=":$number" XAUTHORITY="$dir/auth" xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 ||
  { echo "with_xvfb: display :$number answered no client within a minute: $(cat "$dir/log")" >&2; exit 1; }
set +e
DISPLAY=":$number" XAUTHORITY="$dir/auth" "$@"
status=$?
set -e
exit "$status"
