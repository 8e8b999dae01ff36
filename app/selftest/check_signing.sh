#!/usr/bin/env bash
# The signing and comparison groups' files after the self-test:
#   check_signing.sh REPORT OUT
# prints one line a disagreement. Once the comparison's copy was prepared,
# as pdftotext reads page 6: OUT/v2.pdf without the changed sentence, or
# OUT/signed.pdf (the document compared) already with it. As pdfsig reads
# OUT/signed.pdf: its
# signature not valid, its self-signed issuer not reported untrusted, and,
# once the edit after signing ran, the note's update not reported as lying
# outside the signed bytes; the stamp picture 13b_stamp.png missing. Only
# when the report shows the signing ran (a group not built yet, a run
# without the certificate, which the wrapper fails on its own).
set -uo pipefail
report="$1"; out="$2"
# The document signed may be the run's protected copy: its user password
# (kCopyPassword), which poppler ignores for a file without one.
password=4071

if grep -qE '^\[(PASS|FAIL)\] prepared changed copy \(' "$report" 2>/dev/null; then
  sentence="비교 테스트로 바꾼 문장입니다"
  page6() { pdftotext -upw "$password" -f 6 -l 6 "$1" - 2>/dev/null | tr -s ' \n' ' '; }
  grep -qF "$sentence" <<<"$(page6 "$out/v2.pdf")" || echo "v2.pdf's page 6 lacks the changed sentence"
  ! grep -qF "$sentence" <<<"$(page6 "$out/signed.pdf")" || echo "signed.pdf's page 6 already holds the changed sentence"
fi

grep -qE '^\[(PASS|FAIL)\] sign with PFX' "$report" 2>/dev/null || exit 0
signed="$out/signed.pdf"
if [ ! -f "$signed" ]; then
  echo "signed.pdf is missing"
  exit 0
fi
verdict="$(pdfsig -upw "$password" "$signed" 2>&1)"
grep -qF "Signature is Valid." <<<"$verdict" || echo "pdfsig: signed.pdf's signature is not valid"
grep -qF "Certificate issuer isn't Trusted." <<<"$verdict" || echo "pdfsig: signed.pdf's issuer is not reported untrusted"
if grep -qE '^\[(PASS|FAIL)\] edit after signing is detected \(' "$report"; then
  grep -qF "Not total document signed" <<<"$verdict" || echo "pdfsig: the edit after signing is inside the signed bytes"
fi
[ -s "$out/13b_stamp.png" ] || echo "13b_stamp.png is missing"
exit 0
