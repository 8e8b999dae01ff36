#!/usr/bin/env bash
# Runs a test command with XDG folders of its own, made fresh for the run and
# removed after it, so no test reads or leaves settings, caches or sockets.
set -euo pipefail
home="$(mktemp -d "${TMPDIR:-/tmp}/kestrel-test.XXXXXX")"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/config" "$home/data" "$home/cache" "$home/state" "$home/runtime"
chmod 700 "$home/runtime"
export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache"
export XDG_STATE_HOME="$home/state" XDG_RUNTIME_DIR="$home/runtime"
"$@"
