#!/usr/bin/env bash
# check_pages_save.sh reads the saved files as other programs do: a save
# that appended, one that rewrote the file after a redaction, sound copies
# pass; a save that rewrote without cause, one that kept the redacted bytes,
# a broken file, a copy at another revision or password and a picture too
# sharp are named (one the working copy holds as it is at up to 1.5 x the
# target is not); files of a group not run are not read.
#   check_pages_save_test.sh CHECK_PAGES_SAVE
set -uo pipefail
check="$1"
password="$(sed -n 's/.*kCopyPassword\[\] = "\([0-9]*\)".*/\1/p' "$(dirname "$check")/selftest_groups.h")"
work="$(mktemp -d "${TMPDIR:-/tmp}/kestrel-check-pages-save.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# pdf FILE [WORDS [PPI]]: one A4 page drawing WORDS where the run redacts
# (60, 300, 300 x 30 from the top left) and, with PPI, a 64 x 64 picture at
# that resolution.
pdf() {
  python3 - "$@" <<'PY'
import sys, zlib
path = sys.argv[1]
words = sys.argv[2] if len(sys.argv) > 2 else ""
ppi = float(sys.argv[3]) if len(sys.argv) > 3 else 0
content = b"BT /F1 12 Tf 72 800 Td (Page one) Tj ET"
if words:
    content += b" BT /F1 12 Tf 100 %.2f Td (%s) Tj ET" % (841.89 - 320, words.encode())
resources = b"/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >>"
objects = [b"<< /Type /Catalog /Pages 2 0 R >>", b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>", None, None]
if ppi:
    side = 64 * 72 / ppi
    content += b" q %.4f 0 0 %.4f 72 72 cm /Im1 Do Q" % (side, side)
    resources += b" /XObject << /Im1 5 0 R >>"
    pixels = zlib.compress(bytes((x * 7 + y * 3) % 256 for y in range(64) for x in range(64)))
    objects.append(b"<< /Type /XObject /Subtype /Image /Width 64 /Height 64 /ColorSpace /DeviceGray "
                   b"/BitsPerComponent 8 /Filter /FlateDecode /Length %d >>\nstream\n" % len(pixels) + pixels +
                   b"\nendstream")
objects[2] = b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Contents 4 0 R /Resources << " + \
    resources + b" >> >>"
objects[3] = b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream"
# Without a cross-reference table: qpdf finds the objects and writes one.
body = b"".join(b"%d 0 obj\n" % (i + 1) + o + b"\nendobj\n" for i, o in enumerate(objects))
trailer = b"trailer\n<< /Size %d /Root 1 0 R >>\n%%%%EOF\n" % (len(objects) + 1)
open(path + ".raw", "wb").write(b"%PDF-1.7\n" + body + trailer)
PY
  qpdf --deterministic-id "$1.raw" "$1" >/dev/null 2>&1
  [ $? -le 3 ] && rm "$1.raw"
}

saved='[PASS] save \nincremental save: 20 ms, 1 -> 2 bytes\n'
# sound OUT REDACTED: the files as a good run leaves them, the save
# appended to doc.pdf or, after a redaction, the page rewritten without
# the words.
sound() {
  mkdir -p "$1"
  pdf "$1/doc.pdf" "Secret words"
  if [ "$2" = yes ]; then
    printf '%b' "[PASS] redaction applied\n$saved" >"$1/report.txt"
    pdf "$1/work.pdf"
  else
    printf '%b' "$saved" >"$1/report.txt"
    cp "$1/doc.pdf" "$1/work.pdf" && printf '%% an update\n' >>"$1/work.pdf"
  fi
  pdf "$1/plain.pdf"
  qpdf --encrypt "$password" "$password" 256 -- "$1/plain.pdf" "$1/encrypted.pdf"
  pdf "$1/compressed.pdf" "" 96
}

failures=0
cases=0
# case NAME REDACTED EXPECTED BREAK: the sound folder, BREAK run in it, then
# the check's lines compared with EXPECTED (a pattern for the whole output).
case_() {
  local name="$1" redacted="$2" expected="$3" break="$4"
  cases=$((cases + 1))
  local dir="$work/case$cases"
  sound "$dir" "$redacted"
  (cd "$dir" && eval "$break")
  local got
  got="$(bash "$check" "$dir/report.txt" "$dir/doc.pdf" "$dir")"
  if ! [[ "$got" =~ ^$expected$ ]]; then
    echo "FAIL $name: got '$got', want '$expected'"
    failures=$((failures + 1))
  fi
}

case_ "appended save, sound copies" no "" ":"
case_ "rewritten after a redaction" yes "" ":"
case_ "rewritten without a redaction" no "work.pdf does not begin with the document's bytes \(no update appended\)" \
  "qpdf doc.pdf work.pdf"
case_ "redacted bytes kept" yes \
  "work.pdf keeps the document's bytes after a redaction.work.pdf's redacted area of page 1 still reads 'Secretwords'" \
  "cp doc.pdf work.pdf && printf '%% an update\n' >>work.pdf"
case_ "redacted words rewritten" yes "work.pdf's redacted area of page 1 still reads 'Secretwords'" \
  "qpdf doc.pdf work.pdf"
case_ "broken work.pdf" no "qpdf --check finds work.pdf broken.*" "head -c 300 doc.pdf >work.pdf"
case_ "copy at revision 4" no "encrypted.pdf is not at revision 6 with the password $password" \
  "qpdf --encrypt $password $password 128 --use-aes=y -- plain.pdf encrypted.pdf"
case_ "copy under another password" no "encrypted.pdf is not at revision 6 with the password $password" \
  "qpdf --encrypt 0000 0000 256 -- plain.pdf encrypted.pdf"
case_ "picture too sharp" no "compressed.pdf holds a picture at 100 ppi on page 1" "pdf compressed.pdf '' 100"
case_ "picture the working copy holds within the pass's reach" yes "" \
  "pdf work.pdf '' 144 && pdf compressed.pdf '' 144"
case_ "sharper picture the working copy holds too" yes "compressed.pdf holds a picture at 150 ppi on page 1" \
  "pdf work.pdf '' 150 && pdf compressed.pdf '' 150"
case_ "group not run" no "" "rm work.pdf encrypted.pdf compressed.pdf"

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "check_pages_save: every case passed"
