#!/usr/bin/env bash
# check_image_text.sh reads the converted picture: one image passes; two,
# none, a broken or a missing file are named; a run whose conversion did not
# pass is not read.
#   check_image_text_test.sh CHECK_IMAGE_TEXT
set -uo pipefail
check="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/check_expect.sh"
work="$(mktemp -d "${TMPDIR:-/tmp}/kestrel-check-image-text.XXXXXX")"
trap 'rm -rf "$work"' EXIT

passed='[PASS] picture converted for editing: photo-text.pdf'
# pdf_with N DIR: DIR/photo-text.pdf, one page drawing N pictures of 2x2
# grey pixels, each an image object of its own.
pdf_with() {
  python3 - "$1" "$2/photo-text.pdf" <<'PY'
import sys
n, path = int(sys.argv[1]), sys.argv[2]
names = " ".join(f"/Im{k} {4 + k} 0 R" for k in range(n))
draw = " ".join(f"q 20 0 0 20 {10 + 30 * k} 10 cm /Im{k} Do Q" for k in range(n)).encode()
objects = [b"<< /Type /Catalog /Pages 2 0 R >>", b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
           f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 50] /Contents {4 + n} 0 R "
           f"/Resources << /XObject << {names} >> >> >>".encode()]
objects += [b"<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray "
            b"/BitsPerComponent 8 /Length 4 >>\nstream\n\x20\x60\xa0\xe0\nendstream"] * n
objects.append(b"<< /Length %d >>\nstream\n" % len(draw) + draw + b"\nendstream")
out, offsets = bytearray(b"%PDF-1.4\n"), []
for number, body in enumerate(objects, 1):
    offsets.append(len(out))
    out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
xref = len(out)
out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
out += b"".join(b"%010d 00000 n \n" % o for o in offsets)
out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
open(path, "wb").write(out)
PY
}

failures=0
case_dir() { mkdir -p "$work/$1" && printf '%s\n' "$2" >"$work/$1/report.txt" && echo "$work/$1"; }

d="$(case_dir one "$passed")"; pdf_with 1 "$d"
expect "one image" '' "$d"
d="$(case_dir two "$passed")"; pdf_with 2 "$d"
expect "two images" '^photo-text.pdf holds 2 images, not 1$' "$d"
d="$(case_dir none "$passed")"; pdf_with 0 "$d"
expect "no image" '^photo-text.pdf holds 0 images, not 1$' "$d"
d="$(case_dir missing "$passed")"
expect "missing" '^photo-text.pdf missing after its conversion passed$' "$d"
d="$(case_dir broken "$passed")"; echo 'not a pdf' >"$d/photo-text.pdf"
expect "broken" '^pdfimages cannot read photo-text.pdf' "$d"
d="$(case_dir not-run '[FAIL] picture converted for editing:  (not saved)')"
expect "conversion failed" '' "$d"

[ "$failures" -eq 0 ] && echo "check_image_text: all cases passed"
exit $((failures != 0))
