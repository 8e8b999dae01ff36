#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kx/render/renderer.h"
#include "page_fixture.h"

namespace kx {
namespace {

using page_test::page_document;
using page_test::PageText;

const std::string kFont = "<< /Font << /F << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>";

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
  EXPECT_EQ(events.seen, (std::vector<std::string>{"A", "b", "|", "img"}));
  // y points down from the top of the 100-unit page.
  EXPECT_EQ(events.chars[0].origin.x, 20);
  EXPECT_EQ(events.chars[0].origin.y, 70);
}

TEST(ScanPage, FailuresOfThePageAreReturned) {
  const DocPtr doc = page_document({PageText("BT /F 10 Tf (A) Tj ET", "0 0 200 100", kFont)});
  Events events;
  const Status missing = Renderer(doc).scan_page(1, events);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().kind(), ErrorKind::InvalidArgument);
  EXPECT_TRUE(events.seen.empty());
  std::vector<std::string> pieces;
  EXPECT_FALSE(page_text_probe(doc, 1, [&](std::string_view t) { pieces.emplace_back(t); }).ok());
  EXPECT_TRUE(pieces.empty());
}

TEST(ScanPage, SinkFailuresAreContained) {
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
    ASSERT_TRUE(page_text_probe(doc, 0, [&](std::string_view t) { pieces.emplace_back(t); }).ok()) << c.why;
    EXPECT_EQ(pieces, c.pieces) << c.why;
  }
}

}  // namespace
}  // namespace kx
