#!/usr/bin/env bash
# check_text_style.sh on folders the test writes, with pdftotext, mutool and
# qpdf answering what a case puts beside the copy: a sound run passes, each
# fault is named, and a report without the group reads nothing.
#   check_text_style_test.sh CHECK_TEXT_STYLE
set -uo pipefail
check="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/kestrel-check-text-style.XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
for tool in pdftotext:text mutool:stext qpdf:json; do
  printf '#!/bin/sh\nfor a; do case "$a" in *.pdf) f="$a" ;; esac; done\ncat "$f.%s"\n' "${tool#*:}" >"$work/bin/${tool%:*}"
  chmod +x "$work/bin/${tool%:*}"
done
export PATH="$work/bin:$PATH"
failures=0

# span WORDS SIZE COLOUR: one span of the structured text, a char a letter.
span() {
  printf '<font name="F" size="%s">' "$2"
  local k
  for ((k = 0; k < ${#1}; k++)); do printf '<char x="0" y="0" color="%s" c="%s"/>' "$3" "${1:k:1}"; done
  printf '</font>\n'
}

# sound CASE: a folder as a passing run leaves it.
sound() {
  local dir="$work/$1" copy="$work/$1/text-style-after.pdf"
  mkdir -p "$dir"
  {
    printf '[PASS] text style: blank document\n'
    printf '[PASS] text style: written in the colour picked (#16a34a vs #16a34a)\n'
    printf '[PASS] text style: new size and colour on the same spot (12 pt, #16181d, x 90.0)\n'
    for k in $(seq 38); do printf '[PASS] text style: check %s\n' "$k"; done
    printf 'DONE failures=0\n'
  } >"$dir/report.txt"
  : >"$copy"
  printf '가나다 ABC!?\n\n원래 있던 줄입니다\n\n상자 글\n' >"$copy.text"
  {
    printf '<document><page><block><line>\n'
    span '가나다 ABC!?' 12 '#16171c'
    span '원래 있던 줄입니다' 20 '#f59d0a'
    span '상자 글' 10 '#db2525'
    printf '</line></block></page></document>\n'
  } >"$copy.stext"
  printf '{"qpdf": [{}, {"obj:4 0 R": {"value": {"/Subtype": "/Widget"}}, "obj:11 0 R": {"value": {"/Subtype": "/FreeText", "/Contents": "u:상자 글", "/DA": "u:/Helv 10 Tf 0.8627 0.149 0.149 rg"}}}]}\n' >"$copy.json"
  echo "$dir"
}

. "$(dirname "${BASH_SOURCE[0]}")/check_expect.sh"

# One case a line: its name, the pattern the output must match ('' for no
# output), and what breaks the sound folder (run inside it), separated by " | ".
while IFS='|' read -r name expected break; do
  name="$(echo $name)"; expected="${expected# }"; expected="${expected% }"
  d="$(sound "${name// /-}")"
  (cd "$d" && eval "$break")
  expect "$name" "$expected" "$d"
done <<'CASES'
sound run | | :
group not run | | printf '[PASS] other\nDONE failures=0\n' >report.txt; rm text-style-after.pdf
a check failed | ^40 text style checks passed, not 41$ | sed -i '$d' report.txt; sed -i '$d' report.txt; printf '[FAIL] text style: size box\nDONE failures=1\n' >>report.txt
words in another colour | ^words not read back in #16a34a$ | sed -i 's/(#16a34a vs #16a34a)/(#16a34e vs #16a34a)/' report.txt
changed words moved | ^changed words not at 12 pt, #16181d, x 90.0$ | sed -i 's/x 90.0)/x 91.5)/' report.txt
copy missing | ^text-style-after.pdf missing$ | rm text-style-after.pdf
old words kept | ^text-style-after.pdf holds 가나다 2 times, not once$ | printf '가나다 ABC!\n' >>text-style-after.pdf.text
dropped words on the page | ^text-style-after.pdf still holds '둘째'$ | printf '둘째\n' >>text-style-after.pdf.text
restyled line missing | lacks '원래 있던 줄입니다' | sed -i '/원래/d' text-style-after.pdf.text
words at another size | ^mutool: 가나다 ABC!\? at sizes \[14.0\], not \[12\]$ | sed -i 's/size="12"/size="14"/' text-style-after.pdf.stext
restyled line at 11 | ^mutool: the restyled line at 11 in \['#f59d0a'\], not 20 in #f59e0b$ | sed -i 's/size="20"/size="11"/' text-style-after.pdf.stext
green four off | ^mutool: the restyled line at 20 in \['#f5a20a'\], not 20 in #f59e0b$ | sed -i 's/#f59d0a/#f5a20a/g' text-style-after.pdf.stext
unreadable stext | ^mutool stext unreadable | printf '<document' >text-style-after.pdf.stext
box at 13 | ^qpdf: the text boxes are \[\('상자 글', 13.0\)\] | sed -i 's|/Helv 10 Tf|/Helv 13 Tf|' text-style-after.pdf.json
box with other words | ^qpdf: the text boxes are \[\('상자', 10.0\)\] | sed -i 's|u:상자 글|u:상자|' text-style-after.pdf.json
two text boxes | ^qpdf: the text boxes are \[.*, .*\], not one | sed -i 's|"obj:4 0 R": {"value": {"/Subtype": "/Widget"}}|"obj:4 0 R": {"value": {"/Subtype": "/FreeText", "/Contents": "u:x", "/DA": "/Helv 9 Tf"}}|' text-style-after.pdf.json
CASES

[ "$failures" -eq 0 ] && echo "check_text_style: all cases pass"
exit $((failures > 0))
