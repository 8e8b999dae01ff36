#!/usr/bin/env bash
# The signing group's files after the self-test:
#   check_signing.sh REPORT OUT
# prints one line a disagreement, as pdfsig reads OUT/signed.pdf: its
# signature not valid, its self-signed issuer not reported untrusted, and,
# once the edit after signing ran, the note's update not reported as lying
# outside the signed bytes; the stamp picture 13b_stamp.png missing. Only
# when the report shows the signing ran (a group not built yet, a run
# without the certificate, which the wrapper fails on its own).
set -uo pipefail
report="$1"; out="$2"

grep -qE '^\[(PASS|FAIL)\] sign with PFX' "$report" 2>/dev/null || exit 0
signed="$out/signed.pdf"
if [ ! -f "$signed" ]; then
  echo "signed.pdf is missing"
  exit 0
fi
# The document signed may be the run's protected copy: its user password
# (kCopyPassword), which pdfsig ignores for a file without one.
verdict="$(pdfsig -upw 4071 "$signed" 2>&1)"
grep -qF "Signature is Valid." <<<"$verdict" || echo "pdfsig: signed.pdf's signature is not valid"
grep -qF "Certificate issuer isn't Trusted." <<<"$verdict" || echo "pdfsig: signed.pdf's issuer is not reported untrusted"
if grep -qE '^\[(PASS|FAIL)\] edit after signing is detected \(' "$report"; then
  grep -qF "Not total document signed" <<<"$verdict" || echo "pdfsig: the edit after signing is inside the signed bytes"
fi
[ -s "$out/13b_stamp.png" ] || echo "13b_stamp.png is missing"
exit 0
