#!/usr/bin/env bash
# The showcase tour's files as other programs read them:
#   check_showcase.sh REPORT OUT
# prints one line a disagreement: a screenshot of the 43, or the menu-board
# picture, missing or not 1600x1000 (identify); the contract without the
# notice clause, or no page of it holding the late-delivery clause whole
# (pdftotext); the quotation without its total; the PDF/A copy without
# pdfaid part 2 conformance B (pdfinfo -meta) or /OutputIntents (qpdf
# --json); the damaged copy not ending in its far-off startxref, or qpdf
# --check not exiting 3 with "xref not found" on it; a recovery record the
# report names still in its folder, or none named.
set -uo pipefail
report="$1"; out="$2"
samples="$out/samples"

shots=(01_start 02_main_view 03_dark_mode 04_command_palette 05_text_edit 06_annotations 07_ai_summary
  08_ai_task_card 09_ai_task_applied 10_ai_highlight_result 11_ai_explain_selection 12_ai_settings 13_privacy
  14_seal_all_pages 15_signature_seal 16_pages_mode 17_convert 18_tools 19_image_text_edit 20_image_text_done
  21_english_ui 22_japanese_ui 23_search_options 24_search_all_documents 25_comment_thread 26_measure_area_cloud
  27_rich_text_box 28_form_detect 29_field_properties 30_bookmarks 31_page_labels 32_crash_recovery
  33_pdfa_export 34_pdf_repair 35_image_text_options 36_color_picker 37_hangul_ocr 38_page_multi_select
  39_favorites 40_stamp_swap_erase 41_stamp_swap_turned 42_update_settings 43_text_live_style)
# One identify for all: "name WxH" a line, for the files that are there.
declare -A sizes=()
pictures=("${shots[@]/%/.png}" 카페_메뉴판.png)
present=()
for picture in "${pictures[@]}"; do [ -f "$out/$picture" ] && present+=("$out/$picture"); done
if [ ${#present[@]} -gt 0 ]; then
  while read -r name size; do sizes["$name"]="$size"; done < <(identify -format '%f %wx%h\n' "${present[@]}" 2>/dev/null)
fi
for picture in "${pictures[@]}"; do
  size="${sizes[$picture]:-}"
  [ "$size" = 1600x1000 ] || echo "$picture is ${size:-missing}, not 1600x1000"
done

contract="$out/소프트웨어_개발_용역_계약서.pdf"
# Read whole first: a grep that stops early would fail the pipe.
text="$(pdftotext "$contract" - 2>/dev/null)"
grep -qF "30일 전에 서면으로 통보해야 한다." <<<"$text" ||
  echo "the contract lacks '30일 전에 서면으로 통보해야 한다.'"
pages="$(pdfinfo "$contract" 2>/dev/null | sed -n 's/^Pages: *\([0-9]*\)$/\1/p')"
whole=no
for ((page = 1; page <= ${pages:-0}; page++)); do
  text="$(pdftotext -f "$page" -l "$page" "$contract" - 2>/dev/null)"
  grep -qF "을이 정당한 사유 없이" <<<"$text" && grep -qF "지연 1일당" <<<"$text" && whole=yes
done
[ "$whole" = yes ] || echo "no page of the contract holds both '을이 정당한 사유 없이' and '지연 1일당'"

text="$(pdftotext "$samples/개발_용역_견적서.pdf" - 2>/dev/null)"
grep -qF "총액: 52,800,000원" <<<"$text" ||
  echo "the quotation lacks '총액: 52,800,000원'"

pdfa="$samples/소프트웨어_개발_용역_계약서_PDFA.pdf"
meta="$(pdfinfo -meta "$pdfa" 2>/dev/null)"
grep -qE 'pdfaid:part(>|=")2' <<<"$meta" && grep -qE 'pdfaid:conformance(>|=")B' <<<"$meta" ||
  echo "the PDF/A copy does not say pdfaid part 2, conformance B"
json="$(qpdf --json "$pdfa" 2>/dev/null)"
grep -qF '"/OutputIntents"' <<<"$json" || echo "the PDF/A copy has no /OutputIntents"

damaged="$samples/받은_계약서_손상.pdf"
tail_bytes="$(tail -c 26 "$damaged" 2>/dev/null | od -An -c | tr -s ' \n' ' ')"
[ "$tail_bytes" = ' s t a r t x r e f \n 9 9 9 9 9 9 9 9 9 \n % % E O F \n ' ] ||
  echo "the damaged copy does not end in 'startxref 999999999 %%EOF'"
checked="$(qpdf --check "$damaged" 2>&1)"
code=$?
[ "$code" = 3 ] && grep -qF "xref not found" <<<"$checked" ||
  echo "qpdf --check on the damaged copy exits $code without 3 and 'xref not found'"

records="$(sed -n 's/^  recovery record: //p' "$report")"
[ -n "$records" ] || echo "the report names no recovery records"
while IFS= read -r record; do
  [ -n "$record" ] || continue
  [ -e "$record.json" ] || [ -e "$record.pdf" ] && echo "recovery record $(basename "$record") left behind"
done <<<"$records"
exit 0
