/*
 * Attaches a sink to the interpreter and checks what it is told about characters, ends of text
 * objects and images. Recorder turns the callbacks into one list of strings, which fixes their
 * order, and keeps the reports themselves for checks of single fields. With a sink attached, fills
 * and clips leave no display items. Content tied to object 5 is hidden under kFiveOff: its
 * characters and images are not reported, but its text still moves the text position.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interp_fixture.h"
#include "layered_document.h"
#include "kx/render/font_name_style.h"

namespace kx {
namespace {
namespace content_sink_test {

using interp_test::kFiveOff;
using interp_test::LayeredRun;

// The lists run in step: chars[n] belongs to the nth "c:" event and images[n] to the nth "img"
// event. A test can therefore read the order from events and look up the details by index.
struct Recorder final : RenderContentSink {
  std::vector<std::string> events;
  std::vector<CharReport> chars;
  std::vector<ImageReport> images;
  void on_char(const CharReport& report) override {
    events.push_back("c:" + report.text);
    chars.push_back(report);
  }
  void on_text_end() override { events.push_back("end"); }
  void on_image(const ImageReport& report) override {
    // An inline image has no object of its own, so its report carries no ref.
    events.push_back(report.ref ? "img " + std::to_string(report.ref->num) : "img inline");
    images.push_back(report);
  }
};

// /F is a reference and /D a dictionary written in place, which decides whether a character report
// has a font_ref. The form takes object 3 as its own resources, so /F and /Im resolve inside it
// too.
const std::string kObjects =
    "{{object 3 0}} << /Font << /F 8 0 R /D << /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >> >> "
    "/XObject << /Im 9 0 R /Hid 10 0 R /Fm 11 0 R >> /Properties << /Off 5 0 R >> >> endobj\n"
    "{{object 8 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj\n"
    "{{object 9 0}} << /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
    "/BitsPerComponent 8 /Length 1 >>\nstream\nx\nendstream\nendobj\n"
    "{{object 10 0}} << /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
    "/BitsPerComponent 8 /OC 5 0 R /Length 1 >>\nstream\nx\nendstream\nendobj\n"
    "{{object 11 0}} << /Type /XObject /Subtype /Form /BBox [0 0 100 100] /Resources 3 0 R /Length {{streamlen}} >>\n"
    "stream\nBT /F 5 Tf (f) Tj ET /Im Do\nendstream\nendobj\n";

TEST(ContentSink, ReportsCharactersTextEndsAndImagesInOrderAndDrawsNothing) {
  // Declared before the run, which keeps a pointer to it, so that the sink is destroyed last.
  Recorder sink;
  LayeredRun run(kFiveOff, kObjects, &sink);
  run.run("BT /F 10 Tf (Hi) Tj ET q 20 0 0 10 30 40 cm /Im Do Q 0 0 10 10 re f 0 0 5 5 re W n "
          "BI /W 1 /H 1 /CS /G /BPC 8 ID x EI BT 3 Tr [(!) -200 (?)] TJ ET /Hid Do /Fm Do "
          "/OC /Off BDC BT (x) Tj ET /Im Do EMC");
  // The -200 inside TJ adds no event, and /Hid is missing because its /OC is object 5. "c:f",
  // "end" and the second "img 9" come from inside the form. The last "end" belongs to the hidden
  // block: its x and its image are left out, but its ET is still reported.
  EXPECT_EQ(sink.events, (std::vector<std::string>{"c:H", "c:i", "end", "img 9", "img inline", "c:!", "c:?", "end",
                                                   "c:f", "end", "img 9", "end"}));
  EXPECT_TRUE(run.interp->items().empty()) << "fills and clips record nothing";
  ASSERT_EQ(sink.images.size(), 3u);
  EXPECT_EQ(sink.images[0].ctm, (Matrix{20, 0, 0, 10, 30, 40}));
  // The unit square under the matrix: x runs from 30 to 30 + 20, y from 40 to 40 + 10.
  EXPECT_EQ(sink.images[0].box, (Rect{30, 40, 50, 50}));
  EXPECT_FALSE(sink.images[1].ref.has_value());
  // Counting H, i, ! and ?, index 3 is the question mark, shown after 3 Tr.
  EXPECT_EQ(sink.chars[3].render_mode, 3) << "invisible text is still reported";
}

TEST(ContentSink, CharacterReportFields) {
  Recorder sink;
  LayeredRun run(kFiveOff, kObjects, &sink);
  // Device space doubles user space; fill red, stroke blue.
  run.interp->state().ctm = Matrix{2, 0, 0, 2, 0, 0};
  // Reports are in device space, so each length doubles: the origin (20, 30) becomes (40, 60) and
  // size 10 becomes 20. The first two characters use /F in mode 0, the third uses /D in mode 1.
  run.run("1 0 0 rg 0 0 1 RG BT /F 10 Tf 1 0 0 1 20 30 Tm (AA) Tj 1 Tr /D 10 Tf (A) Tj ET");
  ASSERT_EQ(sink.chars.size(), 3u);
  const CharReport& a = sink.chars[0];
  EXPECT_EQ(a.text, "A");
  EXPECT_EQ(a.code, 65u);
  EXPECT_EQ(a.cid, 65u);
  ASSERT_TRUE(a.font_ref.has_value());
  EXPECT_EQ(a.font_ref->num, 8u);
  ASSERT_NE(a.font_name, nullptr);
  EXPECT_EQ(*a.font_name, "Helvetica");
  EXPECT_EQ(a.origin.x, 40);
  EXPECT_EQ(a.origin.y, 60);
  EXPECT_FLOAT_EQ(a.size, 20);
  EXPECT_NEAR(a.advance, 2 * 10 * 0.667f, 1e-3);  // Helvetica's A is 667 units wide
  EXPECT_EQ(a.matrix, (Matrix{20, 0, 0, 20, 40, 60}));
  EXPECT_FLOAT_EQ(a.box.x0, 40);
  EXPECT_NEAR(a.box.x1, 40 + 13.34f, 1e-3);
  // Only the sides of the baseline are checked: the box has to reach below and above y = 60.
  EXPECT_LT(a.box.y0, 60);
  EXPECT_GT(a.box.y1, 60);
  EXPECT_EQ(a.colour, (std::array<float, 3>{1, 0, 0})) << "mode 0 shows the fill colour";
  EXPECT_FALSE(a.vertical);
  EXPECT_FALSE(a.type3);
  EXPECT_EQ(a.style, 0u);
  EXPECT_NEAR(sink.chars[1].origin.x, 40 + 13.34f, 1e-3) << "the text matrix advances";

  const CharReport& bold = sink.chars[2];
  EXPECT_FALSE(bold.font_ref.has_value()) << "a direct font dictionary";
  EXPECT_EQ(bold.colour, (std::array<float, 3>{0, 0, 1})) << "mode 1 shows the stroke colour";
  // Masked with the bold bit, so other style bits may be set without failing the check.
  EXPECT_EQ(bold.style & kFontNameBold, kFontNameBold);
}

TEST(ContentSink, HiddenTextIsNotReportedButStillAdvances) {
  // Runs the same text with different marks around the first string and returns the x origins of
  // the characters reported. The strings are identical in both calls, so any difference comes from
  // the marks alone.
  const auto origins = [](std::string_view marks_open, std::string_view marks_close) {
    Recorder sink;
    LayeredRun run(kFiveOff, kObjects, &sink);
    run.run("BT /F 10 Tf " + std::string(marks_open) + " (AA) Tj " + std::string(marks_close) + " (A) Tj ET");
    std::vector<float> xs;
    for (const CharReport& c : sink.chars) xs.push_back(c.origin.x);
    return xs;
  };
  const std::vector<float> shown = origins("/Tag BMC", "EMC");
  const std::vector<float> hidden = origins("/OC /Off BDC", "EMC");
  ASSERT_EQ(shown.size(), 3u);
  ASSERT_EQ(hidden.size(), 1u);
  // Both are the third A. The hidden pair must advance by exactly what the shown pair does, so the
  // floats are compared without a tolerance.
  EXPECT_EQ(hidden[0], shown[2]);
}

TEST(ContentSink, UnicodeTextOfCodes) {
  const std::string objects =
      "{{object 3 0}} << /Font << /TU 8 0 R /Names 9 0 R /Bare 10 0 R /T3 11 0 R /CJK 12 0 R >> >> endobj\n"
      "{{object 8 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 15 0 R >> endobj\n"
      "{{object 9 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
      "/Encoding << /Differences [65 /uni263A 66 /f_i] >> >> endobj\n"
      "{{object 10 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
      "/Encoding << /Differences [65 /xyzzy 200 /xyzzy] >> >> endobj\n"
      "{{object 11 0}} << /Type /Font /Subtype /Type3 /FontBBox [0 0 1 1] /FontMatrix [1 0 0 1 0 0] "
      "/CharProcs << /B 16 0 R >> /Encoding << /Differences [65 /B 66 /xyzzy] >> /FirstChar 65 /LastChar 66 "
      "/Widths [1 1] >> endobj\n"
      "{{object 12 0}} << /Type /Font /Subtype /Type0 /BaseFont /Ryumin /Encoding /Identity-H "
      "/DescendantFonts [13 0 R] >> endobj\n"
      "{{object 13 0}} << /Type /Font /Subtype /CIDFontType0 /BaseFont /Ryumin "
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 2 >> /FontDescriptor 14 0 R >> endobj\n"
      "{{object 14 0}} << /Type /FontDescriptor /FontName /Ryumin /Flags 4 /FontBBox [0 0 1000 1000] "
      "/Ascent 880 /Descent -120 /ItalicAngle 0 /CapHeight 700 /StemV 80 >> endobj\n"
      "{{object 15 0}} << /Length {{streamlen}} >>\nstream\n/CIDInit /ProcSet findresource begin\n"
      "begincmap\n1 begincodespacerange <00> <FF> endcodespacerange\n"
      "2 beginbfchar <41> <005A> <42> <> endbfchar\nendcmap\nendstream\nendobj\n"
      "{{object 16 0}} << /Length {{streamlen}} >>\nstream\n1 0 0 0 1 1 d1\nendstream\nendobj\n";
  // Each row ends the search at a different source. In /Bare the name /xyzzy gives no text, so
  // code 65 falls back to the ASCII letter, while code 1 is not printable and ends at U+FFFD. The
  // Type 3 font has no such ASCII step: its code 66 also has the name /xyzzy but gives U+FFFD. In
  // /CJK, Identity-H turns 0022 into CID 34, which is A in Japan1.
  const struct {
    const char* content;
    const char* text;
    const char* why;
  } cases[] = {
      {"/TU 1 Tf (A)", "Z", "ToUnicode first"},
      {"/TU 1 Tf (B)", "B", "an empty ToUnicode text falls through to the encoding"},
      {"/Names 1 Tf (A)", "\xE2\x98\xBA", "the encoding's glyph name"},
      {"/Names 1 Tf (B)", "fi", "a ligature name"},
      {"/Bare 1 Tf (A)", "A", "printable ASCII as itself"},
      {"/Bare 1 Tf <01>", "\xEF\xBF\xBD", "nothing known: U+FFFD"},
      {"/T3 1 Tf (A)", "B", "a Type 3 glyph name"},
      {"/T3 1 Tf (B)", "\xEF\xBF\xBD", "a Type 3 name without text"},
      {"/CJK 1 Tf <0022>", "A", "a CID through its collection"},
  };
  for (const auto& c : cases) {
    Recorder sink;
    LayeredRun run("", objects, &sink);
    run.run(std::string("BT ") + c.content + " Tj ET");
    // One code makes one report, even if the code has two bytes, like <0022>, or the text has two
    // letters, like fi.
    ASSERT_EQ(sink.chars.size(), 1u) << c.why;
    EXPECT_EQ(sink.chars[0].text, c.text) << c.why;
    // The expected flag is read from the font name, so a Type 3 row must begin with "/T3" and
    // other rows must not.
    EXPECT_EQ(sink.chars[0].type3, std::string_view(c.content).starts_with("/T3")) << c.why;
  }
}

}  // namespace content_sink_test
}  // namespace
}  // namespace kx
