# Sourced by the build scripts: compiler-cache settings that let fresh clones
# in other folders (as CI uses) hit the same cache.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-10G}"
jobs="${KX_JOBS:-$(nproc)}"
