// Rulings from strokes and thin rectangles, and the colour operators.
#include <gtest/gtest.h>

#include "interp_fixture.h"
#include "kx/testing/object_document.h"

namespace kx::text {
namespace {

using testing::kHelvetica;
using testing::run_text;

TEST(Rulings, StrokesAndThinRectangles) {
  struct Case {
    const char* content;
    std::vector<Rect> rulings;
  };
  // The first stroke spans y from 0 to 0.3; its middle is 0.15, and half the width of 2 on either
  // side gives -0.85 to 1.15, while the ends in x are not extended. A white stroke, a fill 5 units
  // high, a tiny square and a rectangle turned by 30 degrees give no ruling.
  const Case cases[] = {
      {"2 w 0 0 m 100 0.3 l S", {{0, -0.85f, 100, 1.15f}}},
      {"1 G 2 w 0 0 m 100 0.3 l S", {}},
      {"10 10 200 2 re f", {{10, 10, 210, 12}}},
      {"10 10 200 5 re f", {}},
      {"10 10 0.5 0.5 re f", {}},
      {"0.866 0.5 -0.5 0.866 0 0 cm 10 10 200 2 re f", {}},
      {"/OC /oc BDC 10 10 200 2 re f EMC", {{10, 10, 210, 12}}},
  };
  for (const Case& c : cases) {
    auto run = run_text("", c.content);
    const auto& got = run.interp->rulings();
    // Must stop the case on a mismatch, since the loop below indexes both lists by the same i.
    ASSERT_EQ(got.size(), c.rulings.size()) << c.content;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].x0, c.rulings[i].x0, 1e-4) << c.content;
      EXPECT_NEAR(got[i].y0, c.rulings[i].y0, 1e-4) << c.content;
      EXPECT_NEAR(got[i].x1, c.rulings[i].x1, 1e-4) << c.content;
      EXPECT_NEAR(got[i].y1, c.rulings[i].y1, 1e-4) << c.content;
    }
  }
}

// Reads the fill colour left when the content ends, so the content must not restore an earlier
// state after setting it.
uint32_t fill_after(std::string_view objects, std::string_view content) {
  auto run = run_text(objects, content);
  return run.interp->gstate().fill.rgb;
}

TEST(ColourOperators, PackedFillColours) {
  const std::string res =
      "{{object 3 0}} << /ColorSpace << /Ix 4 0 R /Spot [/Separation /S /DeviceGray 0] /P [/Pattern /DeviceRGB] >> >> endobj\n"
      "{{object 4 0}} [/Indexed /DeviceRGB 1 <FF000000FF00>] endobj\n";
  struct Case {
    const char* content;
    uint32_t rgb;
  };
  // A name among the operands counts as 0, and sc without operands keeps the colour. Index 5 is
  // clamped to the last entry, 1, and 0.4 falls to entry 0. Spot tint 0.25 gives grey 0.75, or
  // 0xBF. A pattern uses its numbers only when the space names an underlying one.
  const Case cases[] = {
      {"0.5 g", 0x808080}, {"1 0 0 rg", 0xFF0000}, {"0 1 1 0 k", 0xFF0000},
      {"1 /x 0 rg", 0xFF0000},
      {"/Nope cs", 0x000000}, {"/Nope cs 0.5 sc", 0x808080},
      {"/DeviceRGB cs 0 1 0 sc", 0x00FF00}, {"/DeviceRGB cs 0 1 0 sc sc", 0x00FF00},
      {"/Ix cs", 0xFF0000}, {"/Ix cs 1 sc", 0x00FF00}, {"/Ix cs 5 sc", 0x00FF00}, {"/Ix cs 0.4 sc", 0xFF0000},
      {"/Spot cs", 0x000000}, {"/Spot cs 0.25 scn", 0xBFBFBF},
      {"/P cs 1 0 0 /Pat scn", 0xFF0000}, {"/P cs /Pat scn", 0x000000}, {"/Pattern cs 1 0 0 /Pat scn", 0x000000},
  };
  for (const Case& c : cases) EXPECT_EQ(fill_after(res, c.content), c.rgb) << c.content;
}

// Both colours are set before any text, so only the render mode decides which one a glyph records:
// mode 1 takes the stroke colour, mode 0 the fill.
TEST(ColourOperators, StrokeColourForStrokedText) {
  auto run = run_text(std::string("{{object 3 0}} << /Font << /F1 10 0 R >> >> endobj\n") + kHelvetica,
                      "BT /F1 10 Tf 1 0 0 rg 0 0 1 RG 1 Tr (A) Tj 0 Tr (B) Tj ET");
  ASSERT_EQ(run.interp->glyph_details().size(), 2u);
  EXPECT_EQ(run.interp->glyph_details()[0].color, 0x0000FFu);
  EXPECT_EQ(run.interp->glyph_details()[1].color, 0xFF0000u);
  EXPECT_EQ(run.interp->glyphs()[0].render_mode, 1);
}

TEST(ColourOperators, DirectResourceSpacesAreParsedOnce) {
  // A direct DeviceN entry whose tint transform is a large sampled
  // function: selecting it 2,000 times must not decode it 2,000 times.
  std::string samples(1 << 20, '\x80');
  std::string objects =
      "{{object 3 0}} << /ColorSpace << /N [/DeviceN [/A] /DeviceGray 4 0 R] >> >> endobj\n" +
      kx::testing::hex_stream_object(4, samples, "/FunctionType 0 /Size [1048576] /BitsPerSample 8 /Domain [0 1] /Range [0 1]");
  std::string content;
  for (int i = 0; i < 2000; ++i) content += "/N cs 0.5 sc ";
  auto run = run_text(objects, content);
  // Only the colour is asserted; decoding at each selection would show as running time, with about
  // 2,000 MiB of samples to read.
  EXPECT_EQ(run.interp->gstate().fill.rgb, 0x808080u);
}

}  // namespace
}  // namespace kx::text
