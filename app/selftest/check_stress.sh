#!/usr/bin/env bash
# The stress run's files read back by qpdf, one line per problem:
#   check_stress.sh REPORT OUT DOC
# The encrypted copy (when its step ran) is revision 6 under the user
# password, refuses the near miss, and holds one annotation more than the
# plain copy it was made from; the copies saved while rendering pass
# qpdf --check with the document's page count.
set -uo pipefail
report="$1"; out="$2"; doc="$3"
work="$out/work"
ran() { grep -qE "^\[(PASS|FAIL)\] $1" "$report"; }

# Annotations other than pop-ups over all pages; PASSWORD may be empty.
annots() { python3 "$(dirname "${BASH_SOURCE[0]}")/qpdf_annot_count.py" "$1" "${2:-}" 2>/dev/null; }

if ran 'encrypted copy written'; then
  enc="$work/encrypted.pdf"
  if [ ! -f "$enc" ]; then
    echo "work/encrypted.pdf is missing"
  else
    # Read whole first: qpdf's own exit code must not decide the pipe.
    shown="$(qpdf --show-encryption --password='열쇠-plinth7' "$enc" 2>/dev/null)"
    grep -q '^R = 6$' <<<"$shown" || echo "work/encrypted.pdf is not R = 6 under the user password"
    near="$(qpdf --password='열쇠-plinth' --check "$enc" 2>&1)"
    grep -q 'invalid password' <<<"$near" || echo "work/encrypted.pdf does not refuse the near-miss password"
    plain="$(annots "$work/plain_for_enc.pdf")"
    kept="$(annots "$enc" '열쇠-plinth7')"
    [ -n "$plain" ] && [ -n "$kept" ] && [ "$kept" -eq $((plain + 1)) ] ||
      echo "work/encrypted.pdf holds ${kept:-?} annotations, plain_for_enc.pdf ${plain:-?}: not one more"
  fi
fi

if ran '[0-9]+ saves while rendering'; then
  pages="$(qpdf --show-npages "$doc" 2>/dev/null)"
  for copy in "$work"/saverender_copy*.pdf "$work/saverender.pdf"; do
    [ -f "$copy" ] || { echo "$(basename "$copy") is missing"; continue; }
    qpdf --check "$copy" >/dev/null 2>&1 || echo "$(basename "$copy") fails qpdf --check"
    got="$(qpdf --show-npages "$copy" 2>/dev/null)"
    [ "$got" = "$pages" ] || echo "$(basename "$copy") has ${got:-no} pages, not $pages"
  done
fi
exit 0
