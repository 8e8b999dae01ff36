#!/usr/bin/env bash
# check_showcase.sh reads the tour's files as other programs do: a sound
# set passes, and each broken picture, document or left-over record is named.
#   check_showcase_test.sh CHECK_SHOWCASE
set -uo pipefail
export TESTS_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
check="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/kestrel-check-showcase.XXXXXX")"
trap 'rm -rf "$work"' EXIT
. "$(dirname "${BASH_SOURCE[0]}")/check_expect.sh"

# pdf FILE [KEY=VALUE...]: a small PDF whose pages (page1=..., page2=...,
# lines split by "/") pdftotext reads back through a ToUnicode map; pdfa=yes
# adds the PDF/A part 2 B metadata and output intent (intent=no drops the
# intent), xref=far points startxref past the end.
pdf() {
  python3 - "$@" <<'PY'
import os, sys
sys.path.insert(0, os.environ["TESTS_DIR"])
from pdf_objects import write_pdf
path, args = sys.argv[1], dict(a.split("=", 1) for a in sys.argv[2:])
texts = [args[k] for k in sorted(a for a in args if a.startswith("page"))] or [""]
chars = sorted(set("".join(texts).replace("/", "")))
cid = {c: i + 1 for i, c in enumerate(chars)}
space = cid.get(" ", 0)
bf = "".join("<%04X> <%s>\n" % (cid[c], c.encode("utf-16-be").hex().upper()) for c in chars)
cmap = ("/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /K def "
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def 1 begincodespacerange "
        "<0000> <FFFF> endcodespacerange %d beginbfchar\n%sendbfchar endcmap CMapName currentdict /CMap "
        "defineresource pop end end" % (len(chars), bf)).encode()
objects = {
    1: None,
    5: b"<< /Type /Font /Subtype /Type0 /BaseFont /Sample /Encoding /Identity-H /DescendantFonts [6 0 R] /ToUnicode 7 0 R >>",
    6: b"<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Sample /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /DW 1000 /W [%d [250]] >>" % space,
    7: b"<< /Length %d >>\nstream\n%s\nendstream" % (len(cmap), cmap),
}
kids = []
for n, text in enumerate(texts):
    ops = "".join("BT /F1 12 Tf 72 %d Td <%s> Tj ET\n" % (760 - 20 * k, "".join("%04X" % cid[c] for c in line))
                  for k, line in enumerate(text.split("/")) if line)
    objects[20 + 2 * n] = b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents %d 0 R /Resources << /Font << /F1 5 0 R >> >> >>" % (21 + 2 * n)
    objects[21 + 2 * n] = b"<< /Length %d >>\nstream\n%s\nendstream" % (len(ops), ops.encode())
    kids.append("%d 0 R" % (20 + 2 * n))
objects[2] = ("<< /Type /Pages /Kids [%s] /Count %d >>" % (" ".join(kids), len(kids))).encode()
catalog = "<< /Type /Catalog /Pages 2 0 R"
if args.get("pdfa") == "yes":
    xmp = (b'<?xpacket begin="" id="W5M0MpCehiHzreSzNTczkc9d"?><x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF '
           b'xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"><rdf:Description rdf:about="" '
           b'xmlns:pdfaid="http://www.aiim.org/pdfa/ns/id/"><pdfaid:part>2</pdfaid:part>'
           b'<pdfaid:conformance>B</pdfaid:conformance></rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end="w"?>')
    objects[8] = b"<< /Type /Metadata /Subtype /XML /Length %d >>\nstream\n%s\nendstream" % (len(xmp), xmp)
    catalog += " /Metadata 8 0 R"
    if args.get("intent") != "no":
        objects[9] = b"<< /Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier (sRGB) >>"
        catalog += " /OutputIntents [9 0 R]"
objects[1] = (catalog + " >>").encode()
write_pdf(path, objects, 999999999 if args.get("xref") == "far" else None)
PY
}

