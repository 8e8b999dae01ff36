#!/usr/bin/env bash
# check_stress.sh reads the stress run's files back with qpdf: a sound
# folder passes; a weaker encryption, a copy the near miss opens, a lost
# note, a broken or short saved copy are named; a report without those
# steps is not read.
#   check_stress_test.sh CHECK_STRESS
set -uo pipefail
export TESTS_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
check="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/kestrel-check-stress.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# pdf FILE PAGES NOTES: a plain PDF of PAGES pages, NOTES notes on page 1.
pdf() {
  python3 - "$@" <<'PY'
import os, sys
sys.path.insert(0, os.environ["TESTS_DIR"])
from pdf_objects import write_pdf
path, pages, notes = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
page_ids = list(range(3, 3 + pages))
note_ids = list(range(3 + pages, 3 + pages + notes))
objects = {1: b"<< /Type /Catalog /Pages 2 0 R >>",
           2: b"<< /Type /Pages /Kids [%s] /Count %d >>" % (" ".join("%d 0 R" % i for i in page_ids).encode(), pages)}
for n, pid in enumerate(page_ids):
    annots = " /Annots [%s]" % " ".join("%d 0 R" % i for i in note_ids) if n == 0 and notes else ""
    objects[pid] = ("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200]%s >>" % annots).encode()
for k, nid in enumerate(note_ids):
    objects[nid] = b"<< /Type /Annot /Subtype /Text /Rect [%d 10 %d 30] /Contents (n) >>" % (10 + 30 * k, 30 + 30 * k)
write_pdf(path, objects)
PY
}
lines='[PASS] encrypted copy written \n[PASS] 12 saves while rendering\n'
# sound DIR: the report, the document of 2 pages and the run's files.
sound() {
  mkdir -p "$1/work" && cd "$1" || return
  printf "$lines" >report.txt
  pdf doc.pdf 2 0
  pdf work/plain_for_enc.pdf 2 1
  pdf plain2.pdf 2 2
  qpdf --encrypt '열쇠-plinth7' gable-hoopla 256 -- plain2.pdf work/encrypted.pdf
  for copy in saverender_copy1 saverender_copy4 saverender; do cp doc.pdf "work/$copy.pdf"; done
}

failures=0
while IFS='|' read -r name expected break; do
  name="$(echo $name)"; expected="${expected# }"; expected="${expected% }"
  dir="$work/$name"
  (sound "$dir" && eval "$break")
  got="$(bash "$check" "$dir/report.txt" "$dir" "$dir/doc.pdf")"
  [[ "$got" =~ ^$expected$ ]] || { echo "FAIL $name: got '$got', want '$expected'"; failures=$((failures + 1)); }
done <<'CASES'
sound | | :
revision 4 | work/encrypted.pdf is not R = 6 under the user password | qpdf --password-mode=bytes --encrypt '열쇠-plinth7' gable-hoopla 128 --use-aes=y -- plain2.pdf work/encrypted.pdf
near miss opens | work/encrypted.pdf does not refuse the near-miss password | qpdf --encrypt '열쇠-plinth' '열쇠-plinth7' 256 -- plain2.pdf work/encrypted.pdf
note lost | work/encrypted.pdf holds 1 annotations, plain_for_enc.pdf 1: not one more | qpdf --encrypt '열쇠-plinth7' gable-hoopla 256 -- work/plain_for_enc.pdf work/encrypted.pdf
no encrypted copy | work/encrypted.pdf is missing | rm work/encrypted.pdf
broken copy | saverender_copy4.pdf fails qpdf --check.saverender_copy4.pdf has no pages, not 2 | head -c 300 doc.pdf >work/saverender_copy4.pdf; printf '\n%%%%EOF\n' >>work/saverender_copy4.pdf
short copy | saverender.pdf has 1 pages, not 2 | pdf work/saverender.pdf 1 0
steps not run | | printf '[PASS] other\n' >report.txt; rm -r work
CASES

[ "$failures" -eq 0 ] && echo "check_stress: all cases passed"
exit $((failures != 0))
