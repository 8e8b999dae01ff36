// Path painting beyond plain fills: the knockout group of B/B*, colours in
// CMYK terms inside CMYK-blending groups, the inks of the overprint
// simulation, and the clip of text at ET.
#include <gtest/gtest.h>

#include "interp_fixture.h"
#include "kx/render/canvas.h"

namespace kx {
namespace {
namespace path_painting_test {

using interp_test::fill_of;
using interp_test::InterpRun;
using interp_test::item_kinds;

const GroupRecord& group_of(const DisplayItem& item) { return *std::get<DisplayItem::BeginGroup>(item.value).group; }

const char* kStates =
    "{{object 3 0}} << /ExtGState << /CA5 << /CA 0.5 >> /Mul << /BM /Multiply >> /SM << /SMask << /G 5 0 R >> >> "
    "/OP << /op true /OPM 1 >> /OPM0 << /op true /OPM 0 >> >> "
    "/ColorSpace << /None [/Separation /None /DeviceGray 6 0 R] /P /Pattern >> "
    "/Pattern << /T 7 0 R >> >> endobj\n"
    "{{object 5 0}} << /Subtype /Form /BBox [0 0 100 100] /Length 14 >> stream\n0 0 50 50 re f\nendstream endobj\n"
    "{{object 6 0}} << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> endobj\n"
    "{{object 7 0}} << /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 1 1] /XStep 1 /YStep 1 /Length 0 >> "
    "stream\n\nendstream endobj\n";

TEST(FillAndStroke, KnockoutGroupOnlyWhereTheStrokeWouldShowTheFill) {
  const struct {
    const char* content;
    const char* kinds;
    const char* why;
  } cases[] = {
      {"10 10 50 50 re B", "FF", "opaque stroke, Normal: fill then stroke"},
      {"/CA5 gs 10 10 50 50 re B", "BFFN", "translucent stroke: knockout group"},
      {"/Mul gs 10 10 50 50 re b*", "BFFN", "blend mode: knockout group"},
      {"/CA5 gs 10 10 50 50 re f", "F", "a fill alone needs no group"},
      {"/CA5 gs /P cs /T scn 10 10 50 50 re B", "F", "pattern fill: no group (the pattern is skipped)"},
      {"/CA5 gs /None cs 1 sc 10 10 50 50 re B", "F", "fill of no ink: no group, nothing filled"},
      {"/CA5 gs 10 10 0 0 re 10 10 m 50 10 l B", "F", "an empty fill leaves the stroke alone"},
      {"/CA5 gs 0 0 0 0 re W n 10 10 50 50 re B", "E", "nothing inside the clip: no group"},
  };
  for (const auto& c : cases) {
    InterpRun r(kStates);
    r.run(c.content);
    EXPECT_EQ(item_kinds(r.interp->items()), c.kinds) << c.why;
  }
}

TEST(FillAndStroke, GroupCarriesBlendModeAndSoftMaskOnce) {
  InterpRun r(kStates);
  r.run("/SM gs /Mul gs /CA5 gs 1 0 0 rg 10 10 50 50 re B");
  const DisplayItems& items = r.interp->items();
  ASSERT_EQ(item_kinds(items), "BFFN");
  const GroupRecord& g = group_of(items[0]);
  EXPECT_TRUE(g.knockout);
  EXPECT_TRUE(g.needs_layer);
  EXPECT_TRUE(g.isolated);
  EXPECT_EQ(g.opacity, 255);
  EXPECT_EQ(g.blend_mode, BlendMode::Multiply);
  EXPECT_NE(g.soft_mask, nullptr);
  EXPECT_EQ(g.bounds, (IRect{9, 9, 61, 61}));  // the stroke reaches half a unit beyond the fill
  EXPECT_EQ(fill_of(items[1]).blend_mode, BlendMode::Normal);
  EXPECT_EQ(fill_of(items[1]).soft_mask, nullptr);
  EXPECT_EQ(fill_of(items[1]).opacity, 255);
  EXPECT_EQ(fill_of(items[2]).opacity, 128);
  EXPECT_EQ(r.interp->group_depth(), 0u);
  // The state is as before the B.
  EXPECT_EQ(r.interp->state().blend_mode, BlendMode::Multiply);
  EXPECT_NE(r.interp->state().soft_mask, nullptr);
}

TEST(FillAndStroke, StrokeKnocksOutTheFillInPixels) {
  // Red fill, blue stroke of width 20 at CA 0.5 on white: inside the stroke
  // the blue shows over white, not over the red.
  InterpRun r(kStates);
  r.run("/CA5 gs 1 0 0 rg 0 0 1 RG 20 w 20 20 60 60 re B");
  Canvas canvas = Canvas::create(0, 0, 100, 100, true, 0xFFFFFFFF);
  canvas.replay(r.interp->finish().items);
  const std::vector<uint8_t> px = std::move(canvas).into_pixels();
  const auto at = [&](int x, int y) { return std::array<int, 3>{px[(y * 100 + x) * 4], px[(y * 100 + x) * 4 + 1], px[(y * 100 + x) * 4 + 2]}; };
  EXPECT_EQ(at(25, 50), (std::array<int, 3>{127, 127, 255}));  // stroke over the fill
  EXPECT_EQ(at(15, 50), (std::array<int, 3>{127, 127, 255}));  // stroke outside the fill
  EXPECT_EQ(at(50, 50), (std::array<int, 3>{255, 0, 0}));      // fill alone
}

TEST(Overprint, SeparationsOfCmykFills) {
  const struct {
    const char* content;
    bool simulation;
    std::vector<std::pair<uint8_t, uint8_t>> tints;  // empty: no separations
    bool paints_all;
    const char* why;
  } cases[] = {
      {"/OP gs 0 0.5 0 0 k", true, {{1, 128}}, false, "op and OPM 1: zero inks are left out"},
      {"/OPM0 gs 0 0.5 0 0 k", true, {{0, 0}, {1, 128}, {2, 0}, {3, 0}}, false, "OPM 0 lists every ink"},
      {"0 0.5 0 0 k", true, {{0, 0}, {1, 128}, {2, 0}, {3, 0}}, true, "overprint off paints every ink"},
      {"/OP gs 0 0.5 0 0 k", false, {}, true, "no simulation: no separations"},
      {"/OP gs 0.5 g", true, {}, true, "gray has no inks of its own"},
  };
  for (const auto& c : cases) {
    InterpRun r(kStates);
    r.interp->set_overprint_simulation(c.simulation);
    r.run(std::string(c.content) + " 10 10 20 20 re f");
    ASSERT_EQ(item_kinds(r.interp->items()), "F") << c.why;
    const auto& seps = fill_of(r.interp->items()[0]).separations;
    if (c.tints.empty()) {
      EXPECT_EQ(seps, nullptr) << c.why;
      continue;
    }
    ASSERT_NE(seps, nullptr) << c.why;
    EXPECT_EQ(seps->tints, c.tints) << c.why;
    EXPECT_EQ(seps->paints_all, c.paints_all) << c.why;
  }
}

TEST(TextClip, EtClipsToTheOutlinesAndMasksShown) {
  InterpRun r;
  r.run("BT ET");
  EXPECT_EQ(item_kinds(r.interp->items()), "");  // no clipping mode: no clip

  // Outlines alone: a path clip.
  r.run("BT");
  Path outline;
  outline.add_rect(10, 10, 20, 20);
  r.interp->add_text_clip_outline(outline, Matrix::identity());
  r.run("ET");
  ASSERT_EQ(item_kinds(r.interp->items()), "C");
  EXPECT_TRUE(std::holds_alternative<PathShape>(interp_test::clip_of(r.interp->items()[0]).shape));

  // An outline and a glyph mask: one mask over their union.
  InterpRun m;
  m.interp->set_anti_alias(false);
  m.run("BT");
  Path half;
  half.add_rect(10.5f, 10, 5, 4);  // covers half of column 10
  m.interp->add_text_clip_outline(half, Matrix::identity());
  auto glyph = std::make_shared<CoverageMask>();
  glyph->width = 2;
  glyph->height = 2;
  glyph->bytes = {10, 200, 90, 255};
  m.interp->text_clip().masks.push_back(MaskShape{glyph, 30, 20});
  m.run("ET");
  ASSERT_EQ(item_kinds(m.interp->items()), "C");
  const DisplayItem::Clip& clip = interp_test::clip_of(m.interp->items()[0]);
  EXPECT_EQ(clip.bounds, (IRect{10, 10, 32, 22}));
  const auto& mask = std::get<MaskShape>(clip.shape);
  EXPECT_EQ(mask.x, 10);
  EXPECT_EQ(mask.y, 10);
  ASSERT_EQ(mask.mask->width, 22u);
  ASSERT_EQ(mask.mask->height, 12u);
  const auto byte = [&](int x, int y) { return mask.mask->bytes[(y - 10) * 22 + (x - 10)]; };
  EXPECT_EQ(byte(10, 10), 255);  // half covered, two-level
  EXPECT_EQ(byte(12, 12), 255);
  EXPECT_EQ(byte(16, 12), 0);
  EXPECT_EQ(byte(30, 20), 10);  // the glyph's bytes merged as they are
  EXPECT_EQ(byte(31, 21), 255);
  // BT starts afresh: an ET after it clips nothing more.
  m.run("BT ET");
  EXPECT_EQ(m.interp->items().size(), 1u);
}

TEST(TextClip, NothingShownClipsEverythingAway) {
  InterpRun r;
  r.run("BT");
  r.interp->start_text_clip();
  r.run("ET 0 0 10 10 re f");
  EXPECT_EQ(item_kinds(r.interp->items()), "E");
}

}  // namespace path_painting_test
}  // namespace
}  // namespace kx
