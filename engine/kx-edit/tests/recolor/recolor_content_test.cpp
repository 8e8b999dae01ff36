/*
 * Checks the conversion of page content to gray from both ends: content streams passed through
 * recolor_content and compared as exact output text, and the sample and number helpers called
 * directly. The content tests share a fixture holding a small document and its resources, so names
 * such as CS0 in a stream resolve through a real ColorSpace dictionary. Expected strings also pin
 * the layout of the output, one operator to a line, so a change in number formatting or spacing
 * fails here as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "kx/edit/recolor.h"
#include "kx/testing/object_document.h"

namespace kx {
namespace recolor_content_test {
namespace {

using namespace std::literals;

// Resources whose ColorSpace dictionary names DeviceRGB as CS0, through a
// reference as files often store it.
constexpr std::string_view kObjects =
    "{{object 3 0}} << /ColorSpace 4 0 R >> endobj\n"
    "{{object 4 0}} << /CS0 /DeviceRGB /Pat /Pattern /IdxRGB [/Indexed /DeviceRGB 1 <FF0000 0000FF>] >> endobj\n";

// Builds the document anew for each test. Within one test all calls to recolor share that document
// and its resources.
class RecolorContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc_ = testing::object_document(kObjects);
    ASSERT_TRUE(doc_);
    Result<Object> resources = doc_->object(3);
    ASSERT_TRUE(resources.ok());
    // Copied into the member because the Result holding the object ends with SetUp.
    resources_ = *resources->as_dict();
  }

  std::string recolor(std::string_view content) {
    // A new context for each call, so nothing one holds carries over from case to case.
    RecolorContext run(*doc_);
    Result<std::string> out = recolor_content(run, as_bytes(content), resources_);
    EXPECT_TRUE(out.ok()) << out.error().to_string();
    // A failed conversion gives an empty string instead of reading the missing value; the caller's
    // comparison then fails too and names the case.
    return out.ok() ? *out : std::string();
  }

  DocPtr doc_;
  Dict resources_;
};

// Both sides are string views so that inline image data with NUL bytes keeps its full length.
struct ContentCase {
  std::string_view in;
  std::string_view out;
  const char* why;
};

TEST_F(RecolorContentTest, ColourOperators) {
  // Two routes are covered: operators that set space and colour at once (rg becomes g), and a cs
  // followed by sc, where the operands must be read in the space last selected. For 0.2 0.4 0.6
  // the gray is 0.299 x 0.2 + 0.587 x 0.4 + 0.114 x 0.6 = 0.363. Index 1 of IdxRGB is the
  // palette's 0000FF, blue, hence 0.114.
  const ContentCase cases[] = {
      {"1 0 0 rg", "0.299 g\n", "rgb fill"},
      {"0.2 0.4 0.6 RG", "0.363 G\n", "rgb stroke"},
      {"1 1 1 rg", "1 g\n", "white is a whole number"},
      {"0 0 0 0 k", "1 g\n", "no ink is white"},
      {"0 0 0 0 K", "1 G\n", "cmyk stroke"},
      {"1 0 rg", "1 0 rg\n", "too few rgb operands stay"},
      {"0 0 0 k", "0 0 0 k\n", "too few cmyk operands stay"},
      {"0.5 g 0.25 G", "0.5 g\n0.25 G\n", "gray stays"},
      {"/CS0 cs .2 .4 .6 sc", "/DeviceGray cs\n0.363 sc\n", "named rgb space"},
      {"/CS0 CS 1 0 0 SCN", "/DeviceGray CS\n0.299 SCN\n", "named rgb space, stroke"},
      {"/DeviceRGB cs 0 0 1 scn", "/DeviceGray cs\n0.114 scn\n", "device space by name"},
      {"/IdxRGB cs 1 sc", "/DeviceGray cs\n0.114 sc\n", "indexed space converts through its palette"},
      {"/Pattern cs /P1 scn", "/Pattern cs\n/P1 scn\n", "pattern space untouched"},
      {"/Pat CS 0.5 /P1 SCN", "/Pat CS\n0.5 /P1 SCN\n", "named pattern space untouched"},
      {"1 0 rg 0.7 sc", "1 0 rg\n0.7 sc\n", "rg with unusable operands still selects gray"},
      {"/Missing cs 0.3 0.6 sc 2 sc", "/DeviceGray cs\n0.3 sc\n2 sc\n", "unset space: first operand unclamped"},
      {"cs 0.3 sc", "/DeviceGray cs\n0.3 sc\n", "cs without operand"},
      {"/Missing cs sc", "/DeviceGray cs\n0 sc\n", "unset space without numbers"},
      {"/Pattern cs /P1 scn 1 0 0 rg 0.5 scn", "/Pattern cs\n/P1 scn\n0.299 g\n0.5 scn\n",
       "rg ends the pattern side"},
      {"/Pattern CS 1 0 0 rg /P1 SCN", "/Pattern CS\n0.299 g\n/P1 SCN\n", "sides are separate"},
      {"/CS0 cs q /Pattern cs Q 1 0 0 sc", "/DeviceGray cs\nq\n/Pattern cs\nQ\n0.299 sc\n", "Q restores the space"},
      {"Q Q 0.4 sc", "Q\nQ\n0.4 sc\n", "Q on an empty stack"},
      {"0.123456 g /F1 12 Tf", "0.123456 g\n/F1 12 Tf\n", "other operators as they were"},
  };
  for (const ContentCase& c : cases) EXPECT_EQ(recolor(c.in), c.out) << c.why;
}

// The first 256 q save a state; later ones save none, so Q beyond the
// 257th level restores the deepest saved state, not the one it follows.
TEST_F(RecolorContentTest, SaveStackHoldsAtMost256States) {
  std::string in = "/CS0 cs ";
  // These fill the stack, each saved state having CS0 as its fill space.
  for (int i = 0; i < 256; ++i) in += "q ";
  in += "/Pattern cs ";
  // Now 300 q in all. Had the last one saved the pattern space, the following Q would bring it
  // back and 1 0 0 sc would stay unconverted.
  for (int i = 0; i < 44; ++i) in += "q ";
  in += "Q 1 0 0 sc ";
  // One state was already taken by the Q above: 255 of these pop the rest and 44 meet an empty
  // stack, leaving CS0 current for the final blue.
  for (int i = 0; i < 299; ++i) in += "Q ";
  in += "0 0 1 sc";

  const std::string out = recolor(in);
  EXPECT_NE(out.find("Q\n0.299 sc\n"), std::string::npos) << "the 300th q saved no pattern state";
  // The stack empties after 256 Q; the rest change nothing.
  EXPECT_EQ(out.substr(out.size() - 11), "Q\n0.114 sc\n");
}

TEST_F(RecolorContentTest, InlineImages) {
  // Red and blue samples become 77 (4D) and 29 (1D). The Decode [1 0 1 0 1 0] inverts them first,
  // to cyan and yellow, which give 178 (B2) and 226 (E2); the entry is dropped from the output, or
  // the samples would be inverted twice.
  const ContentCase cases[] = {
      {"BI /W 2 /H 1 /CS /RGB /BPC 8 ID \xFF\x00\x00\x00\x00\xFF EI"sv,
       "BI /W 2 /H 1 /CS /G /BPC 8 ID \x4D\x1D\nEI\n", "rgb samples to gray"},
      {"BI /W 2 /H 1 /CS /CS0 /BPC 8 /I true /D [1 0 1 0 1 0] ID \xFF\x00\x00\x00\x00\xFF EI"sv,
       "BI /W 2 /H 1 /CS /G /BPC 8 /I true ID \xB2\xE2\nEI\n", "named space, Decode applied, Interpolate kept"},
      {"BI /W 2 /H 1 /CS /RGB /BPC 8 /F /AHx ID FF0000 0000FF> EI"sv, "BI /W 2 /H 1 /CS /G /BPC 8 ID \x4D\x1D\nEI\n",
       "abbreviated filter decoded"},
      {"BI /W 2 /H 1 /CS /RGB /BPC 8 /F [/AHx] ID FF00000000FF> EI"sv, "BI /W 2 /H 1 /CS /G /BPC 8 ID \x4D\x1D\nEI\n",
       "filter array"},
      {"BI /W 8 /H 1 /IM true ID \x55 EI"sv, "BI /W 8 /H 1 /IM true ID \x55\nEI\n", "stencil mask unchanged"},
      // The named space gives no length, so the written image declares one.
      {"BI /W 2 /H 1 /CS /Unknown /BPC 8 ID \x01\x02 EI"sv, "BI /W 2 /H 1 /CS /Unknown /BPC 8 /L 2 ID \x01\x02\nEI\n",
       "undecodable image unchanged but for its length"},
  };
  for (const ContentCase& c : cases) {
    // The cases hold NUL bytes: their lengths come from the literals.
    EXPECT_EQ(recolor(c.in), c.out) << c.why;
  }
}

struct PixelCase {
  ColorKind kind;
  bool alpha;
  std::vector<uint8_t> pixel;
  uint8_t gray;
  const char* why;
};

TEST(GraySamples, PixelsLaidOverWhite) {
  // Colours are premultiplied, so the uncovered part of white is simply added: black at alpha 128
  // gives 0 + 127. White at alpha 0 would pass 255 and is capped.
  const PixelCase cases[] = {
      {ColorKind::rgb(), false, {255, 0, 0}, 77, "opaque red, three channels"},
      {ColorKind::rgb(), true, {255, 0, 0, 255}, 77, "opaque red, four channels"},
      {ColorKind::rgb(), true, {0, 0, 0, 0}, 255, "transparent"},
      {ColorKind::rgb(), true, {255, 255, 255, 0}, 255, "transparent, colour ignored and capped"},
      {ColorKind::rgb(), true, {0, 0, 0, 128}, 127, "half-covered black"},
      {ColorKind::rgb(), false, {255, 255, 255}, 255, "white"},
      {ColorKind::gray(), false, {64}, 64, "gray as it is"},
      {ColorKind::gray(), true, {0, 128}, 127, "gray with alpha"},
  };
  for (const PixelCase& c : cases) {
    Result<Pixmap> pixmap = Pixmap::create(1, 1, c.kind, c.alpha);
    ASSERT_TRUE(pixmap.ok()) << c.why;
    // Checked before the copy below, which would otherwise run past the pixel's bytes.
    ASSERT_EQ(pixmap->channels, c.pixel.size()) << c.why;
    std::copy(c.pixel.begin(), c.pixel.end(), pixmap->data.begin());
    EXPECT_EQ(gray_samples(*pixmap), std::vector<uint8_t>{c.gray}) << c.why;
  }
}

TEST(GraySamples, RowsArePackedWhateverTheStride) {
  Pixmap pixmap;
  pixmap.width = 2;
  pixmap.height = 2;
  pixmap.kind = ColorKind::rgb();
  pixmap.channels = 3;
  pixmap.stride = 8;  // two padding bytes a row
  // Red and blue, then white and black. A 9 in the result would mean that padding was read as
  // samples.
  pixmap.data = {255, 0, 0, 0, 0, 255, 9, 9, 255, 255, 255, 0, 0, 0, 9, 9};
  EXPECT_EQ(gray_samples(pixmap), (std::vector<uint8_t>{77, 29, 255, 0}));
}

TEST(GrayRules, GrayLevelAndRounding) {
  EXPECT_FLOAT_EQ(gray_level({1, 0, 0}), 0.299f);
  // Components outside 0 to 1 must still give a level within that range.
  EXPECT_EQ(gray_level({2, 2, 2}), 1.0f);
  EXPECT_EQ(gray_level({-1, 0, 0}), 0.0f);
  // Four decimals are kept. The comparison is exact against a double, so a result rounded as a
  // float would not match.
  EXPECT_EQ(round_gray(0.123456f), 0.1235);
  EXPECT_EQ(round_gray(0.36299998f), 0.363);
  EXPECT_EQ(round_gray(1.0f), 1.0);
}

}  // namespace
}  // namespace recolor_content_test
}  // namespace kx
