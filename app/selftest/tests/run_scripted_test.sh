#!/usr/bin/env bash
# run_scripted.sh judges a report as CI needs: a stand-in program writes
# each case's report and exit code, and the wrapper must pass or fail it.
set -uo pipefail
wrapper="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/kestrel-run-scripted.XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/inputs"
# One page reading "a fox and a fox"; the readers rebuild its missing
# cross-reference table.
content='BT /F1 12 Tf 72 720 Td (a fox and a fox) Tj ET'
printf '%%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >> endobj\n4 0 obj << /Length %d >> stream\n%s\nendstream endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n' \
  "${#content}" "$content" >"$work/inputs/doc.pdf"
# The saved working copy of a run whose edit step wrote "휘리처럼" on the
# first page (a font whose codes 1–4 read as those four characters), and one
# without it.
cmap='/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /K def /CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def 1 begincodespacerange <00> <FF> endcodespacerange 4 beginbfchar <01> <D718> <02> <B9AC> <03> <CC98> <04> <B7FC> endbfchar endcmap CMapName currentdict /CMap defineresource pop end end'
edited='BT /F1 12 Tf 72 720 Td <01020304> Tj ET'
printf '%%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 5 0 R >> >> >> >> endobj\n4 0 obj << /Length %d >> stream\n%s\nendstream endobj\n5 0 obj << /Length %d >> stream\n%s\nendstream endobj\ntrailer << /Root 1 0 R >>\n%%%%EOF\n' \
  "${#edited}" "$edited" "${#cmap}" "$cmap" >"$work/edited.pdf"
# The stand-in: --MODE DOC OUT; writes $CASE_REPORT to the mode's report
# and exits with $CASE_CODE; with $CASE_WORK the self-test leaves that
# file of the test's folder as its work.pdf, else the document.
# The audit's stand-in also leaves its nine mode shots at $CASE_SHOT_SIZE
# and three dialog shots; the self-test's leaves its dark and light shots
# in the shades $CASE_SHADES gives as DARK/LIGHT, when it gives them.
cat >"$work/program" <<'EOF'
#!/usr/bin/env bash
name=report.txt
[ "$1" = --selftest ] && cp "$(dirname "$0")/${CASE_WORK:-inputs/doc.pdf}" "$3/work.pdf"
if [ "$1" = --selftest ] && [ -n "$CASE_SHADES" ]; then
  convert -size 40x30 "xc:${CASE_SHADES%/*}" "$3/08_dark_zoom200.png"
  convert -size 40x30 "xc:${CASE_SHADES#*/}" "$3/02_document_light.png"
fi
if [ "$1" = --uiaudit ]; then
  name=uiaudit.txt
  for mode in 1 2 3 4 5 6 7 8 9; do cp "$SHOTS/$CASE_SHOT_SIZE.png" "$3/mode_$mode.png"; done
  for dialog in a b c; do cp "$SHOTS/$CASE_SHOT_SIZE.png" "$3/dlg_$dialog.png"; done
fi
[ "$1" = --stresstest ] && name=stress.txt
printf '%b' "$CASE_REPORT" >"$3/$name"
exit "$CASE_CODE"
EOF
export SHOTS="$work/shots"
mkdir -p "$SHOTS"
convert -size 1400x900 xc:white "$SHOTS/1400x900.png"
convert -size 1400x800 xc:white "$SHOTS/1400x800.png"
chmod +x "$work/program"
# A list of known findings as the audit's: reasons as comments.
printf '# a reason\n[ISSUE] known false finding\n' >"$work/known"
export KESTREL_UIAUDIT_KNOWN="$work/known"
failed=0
# mode | exit code | report | expected result (0 pass, 1 fail) | the audit's shot size | the self-test's shades
# | the self-test's work.pdf
while IFS='|' read -r mode code report expected shot shades saved; do
  [ -n "$mode" ] || continue
  CASE_CODE="$code" CASE_REPORT="$report" CASE_SHOT_SIZE="${shot:-1400x900}" CASE_SHADES="$shades" CASE_WORK="$saved" bash "$wrapper" "$mode" "$work/program" "$work/inputs" "$work/out" \
    >"$work/log" 2>&1
  got=$?
  if [ "$got" -ne "$expected" ]; then
    echo "FAIL: $mode, exit $code, report '$report': wrapper gave $got, expected $expected"
    cat "$work/log"
    failed=1
  fi
done <<'CASES'
selftest|0|[PASS] a\n  not built yet: steps 1–8 (x)\nDONE failures=0\n|0
selftest|2|[PASS] a\nDONE failures=0\n|1
selftest|0|[PASS] a\nDONE failures=1\n|1
selftest|0|[PASS] a\n[FAIL] b\nDONE failures=0\n|1
selftest|0|[PASS] a\n  (skip signing: no test PFX)\nDONE failures=0\n|1
selftest|0|[SKIP] big.pdf not found\nDONE failures=0\n|1
selftest|0|[PASS] a\n|1
selftest|0|open: 5 ms, pages=1\n[PASS] search options: 'FOX' ignoring case -> 2 hits\n[PASS] find in all open documents: 0 hits in 2 documents (a / b)\n[PASS] search options: bad regex reported: unmatched (\nDONE failures=0\n|0
selftest|0|open: 5 ms, pages=2\nDONE failures=0\n|1
selftest|0|[PASS] search options: 'FOX' ignoring case -> 1 hits\nDONE failures=0\n|1
selftest|0|[PASS] find in all open documents: 2 hits in 2 documents (a / b)\nDONE failures=0\n|1
selftest|0|[PASS] search options: bad regex reported: \nDONE failures=0\n|1
selftest|0|DONE failures=0\n|0||gray20/white
selftest|0|DONE failures=0\n|1||white/gray20
selftest|0|DONE failures=0\n|1||white/white
selftest|0|[PASS] save \nDONE failures=0\n|0|||edited.pdf
selftest|0|[PASS] save \nDONE failures=0\n|1
selftest|0|[PASS] save as compressed \n[PASS] save encrypted \nDONE failures=0\n|0
uiaudit|0|dialogs found: 3\nDONE issues=0\n|0
uiaudit|0|dialogs found: 3\n[ISSUE] text cut: QQuickText needs 120px, has 60px\nDONE issues=1\n|1
uiaudit|0|dialogs found: 3\n[ISSUE] known false finding\nDONE issues=1\n|0
uiaudit|0|dialogs found: 3\n|1
uiaudit|0|dialogs found: 3\nDONE issues=0\n|1|1400x800
uiaudit|0|dialogs found: 4\nDONE issues=0\n|1
stresstest|0|[PASS] a\n  (step 1: 5 ms, private 10 MB)\nDONE passes=1 failures=0\n|0
stresstest|2|[FAIL] a\nDONE passes=0 failures=1\n|1
stresstest|0|[PASS] a\nDONE passes=1 failures=1\n|1
stresstest|0|[SKIP] big.pdf not found next to the test file\nDONE passes=0 failures=0\n|1
stresstest|0|[PASS] a\n|1
CASES
exit $failed
