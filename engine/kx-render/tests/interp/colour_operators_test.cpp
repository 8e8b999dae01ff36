/*
 * Runs short content streams through the interpreter and checks the colour state they leave:
 * components, space, pattern and the three stored bytes. Most tests take the same resource
 * objects, run a few operators and then read the fill or stroke state, while one reads the
 * recorded item instead. The last two tests count the parsed spaces held in the shared caches,
 * first for one interpreter and then for eight running at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "interp_fixture.h"

namespace kx {
namespace {

using interp_test::fill_of;
using interp_test::InterpRun;

// Resources with named colour spaces: a DeviceN of three colorants, a Lab
// space whose a range is 10..20, an Indexed space held by reference, a
// Pattern space over DeviceRGB and a pattern.
const char* kColourObjects =
    "{{object 3 0}} << /ColorSpace << /N3 [/DeviceN [/a /b /c] /DeviceRGB 6 0 R] "
    "/Lab [/Lab << /WhitePoint [0.95 1 1.09] /Range [10 20 -5 5] >>] /Ind 4 0 R /P [/Pattern /DeviceRGB] "
    "/Bad [/Nonsense] >> /Pattern << /Pat 5 0 R >> >> endobj\n"
    "{{object 4 0}} [/Indexed /DeviceRGB 1 <000000FF0000>] endobj\n"
    "{{object 5 0}} << /PatternType 2 >> endobj\n"
    "{{object 6 0}} << /FunctionType 2 /Domain [0 1] /C0 [0 0 0] /C1 [1 1 1] /N 1 >> endobj\n";

using Rgb8 = std::array<uint8_t, 3>;

// Copies into a vector so that EXPECT_EQ can compare and print the components, whatever container
// ColorState keeps them in.
std::vector<float> components(const ColorState& c) { return {c.components.begin(), c.components.end()}; }

TEST(ColourOperators, ComponentsAndBytes) {
  struct Case {
    const char* content;
    std::vector<float> comps;
    std::optional<std::array<uint8_t, 3>> rgb;  // none: as the space converts
    const char* why;
  };
  // 0.5 g gives 128 because 0.5 * 255 = 127.5 rounds up. The Lab row starts at a = 10, the value
  // nearest 0 in 10..20, while b stays 0, which lies in -5..5. The two failing cs rows set 0.5
  // first, so that a reset to the initial black would show.
  const Case cases[] = {
      {"0.5 g", {0.5f}, Rgb8{128, 128, 128}, "gray rounds half up"},
      {"0.1 0.2 1 0 1 rg", {1, 0, 1}, Rgb8{255, 0, 255}, "rg uses the last three"},
      {"1 0 rg", {0}, Rgb8{0, 0, 0}, "rg with two numbers does nothing"},
      {"/DeviceRGB cs 1 0 1 0.2 0.2 sc", {1, 0, 1}, Rgb8{255, 0, 255}, "sc uses the first three"},
      {"/DeviceRGB cs 1 1 sc", {1, 1}, Rgb8{255, 255, 0}, "sc with two numbers sets two"},
      {"/DeviceRGB cs 1 0 0 sc sc", {1, 0, 0}, Rgb8{255, 0, 0}, "sc without operands keeps the colour"},
      {"0 0 0 1 k", {0, 0, 0, 1}, std::nullopt, "cmyk black"},
      {"/N3 cs", {1, 1, 1}, Rgb8{255, 255, 255}, "DeviceN starts at 1 per colorant"},
      {"/Lab cs", {0, 10, 0}, std::nullopt, "Lab starts inside its ranges"},
      {"/Ind cs 1 sc", {1}, Rgb8{255, 0, 0}, "indexed by reference"},
      {"0.5 g /Missing cs", {0.5f}, Rgb8{128, 128, 128}, "a missing space changes nothing"},
      {"0.5 g /Bad cs", {0.5f}, Rgb8{128, 128, 128}, "a space that fails to parse changes nothing"},
      {"/CMYK cs", {0, 0, 0, 1}, std::nullopt, "abbreviated device names"},
  };
  for (const Case& c : cases) {
    // A new run for each row, so every row starts from the initial colour; the "1 0 rg" row
    // depends on that for its single 0.
    InterpRun r(kColourObjects);
    const ColorState& fill = r.run(c.content).state().fill;
    EXPECT_EQ(components(fill), c.comps) << c.why;
    // Rows without fixed bytes are checked for consistency instead: the stored bytes must equal a
    // new conversion of the stored components through the stored space.
    const Rgb8 converted = rgb_bytes(ColorSpace::to_rgb8(fill.space, fill.components));
    EXPECT_EQ(fill.rgb, c.rgb.value_or(converted)) << c.why;
  }
}

TEST(ColourOperators, StrokeOperatorsSetTheStrokeColour) {
  InterpRun r(kColourObjects);
  // Three stroke operators in a row, of which the last wins; the closing rg must change the fill
  // and leave the stroke green.
  const GraphicsState& s = r.run("1 0 0 RG 0.5 G /DeviceRGB CS 0 1 0 SC 0 0 1 rg").state();
  EXPECT_EQ(s.stroke.rgb, (std::array<uint8_t, 3>{0, 255, 0}));
  EXPECT_EQ(s.fill.rgb, (std::array<uint8_t, 3>{0, 0, 255}));
}

TEST(ColourOperators, PatternSpaces) {
  InterpRun r(kColourObjects);
  // The 0.5 g puts the bytes at 128 first, so the zeros read below show that selecting the pattern
  // space replaced them.
  r.run("0.5 g /Pattern cs /Pat scn");
  const ColorState& fill = r.interp->state().fill;
  ASSERT_TRUE(fill.pattern.has_value());
  EXPECT_EQ(fill.pattern->as_ref(), (ObjRef{5, 0}));
  EXPECT_TRUE(fill.components.empty());
  EXPECT_EQ(fill.rgb, (std::array<uint8_t, 3>{0, 0, 0}));  // the bytes stay
  // In a pattern space scn without a name drops the pattern, whereas sc without operands in
  // DeviceRGB keeps its colour.
  r.run("scn");
  EXPECT_FALSE(r.interp->state().fill.pattern.has_value());
  // /P has DeviceRGB beneath it, so the numbers before the name are a colour in that space and do
  // reach the bytes.
  r.run("/P cs 0 0 1 /Pat scn");
  EXPECT_EQ(r.interp->state().fill.rgb, (std::array<uint8_t, 3>{0, 0, 255}));
  EXPECT_TRUE(r.interp->state().fill.pattern.has_value());
  // A shading pattern without a shading paints nothing, silently.
  r.run("/P cs 0 0 1 /Pat scn 0 0 5 5 re f");
  EXPECT_TRUE(r.interp->items().empty());
  EXPECT_TRUE(r.caches->warnings().empty());
}

TEST(ColourOperators, IgnoredInsideUncolouredGlyphs) {
  InterpRun r(kColourObjects);
  // Only the 0.5 g stands before d1 and counts. Had the K been obeyed, the stroke space would be
  // DeviceCMYK and no longer DeviceGray.
  r.run("0.5 g d1 1 0 0 rg /DeviceRGB cs 1 sc 0 0 0 1 K");
  EXPECT_TRUE(r.interp->uncoloured());
  EXPECT_EQ(components(r.interp->state().fill), (std::vector<float>{0.5f}));
  EXPECT_EQ(r.interp->state().stroke.space->family(), ColorFamily::DeviceGray);
}

TEST(ColourOperators, FillsCarryTheColourAndAlpha) {
  InterpRun r("{{object 3 0}} << /ExtGState << /A << /ca 0.5 /BM /Multiply >> >> >> endobj\n");
  r.run("1 0 0 rg /A gs 0 0 10 10 re f");
  ASSERT_EQ(r.interp->items().size(), 1u);
  const FillRecord& fill = fill_of(r.interp->items()[0]);
  EXPECT_EQ(fill.paint.solid(), (SolidColour{255, 0, 0}));
  // 0.5 * 255 = 127.5, rounded up.
  EXPECT_EQ(fill.opacity, 128);
  EXPECT_EQ(fill.blend_mode, BlendMode::Multiply);
}

TEST(ColourSpaceCache, KeepsOnlyObjectsOfTheDocument) {
  InterpRun r(kColourObjects);
  std::string content;
  for (int i = 0; i < 100; ++i) content += "[/Indexed /DeviceRGB 0 <00FF00>] cs /Ind cs /Lab cs /DeviceRGB cs ";
  r.run(content);
  // The referenced space and the resource entry, parsed once each; inline
  // arrays in the content never enter the cache.
  EXPECT_EQ(r.caches->color_space_count(), 2u);
}

TEST(ColourSpaceCache, SharedByThreads) {
  InterpRun r(kColourObjects);
  const Object resources = r.resources();
  std::vector<std::thread> threads;
  // Sized before the threads start: each thread writes just its own element and the vector never
  // reallocates, so no lock is needed.
  std::vector<ColorSpacePtr> spaces(8);
  for (size_t t = 0; t < spaces.size(); ++t) {
    // t is captured by value because the loop changes it while earlier threads may still be
    // running.
    threads.emplace_back([&, t] {
      RenderInterpreter interp(r.doc, r.caches, Matrix::identity(), interp_test::kArea, 0);
      std::string content;
      for (int i = 0; i < 50; ++i) content += "/Ind cs 1 sc ";
      interp.run_content(ContentSource::from_memory(as_bytes(content)), resources);
      spaces[t] = interp.state().fill.space;
    });
  }
  // The joins must come before the reads below, and before the locals captured by reference go
  // away.
  for (auto& t : threads) t.join();
  for (const ColorSpacePtr& s : spaces) {
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->family(), ColorFamily::Indexed);
  }
  // 8 * 50 = 400 selections leave one entry, even when several threads ask for the space before it
  // is stored.
  EXPECT_EQ(r.caches->color_space_count(), 1u);
}

}  // namespace
}  // namespace kx
