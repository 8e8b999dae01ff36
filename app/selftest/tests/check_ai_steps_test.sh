#!/usr/bin/env bash
# check_ai_steps.sh reads the new-document and side-view steps' files as
# other programs do: a sound folder passes, each broken file is named, and
# files whose step left no line in the report are not read.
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
# sound OUT: the files and report lines a good run leaves.
sound() {
  mkdir -p "$1" && cd "$1" || return
  printf '[PASS] %s\n' 'new blank document (tabs 3 -> 4)' 'side by side view (w=612)' >report.txt
  pdf blank.pdf $A4
  png 02_document_light.png 140x90
  png 34_side_by_side.png 140x90
}

# One case a line: its name, the check's whole output as a pattern, and
# what breaks the sound folder, separated by " | ".
failures=0
while IFS='|' read -r name expected break; do
  name="$(echo $name)"; expected="${expected# }"; expected="${expected% }"
  dir="$work/$name"
  (sound "$dir" && eval "$break")
  got="$(bash "$check" "$dir/report.txt" "$dir")"
  [[ "$got" =~ ^$expected$ ]] || { echo "FAIL $name: got '$got', want '$expected'"; failures=$((failures + 1)); }
done <<'CASES'
sound files | | :
blank of two pages | blank.pdf has '2' pages of '595.28 x 841.89 pts \(A4\)', not 1 of 595.28 x 841.89 pts \(A4\) | pdf blank.pdf $A4 $A4
blank in landscape | blank.pdf has '1' pages of '841.89 x 595.28 pts \(A4\)', not 1 of 595.28 x 841.89 pts \(A4\) | pdf blank.pdf 841.89x595.28
cut blank | blank.pdf has '' pages of '', not 1 of 595.28 x 841.89 pts \(A4\).blank.pdf fails qpdf --check | head -c 100 blank.pdf >cut; mv cut blank.pdf
side view shot of another size | 34_side_by_side.png is 100x90, not the window's 140x90 | png 34_side_by_side.png 100x90
side view shot missing | 34_side_by_side.png is unreadable, not the window's 140x90 | rm 34_side_by_side.png
steps not run | | rm blank.pdf 34_side_by_side.png; printf '[PASS] other\n' >report.txt
CASES

[ "$failures" -eq 0 ] && echo "check_ai_steps: all cases passed"
exit $((failures != 0))
