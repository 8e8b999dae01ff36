/*
 * Checks what a page reports when it is scanned for its content instead of being drawn, and what
 * the text probe built for the same purpose hands over. Documents are written as text, scanned
 * through a sink that records events in order, and compared with the expected sequence. Failures
 * are covered as well: a page that does not exist, an exhausted operator budget and a sink that
 * throws. The last tests add optional layers, where scan, probe and render must agree on what is
 * hidden, also when eight threads share one renderer.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/render/renderer.h"
#include "kx/testing/pdf_fixture.h"
#include "page_fixture.h"

namespace kx {
namespace {

using page_test::page_document;
using page_test::PageText;

// Resources whose one font is named /F; contents that show text must select it with "/F 10 Tf".
const std::string kFont = "<< /Font << /F << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>";

// Keeps all kinds of event in one list, so their order relative to each other can be compared: the
// text of a character, "|" for the end of a text object, "img" for an image. The full reports stay
// in chars for tests that need positions.
struct Events final : RenderContentSink {
  std::vector<std::string> seen;
  std::vector<CharReport> chars;
  void on_char(const CharReport& report) override {
    seen.push_back(report.text);
    chars.push_back(report);
  }
  void on_text_end() override { seen.push_back("|"); }
  void on_image(const ImageReport&) override { seen.push_back("img"); }
};

TEST(ScanPage, ReportsThePageAtScaleOne) {
  const DocPtr doc = page_document({PageText("BT /F 10 Tf 20 30 Td (Ab) Tj ET BI /W 1 /H 1 /CS /G /BPC 8 ID x EI",
                                             "0 0 200 100", kFont)});
  Events events;
  ASSERT_TRUE(Renderer(doc).scan_page(0, events).ok());
  // One Tj shows both letters, but they arrive as two reports. The end of the text comes before
  // the inline image that follows ET.
  EXPECT_EQ(events.seen, (std::vector<std::string>{"A", "b", "|", "img"}));
  // y points down from the top of the 100-unit page.
  EXPECT_EQ(events.chars[0].origin.x, 20);
  // The text is placed at 30 from the bottom, so 100 - 30 = 70.
  EXPECT_EQ(events.chars[0].origin.y, 70);
}

TEST(ScanPage, FailuresOfThePageAreReturned) {
  const DocPtr doc = page_document({PageText("BT /F 10 Tf (A) Tj ET", "0 0 200 100", kFont)});
  Events events;
  // Pages count from 0, so index 1 is past the end of this document of one page. The failure has
  // to come before any event reaches the sink, and the probe below must behave alike.
  const Status missing = Renderer(doc).scan_page(1, events);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().kind(), ErrorKind::InvalidArgument);
  EXPECT_TRUE(events.seen.empty());
  std::vector<std::string> pieces;
  EXPECT_FALSE(page_text_probe(doc, 1, [&](std::string_view t) { pieces.emplace_back(t); }).ok());
  EXPECT_TRUE(pieces.empty());
}

TEST(ScanPage, ABudgetStopsTheScanAndNamesThePage) {
  Limits limits;
  // The busy page has 203 operators: BT, Tf, 200 times Tj and ET. A limit of 50 therefore runs out
  // in the middle of the text, with fewer than 200 characters reported.
  limits.operator_limit = 50;
  std::string busy = "BT /F 10 Tf";
  for (int i = 0; i < 200; ++i) busy += " (a) Tj";
  busy += " ET";
  const DocPtr doc = page_document({PageText("BT ET"), PageText(busy, "0 0 200 100", kFont)}, limits);
  Events events;
  ASSERT_TRUE(Renderer(doc).scan_page(1, events).ok()) << "a budget ends the scan, not in failure";
  EXPECT_LT(events.chars.size(), 200u);
  bool named = false;
  // Warnings number pages from 1, so index 1 is "page 2". The almost empty first page is there to
  // make the two numberings differ from a document's first page.
  for (const std::string& w : doc->warnings()) named |= w.starts_with("page 2: operator budget exhausted");
  EXPECT_TRUE(named);
}

TEST(ScanPage, SinkFailuresAreContained) {
  // An exception from the sink must not leave scan_page: it comes back as a status of kind
  // Internal that carries the exception's own message.
  struct Throwing final : RenderContentSink {
    void on_char(const CharReport&) override { throw std::runtime_error("sink broke"); }
  } throwing;
  const DocPtr doc = page_document({PageText("BT /F 10 Tf (A) Tj ET", "0 0 200 100", kFont)});
  const Status scanned = Renderer(doc).scan_page(0, throwing);
  ASSERT_FALSE(scanned.ok());
  EXPECT_EQ(scanned.error().kind(), ErrorKind::Internal);
  EXPECT_EQ(scanned.error().message(), "sink broke");
}

TEST(PageTextProbe, OnePiecePerTextObject) {
  // A piece is all the text up to the end of a text object. In the first case "Hello", " W" and
  // "orld" join into one piece, the 100 between strings only moves the pen, and the lone space of
  // the second object is a piece of its own. Objects without text give no piece at all, not an
  // empty one.
  const struct {
    const char* content;
    std::vector<std::string> pieces;
    const char* why;
  } cases[] = {
      {"BT /F 10 Tf (Hello) Tj [( W) 100 (orld)] TJ ET BT ( ) Tj ET", {"Hello World", " "}, "two text objects"},
      {"0 0 10 10 re f BI /W 1 /H 1 /CS /G /BPC 8 ID x EI", {}, "no text"},
      {"BT /F 10 Tf 3 Tr (hidden) Tj ET", {"hidden"}, "invisible text counts"},
      {"BT /F 10 Tf (a) Tj", {"a"}, "a text object left open ends with the page"},
      {"/F 10 Tf (x) Tj BT (y) Tj ET", {"xy"}, "text outside BT joins the next piece"},
      {"BT ET BT ET", {}, "empty text objects"},
  };
  for (const auto& c : cases) {
    const DocPtr doc = page_document({PageText(c.content, "0 0 200 100", kFont)});
    std::vector<std::string> pieces;
    // The callback gets a view, so its text is copied into a string that outlives the call.
    ASSERT_TRUE(page_text_probe(doc, 0, [&](std::string_view t) { pieces.emplace_back(t); }).ok()) << c.why;
    EXPECT_EQ(pieces, c.pieces) << c.why;
  }
}

// Two pages under layers 5 (off) and 6 (on): text on the first, a hidden
// fill of the whole page and a visible one of its right quarter on the second.
DocPtr layered_pages() {
  const std::string resources =
      "<< /Font << /F << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> "
      "/Properties << /Off 5 0 R /On 6 0 R >> >>";
  // The default configuration lists only object 5 under /OFF, which leaves object 6 on. Contents
  // refer to the layers by the names /Off and /On from the /Properties of their page.
  const std::string text =
      "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R "
      "/OCProperties << /OCGs [5 0 R 6 0 R] /D << /OFF [5 0 R] >> >> >> endobj\n"
      "{{object 2 0}} << /Type /Pages /Count 2 /Kids [3 0 R 7 0 R] >> endobj\n"
      "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources " + resources +
      " /Contents 4 0 R >> endobj\n"
      "{{object 4 0}} << /Length {{streamlen}} >>\nstream\n"
      "BT /F 10 Tf /OC /Off BDC (hidden) Tj EMC /OC /On BDC (shown) Tj EMC ET\nendstream\nendobj\n"
      "{{object 5 0}} << /Type /OCG /Name (off) >> endobj\n"
      "{{object 6 0}} << /Type /OCG /Name (on) >> endobj\n"
      "{{object 7 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources " + resources +
      " /Contents 8 0 R >> endobj\n"
      "{{object 8 0}} << /Length {{streamlen}} >>\nstream\n"
      "/OC /Off BDC 0 0 200 100 re f EMC /OC /On BDC 150 0 50 100 re f EMC\nendstream\nendobj\n"
      "{{xref}}\n{{trailer}}\n{{startxref}}\n";
  const auto fixture = testing::PdfFixture::from_template(text);
  auto source = Source::open(FileData::from_bytes(as_bytes(fixture.bytes)), "", Limits{}, false);
  EXPECT_TRUE(source.ok());
  return Document::from_source(std::move(source).value());
}

std::vector<std::string> probe_pieces(const DocPtr& doc, uint64_t page) {
  std::vector<std::string> pieces;
  EXPECT_TRUE(page_text_probe(doc, page, [&](std::string_view t) { pieces.emplace_back(t); }).ok());
  return pieces;
}

TEST(ScanPage, LayersHideTextAndPaint) {
  const DocPtr doc = layered_pages();
  // Both words lie in one text object; the hidden one is left out of the piece without splitting
  // it or adding an empty one.
  EXPECT_EQ(probe_pieces(doc, 0), (std::vector<std::string>{"shown"}));
  RenderOptions options;
  const Pixmap pm = Renderer(doc).render_page(1, options).value();
  ASSERT_EQ(pm.width, 200u);
  // A pixel is three bytes and the page is drawn at one pixel per unit. Column 50 lies only under
  // the hidden fill and stays white; column 175 lies within the visible one, 150 to 200, and is
  // black.
  EXPECT_EQ(pm.row(50)[3 * 50], 255) << "the fill under the layer that is off";
  EXPECT_EQ(pm.row(50)[3 * 175], 0) << "the fill under the layer that is on";
}

TEST(ScanPage, ThreadsShareOneRenderer) {
  // Scans and renders on eight threads read one renderer's layers and
  // caches at once (run under ThreadSanitizer too).
  const DocPtr doc = layered_pages();
  const Renderer renderer(doc);
  std::vector<std::thread> threads;
  std::vector<std::vector<std::string>> seen(8);
  // Each thread writes only its own element, so no lock is needed. Bytes are used because a vector
  // of bool packs its elements, and neighbouring writes would then race. The initial 0 differs
  // from the expected 255, so a thread that never got to paint is noticed.
  std::vector<uint8_t> painted(8, 0);
  for (size_t t = 0; t < seen.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 10; ++i) {
        Events events;
        // Inside the lambda a failed ASSERT ends only this thread's work; the comparison after the
        // join still runs for all eight.
        ASSERT_TRUE(renderer.scan_page(0, events).ok());
        seen[t] = events.seen;
        const Pixmap pm = renderer.render_page(1, RenderOptions{}).value();
        painted[t] = pm.row(50)[3 * 50];
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (size_t t = 0; t < seen.size(); ++t) {
    EXPECT_EQ(seen[t], (std::vector<std::string>{"s", "h", "o", "w", "n", "|"})) << t;
    EXPECT_EQ(painted[t], 255) << t;
  }
}

}  // namespace
}  // namespace kx