shots="01_start 02_main_view 03_dark_mode 04_command_palette 05_text_edit 06_annotations 07_ai_summary
  08_ai_task_card 09_ai_task_applied 10_ai_highlight_result 11_ai_explain_selection 12_ai_settings 13_privacy
  14_seal_all_pages 15_signature_seal 16_pages_mode 17_convert 18_tools 19_image_text_edit 20_image_text_done
  21_english_ui 22_japanese_ui 23_search_options 24_search_all_documents 25_comment_thread 26_measure_area_cloud
  27_rich_text_box 28_form_detect 29_field_properties 30_bookmarks 31_page_labels 32_crash_recovery
  33_pdfa_export 34_pdf_repair 35_image_text_options 36_color_picker 37_hangul_ocr 38_page_multi_select
  39_favorites 40_stamp_swap_erase 41_stamp_swap_turned 42_update_settings 43_text_live_style"
convert -size 1600x1000 xc:white "$work/shot.png"

# sound DIR: the pictures, documents and report as the tour leaves them,
# its two recovery records gone.
sound() {
  mkdir -p "$1/samples" "$1/recovery" && cd "$1" || return
  for shot in $shots 카페_메뉴판; do cp "$work/shot.png" "$shot.png"; done
  pdf 소프트웨어_개발_용역_계약서.pdf page1='① 을이 정당한 사유 없이 납품을/지연 1일당 계약 금액의 0.1%' \
    page2='② 해지를 원하는 당사자는 30일 전에 서면으로 통보해야 한다.'
  pdf samples/개발_용역_견적서.pdf page1='부가세 10%: 4,800,000원/총액: 52,800,000원'
  pdf samples/소프트웨어_개발_용역_계약서_PDFA.pdf page1='요약' pdfa=yes
  pdf samples/받은_계약서_손상.pdf page1='계약' xref=far
  printf '%s\n' '[PASS] tour step 78: two recovery records planted' "  recovery record: $1/recovery/aaaa" \
    "  recovery record: $1/recovery/bbbb" 'DONE failures=0' >report.txt
}

failures=0
# One case a line: its name, the pattern the check's output must match
# (none: nothing), and what breaks the sound folder, separated by " | ".
while IFS='|' read -r name expected break; do
  name="$(echo $name)"; expected="${expected# }"; expected="${expected% }"
  dir="$work/${name// /_}"
  (sound "$dir" && eval "$break")
  expect "$name" "$expected" "$dir"
done <<'CASES'
sound files | | :
a shot missing | ^29_field_properties.png is missing, not 1600x1000$ | rm 29_field_properties.png
a shot too small | ^43_text_live_style.png is 1600x999, not 1600x1000$ | convert -size 1600x999 xc:white 43_text_live_style.png
menu board missing | ^카페_메뉴판.png is missing, not 1600x1000$ | rm 카페_메뉴판.png
notice clause missing | ^the contract lacks '30일 전에 서면으로 통보해야 한다.'$ | pdf 소프트웨어_개발_용역_계약서.pdf page1='을이 정당한 사유 없이/지연 1일당'
late clause split | ^no page of the contract holds both | pdf 소프트웨어_개발_용역_계약서.pdf page1='을이 정당한 사유 없이' page2='지연 1일당/30일 전에 서면으로 통보해야 한다.'
quotation total missing | ^the quotation lacks '총액: 52,800,000원'$ | pdf samples/개발_용역_견적서.pdf page1='공급가액 합계: 48,000,000원'
not PDF/A | ^the PDF/A copy does not say pdfaid part 2, conformance B$ | pdf samples/소프트웨어_개발_용역_계약서_PDFA.pdf page1='요약' intent=no
no output intent | ^the PDF/A copy has no /OutputIntents$ | pdf samples/소프트웨어_개발_용역_계약서_PDFA.pdf page1='요약' pdfa=yes intent=no
copy not damaged | ^the damaged copy does not end in | pdf samples/받은_계약서_손상.pdf page1='계약'
damaged copy missing | ^qpdf --check on the damaged copy exits 2 | rm samples/받은_계약서_손상.pdf
a record left behind | ^recovery record bbbb left behind$ | printf '{}' >recovery/bbbb.json
no records named | ^the report names no recovery records$ | printf 'DONE failures=0\n' >report.txt
CASES

[ "$failures" -eq 0 ] && echo "check_showcase: all cases passed"
exit $((failures != 0))
