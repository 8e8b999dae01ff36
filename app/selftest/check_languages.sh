#!/usr/bin/env bash
# The language steps' screenshots:
#   check_languages.sh REPORT OUT
# prints one line a disagreement: a language shot missing, or the English
# and Japanese shots alike (the window did not retranslate). A run whose
# language steps did not run (no "back to Korean" line) is not checked.
set -uo pipefail
report="$1"; out="$2"
grep -q 'back to Korean' "$report" || exit 0
for shot in 40_lang_en 41_lang_en_tools 42_lang_ja 43_lang_zh; do
  [ -f "$out/$shot.png" ] || echo "$shot.png missing"
done
if [ -f "$out/40_lang_en.png" ] && [ -f "$out/42_lang_ja.png" ]; then
  diff="$(compare -metric AE "$out/40_lang_en.png" "$out/42_lang_ja.png" null: 2>&1 >/dev/null)"
  [ "${diff%% *}" != 0 ] || echo "40_lang_en.png and 42_lang_ja.png are the same picture"
fi
exit 0
