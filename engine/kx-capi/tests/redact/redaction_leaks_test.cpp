// Redaction where what lies under the mark is drawn from elsewhere or told
// again elsewhere: a tiling pattern's cell, a Type 3 glyph's procedure, the
// structure tree's alternate texts, a property list shared with kept
// content. Each page shows the word Xylophone under its one Redact mark and
// kept words beside it; once the mark is applied and the file saved,
// neither pdftotext nor mutool reads the word, no byte of qpdf's
// uncompressed form spells it (as text, UTF-16BE or hex), and the kept
// words stay.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <string>
#include <vector>

#include "../support/owned_doc.h"
#include "evidence_page.h"
#include "kx/testing/peer_text.h"
#include "kx/testing/pdf_writer.h"
#include "kx/testing/tools.h"
#include "redaction_peers.h"

namespace kx::capi_test {
namespace {

constexpr std::string_view kSecret = "Xylophone";

// A 300 x 300 page with Helvetica as F1 and a Redact mark over
// [100 120 200 160]; objects from 10 on are the case's.
struct LeakPage {
  std::string content;
  std::string resources = {};  // besides the font F1
  std::vector<std::string> objects = {};
  std::string catalog = {};  // entries besides /Pages
  std::string page = {};     // entries besides the usual ones
  std::string fonts = {};    // besides F1
};

std::string leak_pdf(const LeakPage& p) {
  kx::testing::PdfWriter w;
  w.object(1, "<< /Type /Catalog /Pages 2 0 R " + p.catalog + " >>");
  w.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  w.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Resources << /Font << /F1 5 0 R " + p.fonts +
                  " >> " + p.resources + " >> /Contents 4 0 R /Annots [6 0 R] " + p.page + " >>");
  w.object(4, stream_body("", p.content));
  w.object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  w.object(6, "<< /Type /Annot /Subtype /Redact /Rect [100 120 200 160] "
              "/QuadPoints [100 160 200 160 100 120 200 120] >>");
  uint32_t next = 10;
  for (const std::string& object : p.objects) w.object(next++, object);
  return w.finish();
}

const std::string kKeptLine = "BT /F1 12 Tf 20 250 Td (Harbour) Tj ET\n";

// A cell of 100 x 100 (under `matrix`) whose tile (1, 1) puts Xylophone at
// (120, 140) and Lantern at (120, 180) on the page.
std::string tiling_pattern(const std::string& matrix, float unit) {
  const auto n = [&](float v) { return std::to_string(v * unit); };
  return stream_body("/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 " + n(100) + " " +
                         n(100) + "] /XStep " + n(100) + " /YStep " + n(100) + " /Matrix " + matrix +
                         " /Resources << /Font << /F1 5 0 R >> >>",
                     "BT /F1 " + n(10) + " Tf " + n(20) + " " + n(40) + " Td (Xylophone) Tj ET BT /F1 " + n(10) +
                         " Tf " + n(20) + " " + n(80) + " Td (Lantern) Tj ET");
}

// A Type 3 font whose glyph a shows Xylophone at (x, y) of its glyph space
// (at 10 pt a thousand units make 10 points) and b shows Lantern.
std::vector<std::string> type3_objects(const std::string& x, const std::string& y) {
  return {"<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
          "/CharProcs << /a 11 0 R /b 12 0 R >> /Encoding << /Type /Encoding /Differences [97 /a /b] >> "
          "/FirstChar 97 /LastChar 98 /Widths [1000 1000] /Resources << /Font << /F1 5 0 R >> >> >>",
          stream_body("", "1000 0 d0 BT /F1 1200 Tf " + x + " " + y + " Td (Xylophone) Tj ET"),
          stream_body("", "1000 0 d0 BT /F1 1200 Tf 0 0 Td (Lantern) Tj ET")};
}

// A tagged page: MCID 0 (Xylophone, under the mark) and MCID 1 (Harbour)
// are spans of one paragraph whose /Alt, in UTF-16BE, tells both.
LeakPage tagged_page(const std::string& parent_tree, const std::string& mcid0) {
  std::string alt;
  for (const char c : std::string("Xylophone Harbour")) alt += "00" + std::string(1, "0123456789ABCDEF"[c >> 4]) +
                                                              std::string(1, "0123456789ABCDEF"[c & 15]);
  return {"/Span " + mcid0 + " BDC BT /F1 12 Tf 120 140 Td (Xylophone) Tj ET EMC\n/Span << /MCID 1 >> BDC " +
              kKeptLine + "EMC",
          "/Properties << /MC0 << /MCID 0 >> >>",
          {"<< /Type /StructTreeRoot /K [13 0 R] /ParentTree 14 0 R >>",
           "<< /Type /StructElem /S /Span /P 13 0 R /Pg 3 0 R /K 0 /ActualText (Xylophone) /Alt (Xylophone) >>",
           "<< /Type /StructElem /S /Span /P 13 0 R /Pg 3 0 R /K 1 /ActualText (Harbour) >>",
           "<< /Type /StructElem /S /P /P 10 0 R /K [11 0 R 12 0 R] /Alt <FEFF" + alt + "> >>", parent_tree,
           "<< /Limits [0 0] /Nums [0 [11 0 R 12 0 R]] >>"},
          "/MarkInfo << /Marked true >> /StructTreeRoot 10 0 R",
          "/StructParents 0"};
}

TEST(RedactionLeaks, NothingOfTheSecretStaysAndTheKeptWordsDo) {
  if (!have_peer_tools()) GTEST_SKIP() << "qpdf, poppler-utils or mutool missing";
  struct Case {
    const char* what;
    LeakPage page;
    // Found in the saved file's uncompressed form.
    std::vector<std::string> kept;
  };
  const std::string pattern_fill = "q /Pattern cs /P1 scn 100 100 100 100 re f Q\n";
  const Case cases[] = {
      {"text in a pattern's cell filling the area",
       {pattern_fill + kKeptLine, "/Pattern << /P1 10 0 R >>", {tiling_pattern("[1 0 0 1 0 0]", 1)}},
       {"Lantern", "Harbour"}},
      {"a pattern cell scaled by its matrix",
       {pattern_fill + kKeptLine, "/Pattern << /P1 10 0 R >>", {tiling_pattern("[2 0 0 2 0 0]", 0.5f)}},
       {"Lantern", "Harbour"}},
      // Our renderer maps the cell to the page's space, MuPDF to the form's
      // shifted one: the word goes from both.
      {"a pattern filled from a form drawn under a shift",
       {"q 1 0 0 1 0 30 cm /Fm Do Q\n" + kKeptLine, "/XObject << /Fm 11 0 R >>",
        {tiling_pattern("[1 0 0 1 0 0]", 1),
         stream_body("/Type /XObject /Subtype /Form /BBox [0 0 300 300] /Resources << /Pattern << /P1 10 0 R >> >>",
                     "/Pattern cs /P1 scn 100 70 100 100 re f")}},
       {"Lantern", "Harbour"}},
      {"a kept Type 3 glyph whose procedure shows text under the mark",
       // a at (20, 230) puts it at (120, 140).
       {.content = "BT /T3 10 Tf 20 230 Td (a) Tj ET BT /T3 10 Tf 20 200 Td (b) Tj ET\n" + kKeptLine,
        .objects = type3_objects("10000", "-9000"),
        .fonts = "/T3 10 0 R"},
       {"Lantern", "Harbour"}},
      {"a removed Type 3 glyph's procedure",
       {.content = "BT /T3 10 Tf 120 140 Td (a) Tj ET BT /T3 10 Tf 20 200 Td (b) Tj ET\n" + kKeptLine,
        .objects = type3_objects("0", "0"),
        .fonts = "/T3 10 0 R"},
       {"Lantern", "Harbour"}},
      {"structure elements over removed content",
       tagged_page("<< /Nums [0 [11 0 R 12 0 R]] >>", "<< /MCID 0 >>"), {"Harbour"}},
      {"a parent tree of kids, the id named from the resources",
       tagged_page("<< /Kids [15 0 R] >>", "/MC0"), {"Harbour"}},
      {"a property list shared with kept content",
       {"/Span /MC0 BDC BT /F1 12 Tf 120 140 Td (Xylophone) Tj ET EMC\n/Span /MC0 BDC " + kKeptLine + "EMC",
        "/Properties << /MC0 10 0 R >>", {"<< /ActualText (Xylophone) >>"}},
       {"Harbour"}},
      {"a sequence the content leaves open",
       {"/Span << /ActualText (Xylophone) >> BDC BT /F1 12 Tf 120 140 Td (Xylophone) Tj ET\n" + kKeptLine}, {}},
      {"a property list shared with kept content drawn first",
       {"/Span /MC0 BDC " + kKeptLine + "EMC\n/Span /MC0 BDC BT /F1 12 Tf 120 140 Td (Xylophone) Tj ET EMC",
        "/Properties << /MC0 10 0 R >>", {"<< /ActualText (Xylophone) >>"}},
       {"Harbour"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const kx::testing::TempDir dir;
    const std::string source = leak_pdf(c.page);
    kx::testing::write_file(dir.file("before.pdf"), source);
    ASSERT_GT(count_of(qdf_text(dir.file("before.pdf")), kSecret), 0u);
    OwnedDoc doc = open_bytes(source);
    ASSERT_TRUE(doc);
    ASSERT_EQ(kx_page_apply_redactions(doc.get(), 0, KX_REDACT_BOX_IMAGES), 1) << last_error();
    const std::filesystem::path after = dir.file("after.pdf");
    kx::testing::write_file(after, saved_bytes(doc.get()));

    const std::optional<std::string> text = kx::testing::pdftotext_text(after, 0);
    ASSERT_TRUE(text);
    EXPECT_EQ(count_of(*text, kSecret), 0u) << *text;
    EXPECT_NE(text->find("Harbour"), std::string::npos) << *text;
    const std::string mutool = mutool_text(after);
    EXPECT_EQ(count_of(mutool, kSecret), 0u) << mutool;
    EXPECT_NE(mutool.find("Harbour"), std::string::npos) << mutool;
    const std::string qdf = qdf_text(after);
    for (const std::string& spelling : spellings(kSecret)) {
      EXPECT_EQ(count_of(qdf, spelling), 0u) << "a hit for " << printable(spelling);
    }
    for (const std::string& word : c.kept) EXPECT_NE(qdf.find(word), std::string::npos) << word << " is gone";
  }
}

}  // namespace
}  // namespace kx::capi_test
