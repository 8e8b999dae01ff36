#!/usr/bin/env bash
# The self-test's saved files against the document:
#   check_pages_save.sh REPORT DOC OUT
# prints one line a disagreement: work.pdf that qpdf finds broken; a save
# that did not append to the document's bytes, or, when the run applied a
# redaction before it, one that kept them (the redacted area of page 1 must
# read empty); encrypted.pdf not at revision 6 with the run's password;
# compressed.pdf holding a picture above 97 ppi that the working copy does
# not hold as it is at up to 144 ppi. A file the run did not
# leave is not checked (a group not built yet).
set -uo pipefail
report="$1"; doc="$2"; out="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$out/work.pdf"
if [ -f "$work" ] && grep -q '^incremental save: ' "$report"; then
  qpdf --check "$work" >/dev/null 2>&1 || [ $? -eq 3 ] || echo "qpdf --check finds work.pdf broken"
  if grep -qx '\[PASS\] redaction applied' "$report"; then
    cmp -s -n "$(stat -c%s "$doc")" "$doc" "$work" && echo "work.pdf keeps the document's bytes after a redaction"
    left="$(pdftotext -f 1 -l 1 -x 60 -y 300 -W 300 -H 30 "$work" - 2>/dev/null | tr -d '[:space:]\f')"
    [ -z "$left" ] || echo "work.pdf's redacted area of page 1 still reads '$left'"
  else
    cmp -s -n "$(stat -c%s "$doc")" "$doc" "$work" || echo "work.pdf does not begin with the document's bytes (no update appended)"
  fi
fi
password="$(sed -n 's/.*kCopyPassword\[\] = "\([0-9]*\)".*/\1/p' "$here/selftest_groups.h")"
if [ -f "$out/encrypted.pdf" ]; then
  # qpdf shows the handler's revision whatever the password; only the right
  # one is shown back as the user password.
  shown="$(qpdf --show-encryption --password="$password" "$out/encrypted.pdf" 2>/dev/null)"
  grep -qx 'R = 6' <<<"$shown" && grep -qxF "User password = $password" <<<"$shown" ||
    echo "encrypted.pdf is not at revision 6 with the password $password"
fi
if [ -f "$out/compressed.pdf" ]; then
  # A picture drawn at no more than 1.5 x the target the pass leaves alone,
  # as it must: one the working copy holds as it is at up to 144 ppi counts.
  kept="$(pdfimages -list "$work" 2>/dev/null | awk 'NR > 2 && $13 + 0 <= 144 { print $11 ":" $4 "x" $5 ":" $13 }')"
  pdfimages -list "$out/compressed.pdf" 2>/dev/null | awk -v kept="$kept" '
    BEGIN { n = split(kept, list, "\n"); for (k = 1; k <= n; k++) left[list[k]] = 1 }
    NR > 2 && $13 + 0 > 97 && !(($11 ":" $4 "x" $5 ":" $13) in left) {
      print "compressed.pdf holds a picture at " $13 " ppi on page " $1 }'
fi
exit 0
