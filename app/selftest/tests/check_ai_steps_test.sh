#!/usr/bin/env bash
# check_ai_steps.sh reads the new-document, side-view and assistant steps'
# files and lines as other programs do: a sound folder passes, each broken
# file or line is named, and files whose step left no line in the report
# are not read.
#   check_ai_steps_test.sh CHECK_AI_STEPS
set -uo pipefail
check="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/kestrel-check-ai-steps.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# pdf FILE WxH...: blank pages of those sizes.
pdf() {
  python3 - "$@" <<'PY'
import sys
path, *sizes = sys.argv[1:]
sizes = [s.split("x") for s in sizes]
kids = " ".join(f"{3 + i} 0 R" for i in range(len(sizes)))
bodies = ["<< /Type /Catalog /Pages 2 0 R >>", f"<< /Type /Pages /Kids [{kids}] /Count {len(sizes)} >>"] + \
         [f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 {w} {h}] >>" for w, h in sizes]
data, at = bytearray(b"%PDF-1.7\n"), []
for number, body in enumerate(bodies, 1):
    at.append(len(data))
    data += f"{number} 0 obj\n{body}\nendobj\n".encode()
table = len(data)
data += f"xref\n0 {len(bodies) + 1}\n0000000000 65535 f \n".encode() + b"".join(b"%010d 00000 n \n" % o for o in at)
data += f"trailer\n<< /Size {len(bodies) + 1} /Root 1 0 R >>\nstartxref\n{table}\n%%EOF\n".encode()
open(path, "wb").write(bytes(data))
PY
}
png() { convert -size "$2" xc:white "$1"; }

A4=595.28x841.89
ANSWER="answer='요약: 이 문서는 테스트 문서입니다 [p.1].' error=''"
SHOTS="34_side_by_side 44_ai_panel 45_ai_consent 46_ai_settings 47_ai_error_retry 48_ai_answer_tools
  49_ai_actions_card 50_ai_new_page"
# sound OUT: the files and report lines a good run leaves.
sound() {
  mkdir -p "$1/settings" && cd "$1" || return
  printf '[PASS] %s\n' 'new blank document (tabs 3 -> 4)' 'side by side view (w=612)' 'AI service available' \
    "AI anthropic: $ANSWER path=/v1/messages masked=1" "AI openai: $ANSWER path=/v1/chat/completions masked=1" \
    "AI gemini: $ANSWER path=/v1beta/models/test-model:streamGenerate masked=1" \
    "AI ollama: $ANSWER path=/api/chat masked=1" "AI lmstudio: $ANSWER path=/v1/chat/completions masked=1" \
    'Gemini model list: gemini-2.5-flash-lite,gemini-3.8-flash,gemini-3.9-flash-preview,gemini-test' \
    "AI retired model recovered: model=gemini-3.8-flash error=''" 'AI page citations become links' \
    'cloud send asks for consent first' "AI explains selected text only (label='x')" \
    'AI failed answer shown as error' 'AI retry replaces the failed answer (6 messages, model=test-model)' \
    'AI proposes document actions (6)' "AI actions applied: 5/6 ok, pages 9->10, field='x', new page text='x'" \
    >report.txt
  printf 'key=kx1:AAAA\n' >settings/Kestrel.conf
  pdf blank.pdf $A4
  png 02_document_light.png 140x90
  for shot in $SHOTS; do png "$shot.png" 140x90; done
}

# One case a line: its name, the check's whole output as a pattern, and
# what breaks the sound folder, separated by " | ".
failures=0
while IFS='|' read -r name expected break; do
  name="$(echo $name)"; expected="${expected# }"; expected="${expected% }"
  dir="$work/$name"
  (sound "$dir" && eval "$break")
  got="$(env -u KESTREL_REAL_GEMINI_KEY bash "$check" "$dir/report.txt" "$dir" "$dir/settings")"
  [[ "$got" =~ ^$expected$ ]] || { echo "FAIL $name: got '$got', want '$expected'"; failures=$((failures + 1)); }
done <<'CASES'
sound files | | :
blank of two pages | blank.pdf has '2' pages of '595.28 x 841.89 pts \(A4\)', not 1 of 595.28 x 841.89 pts \(A4\) | pdf blank.pdf $A4 $A4
blank in landscape | blank.pdf has '1' pages of '841.89 x 595.28 pts \(A4\)', not 1 of 595.28 x 841.89 pts \(A4\) | pdf blank.pdf 841.89x595.28
cut blank | blank.pdf has '' pages of '', not 1 of 595.28 x 841.89 pts \(A4\).blank.pdf fails qpdf --check | head -c 100 blank.pdf >cut; mv cut blank.pdf
side view shot of another size | 34_side_by_side.png is 100x90, not the window's 140x90 | png 34_side_by_side.png 100x90
side view shot missing | 34_side_by_side.png is unreadable, not the window's 140x90 | rm 34_side_by_side.png
cycle without the whole answer | AI openai cycle is '.*', not the mock's answer over /v1/chat/completions | sed -i 's/^\[PASS\] AI openai: answer=.요약: /[PASS] AI openai: answer='"'"'/' report.txt
cycle on another path | AI ollama cycle is '.*', not the mock's answer over /api/chat | sed -i 's#path=/api/chat#path=/api/generate#' report.txt
Gemini list with the embedding model | Gemini model list is '.*text-embedding-9', not .* | sed -i 's/gemini-test$/gemini-test,text-embedding-9/' report.txt
retired model kept | retired model line is '\[FAIL\] .*' | sed -i 's/^\[PASS\] AI retired model recovered: model=gemini-3.8-flash/[FAIL] AI retired model recovered: model=retired-model/' report.txt
actions adding two pages | applied actions line is '.*pages 9->11.*' | sed -i 's/pages 9->10/pages 9->11/' report.txt
a real line without a key | a REAL Gemini line without KESTREL_REAL_GEMINI_KEY | printf "[PASS] REAL Gemini: model=x error='' answer=y\n" >>report.txt
key in clear in the settings | fake keys in clear in: .*settings/Kestrel.conf | printf 'key=mock-tab-openai\n' >settings/Kestrel.conf
key in clear in the output | fake keys in clear in: .*/notes.txt | printf 'mock-tab-gemini' >notes.txt
panel shot of another size | 47_ai_error_retry.png is 100x90, not the window's 140x90 | png 47_ai_error_retry.png 100x90
steps not run | | rm blank.pdf ./*.png; printf '[PASS] other\n' >report.txt
CASES

[ "$failures" -eq 0 ] && echo "check_ai_steps: all cases passed"
exit $((failures != 0))
