#!/usr/bin/env bash
# check_signing.sh on folders the test writes, with pdfsig and pdftotext
# answering what a case puts beside the files: a sound verdict and sound
# pages pass, each fault is named, and a report without the signing or
# the comparison compares nothing.
#   check_signing_test.sh CHECK_SIGNING
set -uo pipefail
check="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/kestrel-check-signing.XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
printf '#!/bin/sh\nfor a; do case "$a" in *.pdf) f="$a" ;; esac; done\ncat "$f.verdict"\n' >"$work/bin/pdfsig"
printf '#!/bin/sh\nfor a; do case "$a" in *.pdf) f="$a" ;; esac; done\ncat "$f.page6"\n' >"$work/bin/pdftotext"
chmod +x "$work/bin/pdfsig" "$work/bin/pdftotext"
export PATH="$work/bin:$PATH"
failures=0

sound_verdict='Signature #1:
  - Signature Validation: Signature is Valid.
  - Certificate Validation: Certificate issuer isn'"'"'t Trusted.
  - Signature Type: adbe.pkcs7.detached
  - Not total document signed'

# sound CASE: a folder as a passing run leaves it.
sound() {
  local dir="$work/$1"
  mkdir -p "$dir"
  printf '[PASS] sign with PFX \n[PASS] edit after signing is detected (note=3 saved=1 changedAfter=1 intact=1 )\n' \
    >"$dir/report.txt"
  printf '[PASS] prepared changed copy (pages=9 lines=9 err= )\n' >>"$dir/report.txt"
  printf '비교 테스트로 바꾼\n문장입니다\n' >"$dir/v2.pdf.page6"
  printf 'The sixth page as it was\n' >"$dir/signed.pdf.page6"
  printf '%%PDF-1.7\n' >"$dir/signed.pdf"
  printf '%s\n' "$sound_verdict" >"$dir/signed.pdf.verdict"
  printf 'png' >"$dir/13b_stamp.png"
  echo "$dir"
}

. "$(dirname "${BASH_SOURCE[0]}")/check_expect.sh"

expect "sound files" '' "$(sound sound)"
d="$(sound invalid)"; sed -i 's/Signature is Valid./Signature is Invalid./' "$d/signed.pdf.verdict"
expect "invalid signature" "^pdfsig: signed.pdf's signature is not valid$" "$d"
d="$(sound trusted)"; sed -i "s/issuer isn't Trusted./is Trusted./" "$d/signed.pdf.verdict"
expect "issuer trusted" "^pdfsig: signed.pdf's issuer is not reported untrusted$" "$d"
d="$(sound whole)"; sed -i 's/Not total document signed/Total document signed/' "$d/signed.pdf.verdict"
expect "edit inside the signed bytes" '^pdfsig: the edit after signing is inside the signed bytes$' "$d"
d="$(sound before-edit)"; sed -i 's/Not total document signed/Total document signed/' "$d/signed.pdf.verdict"
sed -i '/edit after signing/d' "$d/report.txt"
expect "no edit step: whole document signed is right" '' "$d"
d="$(sound unsigned)"; rm "$d/signed.pdf"
expect "signed.pdf missing" '^signed.pdf is missing$' "$d"
d="$(sound stamp)"; rm "$d/13b_stamp.png"
expect "stamp missing" '^13b_stamp.png is missing$' "$d"
d="$(sound unchanged)"; printf 'The sixth page as it was\n' >"$d/v2.pdf.page6"
expect "copy without the change" "^v2.pdf's page 6 lacks the changed sentence$" "$d"
d="$(sound changed-before)"; cp "$d/v2.pdf.page6" "$d/signed.pdf.page6"
expect "compared document already changed" "^signed.pdf's page 6 already holds the changed sentence$" "$d"
d="$(sound not-run)"; rm "$d/signed.pdf" "$d/13b_stamp.png" "$d/v2.pdf.page6"; : >"$d/report.txt"
expect "signing not in the report" '' "$d"

[ "$failures" -eq 0 ] && echo "check_signing: all cases pass"
exit $((failures > 0))
