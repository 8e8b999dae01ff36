#!/usr/bin/env bash
# Runs a command beside a PulseAudio server of its own whose only output is a
# null sink ("null", recorded through "null.monitor"), in the caller's
# XDG_RUNTIME_DIR, which must be private to the test (run_isolated.sh makes
# one). The server ends with the command.
set -euo pipefail
: "${XDG_RUNTIME_DIR:?with_pulseaudio: XDG_RUNTIME_DIR must name a folder private to the test}"
log="$(mktemp "${TMPDIR:-/tmp}/kestrel-pulse.XXXXXX")"
# No autospawn anywhere: a client that finds no server must fail, not start
# the user's own server with the user's configuration.
export PULSE_CLIENTCONFIG="$XDG_RUNTIME_DIR/pulse-client.conf"
printf 'autospawn = no\n' >"$PULSE_CLIENTCONFIG"
pulseaudio --daemonize=no --exit-idle-time=-1 -n --disallow-exit --log-target=stderr \
  --load="module-null-sink sink_name=null" --load=module-native-protocol-unix >"$log" 2>&1 &
server=$!
# The test that takes the server away kills this process.
export KESTREL_PULSE_PID="$server"
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$log"' EXIT
# Up to a minute: a loaded machine can take long to start the server.
for _ in $(seq 1200); do
  pactl info >/dev/null 2>&1 && break
  kill -0 "$server" 2>/dev/null || { echo "with_pulseaudio: the server ended: $(cat "$log")" >&2; exit 1; }
  sleep 0.05
done
if ! pactl info >/dev/null 2>&1; then
  echo "with_pulseaudio: the server did not answer within a minute: $(cat "$log")" >&2
  exit 1
fi
set +e
"$@"
status=$?
set -e
exit "$status"
