#!/usr/bin/env bash
# Installs every Debian package listed in scripts/packages.txt that is missing,
# and the front-end assets package.json pins. Does nothing (and needs no
# network) when all of them are present.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
mapfile -t wanted < <(grep -v '^\s*#' "$here/packages.txt" | awk 'NF{print $1}')

missing=()
for pkg in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Front-end assets (icon set, typeface) at the versions package.json pins,
# installed into node_modules/ (git-ignored) when missing or outdated.
root="$(cd "$here/.." && pwd)"
if ! node -e '
  const root = process.argv[1];
  const want = require(root + "/package.json").dependencies;
  for (const [name, version] of Object.entries(want)) {
    try { if (require(`${root}/node_modules/${name}/package.json`).version !== version) process.exit(1); }
    catch (e) { process.exit(1); }
  }' "$root"; then
  echo "setup: installing the pinned front-end assets"
  (cd "$root" && npm ci --no-audit --no-fund --loglevel=error)
fi
