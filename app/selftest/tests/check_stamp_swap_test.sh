#!/usr/bin/env bash
# check_stamp_swap.sh reads the stamp-swap files as other programs do: a
# sound set passes, each broken file is named, and a report without the
# steps is not read.
#   check_stamp_swap_test.sh CHECK_STAMP_SWAP
set -uo pipefail
export TESTS_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
check="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/kestrel-check-stamp-swap.XXXXXX")"
trap 'rm -rf "$work"' EXIT
. "$(dirname "${BASH_SOURCE[0]}")/check_expect.sh"

# pdf FILE [KEY=VALUE...]: a small PDF, by default as the steps leave
# stamp-swap-after.pdf: its first page with one stamp turned by 31 drawn in
# seal red and a font embedded as a subset, its second page turned by 90.
# pages=1 makes one page; stamps, rot, turn, font and colour change the rest.
pdf() {
  python3 - "$@" <<'PY'
import os, sys
sys.path.insert(0, os.environ["TESTS_DIR"])
from pdf_objects import write_pdf
path, args = sys.argv[1], dict(a.split("=", 1) for a in sys.argv[2:])
stamps = int(args.get("stamps", 1))
pages = int(args.get("pages", 2))
objects = {
    1: b"<< /Type /Catalog /Pages 2 0 R >>",
    6: ("<< /Type /Font /Subtype /TrueType /BaseFont /%s /FirstChar 32 /LastChar 32 /Widths [500] "
        "/FontDescriptor 7 0 R >>" % args.get("font", "ABCDEF+Sample")).encode(),
    7: (b"<< /Type /FontDescriptor /FontName /Sample /Flags 32 /FontBBox [0 0 1000 1000] /ItalicAngle 0 "
        b"/Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 /FontFile2 10 0 R >>"),
    8: None,
    9: b"<< /Length 0 >>\nstream\n\nendstream",
    10: b"<< /Length 4 >>\nstream\nfont\nendstream",
}
draw = ("%s rg 0 0 50 50 re f" % args.get("colour", "0.8 0.1 0.1")).encode()
objects[8] = b"<< /Type /XObject /Subtype /Form /BBox [0 0 50 50] /Length %d >>\nstream\n%s\nendstream" % (len(draw), draw)
annots = []
for k in range(stamps):
    objects[11 + k] = ("<< /Type /Annot /Subtype /Stamp /Rect [%d 400 %d 450] /KestrelRot %s /AP << /N 8 0 R >> >>"
                       % (250 + 60 * k, 300 + 60 * k, args.get("rot", "31"))).encode()
    annots.append("%d 0 R" % (11 + k))
objects[3] = ("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 9 0 R "
              "/Resources << /Font << /F1 6 0 R >> >> /Annots [%s] >>" % " ".join(annots)).encode()
objects[4] = ("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 9 0 R /Rotate %s >>"
              % args.get("turn", "90")).encode()
objects[2] = ("<< /Type /Pages /Kids [%s] /Count %d >>" % (" ".join(["3 0 R", "4 0 R"][:pages]), pages)).encode()
write_pdf(path, objects)
PY
}

# sound DIR: the report's lines of the steps and the three files as they
# should be.
sound() {
  mkdir -p "$1" && cd "$1" || return
  printf '%s\n' '[PASS] stamp swap: blank document' '[PASS] stamp swap: saved ' \
    '[PASS] stamp swap: lines carry on through the erased spot (none, line #282828, gap #ffffff)' >report.txt
  pdf stamp-swap.pdf
  pdf stamp-swap-after.pdf
  convert -size 560x400 xc:white 46b_lines_erased.png
}

failures=0
# One case a line: its name, the pattern the check's output must match
# (none: nothing), and what breaks the sound folder, separated by " | ".
while IFS='|' read -r name expected break; do
  name="$(echo $name)"; expected="${expected# }"; expected="${expected% }"
  dir="$work/${name// /_}"
  (sound "$dir" && eval "$break")
  expect "$name" "$expected" "$dir"
done <<'CASES'
sound files | | :
blank document of one page | ^stamp-swap.pdf has 1 pages, not 2$ | pdf stamp-swap.pdf pages=1
blank document missing | ^stamp-swap.pdf has no pages, not 2$ | rm stamp-swap.pdf
two stamps | ^stamp-swap-after.pdf holds 2 stamps on its first page, not 1$ | pdf stamp-swap-after.pdf stamps=2
no stamp | ^stamp-swap-after.pdf holds 0 stamps on its first page, not 1$ | pdf stamp-swap-after.pdf stamps=0
angle 30 | ^the stamp of stamp-swap-after.pdf is turned by /KestrelRot 30, not 31$ | pdf stamp-swap-after.pdf rot=30
angle 31.04 | | pdf stamp-swap-after.pdf rot=31.04
second page upright | ^the second page of stamp-swap-after.pdf is turned by 0, not 90$ | pdf stamp-swap-after.pdf turn=0
font not a subset | ^font Sample of stamp-swap-after.pdf: emb yes, sub no$ | pdf stamp-swap-after.pdf font=Sample
stamp drawn grey | ^the stamp of stamp-swap-after.pdf shows 0 seal-red pixels of 10000$ | pdf stamp-swap-after.pdf colour='0.5 0.5 0.5'
unreadable file | qpdf --check fails on stamp-swap-after.pdf | printf 'not a PDF' >stamp-swap-after.pdf
lines picture too small | ^46b_lines_erased.png is 560x300, not 560x400$ | convert -size 560x300 xc:white 46b_lines_erased.png
lines picture missing | ^46b_lines_erased.png is missing, not 560x400$ | rm 46b_lines_erased.png
steps not run | | printf '[PASS] other\n' >report.txt; rm stamp-swap.pdf 46b_lines_erased.png; printf 'x' >stamp-swap-after.pdf
CASES

[ "$failures" -eq 0 ] && echo "check_stamp_swap: all cases passed"
exit $((failures != 0))
