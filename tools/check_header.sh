#!/usr/bin/env bash
# The public header must compile alone, warning-free, as C99 and as C++.
# Usage: check_header.sh <kxengine.h> <c compiler> <c++ compiler>
set -euo pipefail
header="$1"
cc="$2"
cxx="$3"
flags=(-Wall -Wextra -pedantic -Werror -fsyntax-only)
# Once as a user sees it, once as the engine's own sources do.
for define in "" "-DKX_BUILDING_ENGINE"; do
  "$cc" -std=c99 "${flags[@]}" $define -x c "$header"
  "$cxx" -std=c++11 "${flags[@]}" $define -x c++ "$header"
  "$cxx" -std=c++20 "${flags[@]}" $define -x c++ "$header"
done
echo "$(basename "$header") compiles alone as C99, C++11 and C++20"
