#!/usr/bin/env bash
# The self-test's conversion files as other programs read them:
#   check_convert.sh REPORT OUT
# prints one line a disagreement: pdfa.pdf not PDF 1.7 or its XMP not
# claiming PDF/A-2B, repaired.pdf failing qpdf's check, export.docx not a
# sound zip, merged.pdf not one page more than work.pdf. A file is compared
# only when the report shows its group ran (a group not built yet writes
# none of its lines).
set -uo pipefail
report="$1"; out="$2"
ran() { grep -qE "^\[(PASS|FAIL)\] $1" "$report"; }
pages() { pdfinfo "$1" 2>/dev/null | sed -n 's/^Pages: *//p'; }

if ran 'PDF/A: copy written'; then
  version="$(pdfinfo "$out/pdfa.pdf" 2>/dev/null | sed -n 's/^PDF version: *//p')"
  [ "$version" = 1.7 ] || echo "pdfa.pdf: PDF version '${version}', not 1.7"
  meta="$(pdfinfo -meta "$out/pdfa.pdf" 2>/dev/null)"
  part="$(printf '%s' "$meta" | grep -oE 'pdfaid:part(>|=")[0-9]+' | grep -oE '[0-9]+$' | head -n 1)"
  conformance="$(printf '%s' "$meta" | grep -oE 'pdfaid:conformance(>|=")[A-Za-z]' | grep -oE '[A-Za-z]$' | head -n 1)"
  [ "$part" = 2 ] && [ "$conformance" = B ] ||
    echo "pdfa.pdf: pdfaid part '${part}', conformance '${conformance}', not 2 and B"
fi
if ran 'inspect: repaired copy is clean'; then
  qpdf --check "$out/repaired.pdf" >/dev/null 2>&1 || echo "repaired.pdf fails qpdf --check"
fi
if ran 'export to Word'; then
  unzip -tq "$out/export.docx" >/dev/null 2>&1 || echo "export.docx fails unzip -t"
fi
if ran 'merge PDF \+ image'; then
  merged="$(pages "$out/merged.pdf")"; work="$(pages "$out/work.pdf")"
  [ -n "$work" ] && [ "$merged" = "$((work + 1))" ] ||
    echo "merged.pdf has '${merged}' pages, work.pdf '${work}' (want one more)"
fi
exit 0
