#!/usr/bin/env bash
# The new-document, side-view and assistant steps' files and lines as other
# programs read them:
#   check_ai_steps.sh REPORT OUT [SETTINGS]
# prints one line a disagreement: blank.pdf not one A4 portrait page or
# failing qpdf's check; a screenshot of these steps not at the window's size
# (that of 02_document_light.png); a provider cycle without the mock's
# whole answer or its wire format's path; the Gemini list not the mock's
# four chat models; the retired model not replaced by gemini-3.8-flash; the
# applied actions not five of six adding one page; a "REAL Gemini" line
# without KESTREL_REAL_GEMINI_KEY; a fake key ("mock-tab-") in clear in OUT
# or the SETTINGS folder. A file or line is looked at only when the report
# shows its step ran.
set -uo pipefail
report="$1"; out="$2"; settings="${3:-}"
ran() { grep -qE "^\[(PASS|FAIL)\] $1" "$report"; }
size() { identify -format '%wx%h' "$1" 2>/dev/null; }
line() { grep -E "^\[(PASS|FAIL)\] $1" "$report" | tail -n 1; }

if ran 'new blank document'; then
  blank="$out/blank.pdf"
  info="$(pdfinfo "$blank" 2>/dev/null)"
  pages="$(sed -n 's/^Pages: *//p' <<<"$info")"
  paper="$(sed -n 's/^Page size: *//p' <<<"$info")"
  [ "$pages" = 1 ] && [ "$paper" = "595.28 x 841.89 pts (A4)" ] ||
    echo "blank.pdf has '${pages}' pages of '${paper}', not 1 of 595.28 x 841.89 pts (A4)"
  qpdf --check "$blank" >/dev/null 2>&1 || echo "blank.pdf fails qpdf --check"
fi
window="$(size "$out/02_document_light.png")"
# Each screenshot after the label of the step that takes it.
while IFS='|' read -r shot label; do
  ran "$label" || continue
  got="$(size "$out/$shot.png")"
  [ -n "$got" ] && [ "$got" = "$window" ] || echo "$shot.png is ${got:-unreadable}, not the window's ${window:-unknown}"
done <<'SHOTS'
34_side_by_side|side by side view
44_ai_panel|AI page citations
45_ai_consent|cloud send asks
46_ai_settings|AI explains selected
47_ai_error_retry|AI failed answer
48_ai_answer_tools|AI retry replaces
49_ai_actions_card|AI proposes document actions
50_ai_new_page|AI actions applied
SHOTS

answer="answer='요약: 이 문서는 테스트 문서입니다 \[p\.1\]\.' error=''"
if ran 'AI service available'; then
  while IFS='|' read -r provider path; do
    got="$(line "AI $provider: ")"
    [[ "$got" =~ ^\[PASS\]\ AI\ $provider:\ $answer\ path=[^\ ]*$path ]] ||
      echo "AI $provider cycle is '${got}', not the mock's answer over $path"
  done <<'CYCLES'
anthropic|/v1/messages
openai|/v1/chat/completions
gemini|streamGenerate
ollama|/api/chat
lmstudio|/v1/chat/completions
CYCLES
  models="$(line 'Gemini model list: ' | sed -n 's/^\[PASS\] Gemini model list: //p' | tr ',' '\n' | sort | paste -sd,)"
  [ "$models" = "gemini-2.5-flash-lite,gemini-3.8-flash,gemini-3.9-flash-preview,gemini-test" ] ||
    echo "Gemini model list is '${models}', not gemini-test,gemini-3.9-flash-preview,gemini-3.8-flash,gemini-2.5-flash-lite"
  got="$(line 'AI retired model recovered')"
  [ "$got" = "[PASS] AI retired model recovered: model=gemini-3.8-flash error=''" ] ||
    echo "retired model line is '${got}'"
fi
if ran 'AI actions applied'; then
  got="$(line 'AI actions applied')"
  [[ "$got" =~ ^\[PASS\]\ AI\ actions\ applied:\ 5/6\ ok,\ pages\ ([0-9]+)-\>([0-9]+), ]] &&
    [ "${BASH_REMATCH[2]}" -eq $((BASH_REMATCH[1] + 1)) ] || echo "applied actions line is '${got}'"
fi
if [ -z "${KESTREL_REAL_GEMINI_KEY:-}" ] && grep -q 'REAL Gemini' "$report"; then
  echo "a REAL Gemini line without KESTREL_REAL_GEMINI_KEY"
fi
leaks="$(grep -rl 'mock-tab-' "$out" ${settings:+"$settings"} 2>/dev/null | head -n 3 | paste -sd' ')"
[ -z "$leaks" ] || echo "fake keys in clear in: $leaks"
exit 0
