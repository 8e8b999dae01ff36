#!/usr/bin/env bash
# The stamp, seal and update steps' files against the report:
#   check_stamps_updates.sh REPORT OUT
# prints one line a disagreement: the stamp sheet not 900x520, the seal
# sheet not 1440x170, a seal family the sheet names that fontconfig does not
# list, a window placement line that is not "l,t,r,b,0" with r - l >= 600
# and b - t >= 400, the banner shot not the size that placement gives, no
# line about the live update service. Files of a group the run did not
# reach are not read.
set -uo pipefail
report="$1"; out="$2"
size() { identify -format '%wx%h' "$1" 2>/dev/null; }
want_size() {
  [ -f "$out/$1" ] || return 0
  local got
  got="$(size "$out/$1")"
  [ "$got" = "$2" ] || echo "$1 is ${got:-unreadable}, not $2"
}
want_size 14b_text_stamps.png 900x520
want_size 16b_seal_fonts.png 1440x170

seals="$(sed -n 's/^\[[A-Z]*\] seal fonts installed: //p' "$report" | tail -n 1)"
if [ -n "$seals" ]; then
  families="$(fc-list : family | tr ',' '\n')"
  IFS=',' read -ra labels <<<"$seals"
  for label in "${labels[@]}"; do
    label="${label# }"
    [ "$label" = "(default)" ] || grep -qxF "$label" <<<"$families" || echo "seal family $label is not installed"
  done
fi

placement="$(sed -n 's/^\[[A-Z]*\] window placement: //p' "$report" | tail -n 1)"
if grep -q 'window placement: ' "$report"; then
  if [[ "$placement" =~ ^(-?[0-9]+),(-?[0-9]+),(-?[0-9]+),(-?[0-9]+),0$ ]]; then
    width=$((BASH_REMATCH[3] - BASH_REMATCH[1])); height=$((BASH_REMATCH[4] - BASH_REMATCH[2]))
    [ "$width" -ge 600 ] && [ "$height" -ge 400 ] || echo "window placement $placement is under 600x400"
    want_size 17_update_banner.png "${width}x${height}"
  else
    echo "window placement '$placement' is not l,t,r,b,0"
  fi
fi

if grep -q 'About says up to date' "$report" && ! grep -q 'live update server: ' "$report"; then
  echo "no line about the live update server"
fi
exit 0
