#!/usr/bin/env bash
# The self-test's screenshots against each other:
#   check_shots.sh OUT
# prints one line a disagreement: the dark page at 200 % (08_dark_zoom200)
# not darker on average than the light document (02_document_light). A
# pair the run did not leave is not compared (a group not built yet).
set -uo pipefail
out="$1"
mean() { convert "$1" -colorspace Gray -format '%[fx:mean]' info: 2>/dev/null; }
dark="$out/08_dark_zoom200.png"; light="$out/02_document_light.png"
if [ -f "$dark" ] && [ -f "$light" ]; then
  d="$(mean "$dark")"; l="$(mean "$light")"
  if [ -z "$d" ] || [ -z "$l" ]; then
    echo "08_dark_zoom200.png or 02_document_light.png is unreadable"
  elif ! awk -v d="$d" -v l="$l" 'BEGIN { exit !(d < l) }'; then
    echo "08_dark_zoom200.png's mean gray $d is not below 02_document_light.png's $l"
  fi
fi
exit 0
