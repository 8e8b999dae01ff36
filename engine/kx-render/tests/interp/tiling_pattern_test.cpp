// Tiling patterns: the cell geometry, tiles rendered once and cached, and
// cells replayed straight into the recording when a shape needs only a few.
#include <gtest/gtest.h>

#include "interp_fixture.h"
#include "kx/render/canvas.h"
#include "kx/render/tiling_pattern.h"

namespace kx {
namespace {
namespace tiling_pattern_test {

using interp_test::fill_of;
using interp_test::InterpRun;
using interp_test::item_kinds;

// Builds one tiling pattern stream for the fixture's object text. The entries go into the
// dictionary unchanged, so a caller can add a /Matrix or a /Filter there. With a filter, the
// content passed in must already be encoded, because /Length is counted from the bytes as given.
std::string pattern(uint32_t num, std::string_view entries, std::string_view content) {
  return "{{object " + std::to_string(num) + " 0}} << /PatternType 1 /TilingType 1 " + std::string(entries) +
         " /Length " + std::to_string(content.size()) + " >> stream\n" + std::string(content) + "\nendstream endobj\n";
}

// /T red lower-left quarter of a 10 x 10 cell; /U the same uncoloured (its
// own green ignored); /Self fills with itself; /Mul fills with Multiply;
// /Wide spills over its step; /Rot is /T rotated, /Quarter a quarter turn;
// /Far is /T with its cells 40 x 30 apart.
const std::string kObjects =
    "{{object 3 0}} << /Pattern << /T 4 0 R /U 5 0 R /Self 6 0 R /Mul 7 0 R /Wide 8 0 R /Rot 9 0 R "
    "/Quarter 10 0 R /Big 11 0 R /Tiny 12 0 R /Far 13 0 R /P20 20 0 R >> /ColorSpace << /P [/Pattern /DeviceRGB] >> "
    "/ExtGState << /None << /ca 0 >> /M << /BM /Multiply >> >> >> endobj\n" +
    pattern(4, "/PaintType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10", "1 0 0 rg 0 0 5 5 re f") +
    pattern(5, "/PaintType 2 /BBox [0 0 10 10] /XStep 10 /YStep 10", "0 1 0 rg 0 0 5 5 re f") +
    pattern(6, "/PaintType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10",
            "/Pattern cs /Self scn 0 0 10 10 re f 0 0 1 rg 2 2 3 3 re f") +
    pattern(7, "/PaintType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 /Resources 3 0 R", "/M gs 0 0 5 5 re f") +
    pattern(8, "/PaintType 1 /BBox [0 0 15 10] /XStep 10 /YStep 10", "0 0 1 rg 12 0 2 10 re f") +
    pattern(9, "/PaintType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 /Matrix [0.8 0.6 -0.6 0.8 0 0]",
            "1 0 0 rg 0 0 5 5 re f") +
    pattern(10, "/PaintType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 /Matrix [0 1 -1 0 0 0]",
            "1 0 0 rg 0 0 5 5 re f") +
    pattern(11, "/PaintType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 /Matrix [1000 0 0 1000 0 0]",
            "1 0 0 rg 0 0 5 5 re f") +
    pattern(12, "/PaintType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 /Matrix [0.03 0 0 0.03 0 0]",
            "1 0 0 rg 0 0 5 5 re f") +
    pattern(13, "/PaintType 1 /BBox [0 0 10 10] /XStep 40 /YStep 30", "1 0 0 rg 0 0 5 5 re f");

// Replays a recording over an opaque white page of 100 x 100 pixels. rgb_at relies on that width
// when it steps from row to row, so the two sizes must change together. Taking the pixels consumes
// the canvas, hence the move.
std::vector<uint8_t> draw(const DisplayItems& items) {
  Canvas canvas = Canvas::create(0, 0, 100, 100, true, 0xFFFFFFFF);
  canvas.replay(items);
  return std::move(canvas).into_pixels();
}

// Pixels are four bytes each in rows of 100, so (12, 12) starts at byte 4 * 1212 = 4848. The
// fourth byte is dropped, and x and y must lie in 0..99.
std::array<uint8_t, 3> rgb_at(const std::vector<uint8_t>& p, int x, int y) {
  const uint8_t* q = p.data() + 4 * (y * 100 + x);
  return {q[0], q[1], q[2]};
}

constexpr std::array<uint8_t, 3> kRed{255, 0, 0}, kWhite{255, 255, 255}, kBlue{0, 0, 255};

// A step of 0 or one that is not a number takes the box's width or height, and a negative step
// counts by its size. A box without width, or with three numbers, gives no geometry at all.
TEST(TilingGeometry, StepsFallBackOnTheBBox) {
  struct Case {
    const char* entries;
    std::optional<std::array<float, 2>> steps;
  } cases[] = {
      {"/BBox [0 0 12 8] /XStep 0 /YStep 5", std::array<float, 2>{12, 5}},
      {"/BBox [12 8 0 0] /XStep -20 /YStep (x)", std::array<float, 2>{20, 8}},
      {"/BBox [0 0 0 10] /XStep 0 /YStep 5", std::nullopt},
      {"/BBox [0 0 10] /XStep 1 /YStep 1", std::nullopt},
  };
  for (const Case& c : cases) {
    DocPtr doc = testing::object_document("{{object 3 0}} << " + std::string(c.entries) + " >> endobj\n");
    const Result<Object> dict = doc->resolve(Object::from_ref(3, 0));
    const std::optional<TilingGeometry> g = TilingGeometry::parse(*doc, *dict->dict_like());
    // This has to stop the test on a mismatch: the branch below dereferences c.steps whenever g
    // holds a value.
    ASSERT_EQ(g.has_value(), c.steps.has_value()) << c.entries;
    if (g) {
      EXPECT_EQ(g->x_step, (*c.steps)[0]) << c.entries;
      EXPECT_EQ(g->y_step, (*c.steps)[1]) << c.entries;
      // The second case lists its corners as [12 8 0 0], so x0 is 0 only if parsing puts the
      // corners in order.
      EXPECT_EQ(g->bbox.x0, 0);
    }
  }
}

TEST(TilingReplay, FewCellsAreReplayedManyUseTheTile) {
  // A 15 x 15 shape over 10-unit steps touches 2 x 2 cells. The recording is therefore the shape's
  // clip, a group, four runs of CFP (one for each cell, under its own clip), then the end of the
  // group and the pop of the shape's clip.
  InterpRun r(kObjects);
  r.run("/Pattern cs /T scn 0 0 15 15 re f");
  EXPECT_EQ(item_kinds(r.interp->items()), "CBCFPCFPCFPCFPNP");
  const GroupRecord& group = *std::get<DisplayItem::BeginGroup>(r.interp->items()[1].value).group;
  // The cell paints with the normal blend mode, so the group can go straight onto the page. The
  // /Mul test below is the opposite case.
  EXPECT_FALSE(group.needs_layer);
  const std::vector<uint8_t> p = draw(r.interp->finish().items);
  EXPECT_EQ(rgb_at(p, 2, 2), kRed);
  EXPECT_EQ(rgb_at(p, 12, 12), kRed);
  EXPECT_EQ(rgb_at(p, 7, 2), kWhite);
  EXPECT_EQ(rgb_at(p, 17, 2), kWhite);  // outside the shape

  InterpRun big(kObjects);
  // The whole page needs 10 x 10 = 100 cells, so the shape becomes a single fill that repeats a
  // tile.
  big.run("/Pattern cs /T scn 0 0 100 100 re f");
  ASSERT_EQ(item_kinds(big.interp->items()), "F");
  const PatternPaint* paint = fill_of(big.interp->items()[0]).paint.pattern();
  ASSERT_NE(paint, nullptr);
  EXPECT_EQ(paint->tile->width, 10u);
  EXPECT_FALSE(paint->smooth);
  const std::vector<uint8_t> q = draw(big.interp->finish().items);
  // 92 and 82 are both 2 units into their cells, inside the red 5 x 5 square; 97 is 7 units in,
  // past it.
  EXPECT_EQ(rgb_at(q, 92, 82), kRed);
  EXPECT_EQ(rgb_at(q, 97, 82), kWhite);
}

TEST(TilingReplay, ChoiceIgnoresHowTheCellIsStored) {
  // Nine small cells: replayed whether the cell's content is stored plain or
  // filtered, so a file saved with other compression draws the same.
  const std::string content = "1 0 0 rg 0 0 5 5 re f";
  std::string hex;
  for (const char c : content) {
    constexpr char kDigits[] = "0123456789abcdef";
    // The cast keeps the index in 0..15 even where char is signed. The character '1' (0x31)
    // becomes "31".
    hex += kDigits[static_cast<uint8_t>(c) >> 4];
    hex += kDigits[static_cast<uint8_t>(c) & 15];
  }
  // The '>' marks the end of ASCIIHex data.
  hex += '>';
  const std::string entries = "/PaintType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10";
  // kObjects names /P20 as object 20 but does not define it; each variant supplies its own.
  const std::string plain = kObjects + pattern(20, entries, content);
  const std::string filtered = kObjects + pattern(20, entries + " /Filter /ASCIIHexDecode", hex);
  std::vector<std::string> kinds;
  for (const std::string& objects : {plain, filtered}) {
    InterpRun r(objects);
    r.run("/Pattern cs /P20 scn 0 0 30 30 re f");
    kinds.push_back(item_kinds(r.interp->items()));
    EXPECT_EQ(rgb_at(draw(r.interp->finish().items), 22, 22), kRed);
  }
  // Comparing the two strings alone would also pass if both took the tile, so this first pins down
  // that the cells were replayed.
  EXPECT_EQ(kinds[0].substr(0, 2), "CB");
  EXPECT_EQ(kinds[0], kinds[1]);
}

// The count of replays carries over from one run to the next on the same interpreter. The
// invisible fill is the first and the three visible ones bring it to four, so the last fill has to
// use the tile.
TEST(TilingReplay, FourReplaysARecordingThenTheTile) {
  InterpRun r(kObjects);
  r.run("/Pattern cs /T scn 200 200 5 5 re f");  // off the page: no replay counted
  EXPECT_TRUE(r.interp->items().empty());
  r.run("/Pattern cs /T scn q /None gs 0 0 5 5 re f Q");  // alpha 0: counted, nothing drawn
  EXPECT_TRUE(r.interp->items().empty());
  for (int k = 0; k < 3; ++k) r.run("/Pattern cs /T scn 0 0 5 5 re f");
  EXPECT_EQ(item_kinds(r.interp->items()), "CBCFPNPCBCFPNPCBCFPNP");
  r.run("/Pattern cs /T scn 0 0 5 5 re f");
  // Each one-cell replay records seven items, CBCFPNP, so the three of them fill positions 0 to 20
  // and the last fill starts at 21.
  EXPECT_EQ(item_kinds(r.interp->items()).substr(21), "F");
}

// The cell's content blends with Multiply, so its group has to be composited as a layer of its
// own. Object 7 carries /Resources so that /M resolves inside the cell.
TEST(TilingReplay, MultiplyInsideTheCellNeedsALayer) {
  InterpRun r(kObjects);
  r.run("/Pattern cs /Mul scn 0 0 5 5 re f");
  ASSERT_EQ(item_kinds(r.interp->items()), "CBCFPNP");
  EXPECT_TRUE(std::get<DisplayItem::BeginGroup>(r.interp->items()[1].value).group->needs_layer);
}

TEST(TilingPattern, UncolouredCellsTakeTheGivenColour) {
  for (const char* shape : {"0 0 15 15 re f", "0 0 100 100 re f"}) {  // replayed, then tiled
    InterpRun r(kObjects);
    // /P is a Pattern space over DeviceRGB, so 0 0 1 is the colour handed to the cell. If the
    // cell's own rg took effect, the squares would come out green.
    r.run(std::string("/P cs 0 0 1 /U scn ") + shape);
    const std::vector<uint8_t> p = draw(r.interp->finish().items);
    EXPECT_EQ(rgb_at(p, 2, 2), kBlue) << shape;
    EXPECT_EQ(rgb_at(p, 12, 12), kBlue) << shape;
    EXPECT_EQ(rgb_at(p, 7, 7), kWhite) << shape;
  }
}

// The cell first fills itself with its own pattern, then paints a blue square over 2..5. The inner
// fill is refused, which leaves (7, 7) white, while the rest of the cell still draws. Comparing
// the full list also proves that the warning comes only once, on both the replay and the tile
// road.
TEST(TilingPattern, SelfReferenceIsDrawnOnceAndWarned) {
  for (const char* shape : {"0 0 10 10 re f", "0 0 100 100 re f"}) {
    InterpRun r(kObjects);
    r.run(std::string("/Pattern cs /Self scn ") + shape);
    const std::vector<uint8_t> p = draw(r.interp->finish().items);
    EXPECT_EQ(rgb_at(p, 3, 3), kBlue) << shape;
    EXPECT_EQ(rgb_at(p, 7, 7), kWhite) << shape;
    EXPECT_EQ(r.caches->warnings(),
              (std::vector<std::string>{"recursive pattern Ref(ObjRef { num: 6, gen: 0 }) ignored"}))
        << shape;
  }
}

TEST(TilingPattern, CellsSpillingOverTheStepWrapIntoTheTile) {
  InterpRun r(kObjects);
  // The tile is one step wide, 10 units, but the box is 15. Paint at 12..14 would be lost if it
  // were cut at the tile's edge instead of wrapped.
  r.run("/Pattern cs /Wide scn 0 0 100 100 re f");
  const std::vector<uint8_t> p = draw(r.interp->finish().items);
  EXPECT_EQ(rgb_at(p, 43, 5), kBlue);  // 12..14 of the cell before lands on 2..4
  EXPECT_EQ(rgb_at(p, 47, 5), kWhite);
}

TEST(TilingPattern, CellsFarApartKeepOnlyTheirBBoxCorner) {
  InterpRun r(kObjects);
  // Four invisible fills use up the replays: the fifth takes the tile.
  r.run("/Pattern cs /Far scn q /None gs 0 0 1 1 re f 0 0 1 1 re f 0 0 1 1 re f 0 0 1 1 re f Q");
  // The graphics state lasts between runs: /Far is still the fill pattern, and Q has already
  // undone the zero alpha.
  r.run("0 0 100 100 re f");
  ASSERT_EQ(item_kinds(r.interp->items()), "F");
  const PatternTile& tile = *fill_of(r.interp->items()[0]).paint.pattern()->tile;
  // The tile spans a full step of 40 x 30, but only the corner holding the 10 x 10 box is stored,
  // with one pixel to spare. Points beyond the corner, such as (12, 2), must read as unpainted.
  EXPECT_EQ(tile.width, 40u);
  EXPECT_EQ(tile.height, 30u);
  EXPECT_EQ(tile.stored_width, 11u);
  EXPECT_EQ(tile.stored_height, 11u);
  const std::vector<uint8_t> p = draw(r.interp->finish().items);
  // Each point is 2 units into its cell: 82 = 2 * 40 + 2 and 62 = 2 * 30 + 2.
  for (const auto& [x, y] : {std::pair{2, 2}, {42, 2}, {82, 62}}) EXPECT_EQ(rgb_at(p, x, y), kRed) << x << "," << y;
  for (const auto& [x, y] : {std::pair{7, 2}, {12, 2}, {2, 12}, {47, 32}, {99, 99}}) {
    EXPECT_EQ(rgb_at(p, x, y), kWhite) << x << "," << y;
  }
}

TEST(TilingPattern, TileSizeSamplingAndCache) {
  // Big would need 10 * 1000 = 10000 pixels and is held at 2048; Tiny would need 0.3 and gets 1. A
  // quarter turn keeps the pixel grid aligned, so only Rot samples smoothly.
  const struct {
    const char* name;
    uint32_t width;
    bool smooth;
  // Rot scales by hypot(0.8f, 0.6f), a hair above 1: its 10-unit step takes 11 pixels.
  } cases[] = {{"Rot", 11, true}, {"Quarter", 10, false}, {"Big", 2048, false}, {"Tiny", 1, false}};
  for (const auto& c : cases) {
    InterpRun r(kObjects);
    // Four invisible fills use up the replays: the fifth takes the tile.
    r.run(std::string("/Pattern cs /") + c.name + " scn q /None gs 0 0 1 1 re f 0 0 1 1 re f 0 0 1 1 re f 0 0 1 1 re f Q");
    r.run("0 0 100 100 re f");
    ASSERT_EQ(item_kinds(r.interp->items()), "F") << c.name;
    const PatternPaint* paint = fill_of(r.interp->items()[0]).paint.pattern();
    ASSERT_NE(paint, nullptr) << c.name;
    EXPECT_EQ(paint->tile->width, c.width) << c.name;
    EXPECT_EQ(paint->smooth, c.smooth) << c.name;
  }

  // Two recordings of one document at one zoom share the tile; another zoom
  // or another uncoloured colour renders a new one.
  InterpRun first(kObjects);
  first.run("/Pattern cs /T scn 0 0 100 100 re f");
  // The second interpreter is given the same document and caches, which is what lets it find the
  // first one's tile.
  RenderInterpreter second(first.doc, first.caches, Matrix::identity(), interp_test::kArea, 1);
  second.run_content(ContentSource::from_memory(as_bytes(std::string_view("/Pattern cs /T scn 0 0 100 100 re f"))),
                     first.resources());
  EXPECT_EQ(first.caches->pattern_tile_count(), 1u);
  // This compares the tile pointers, so a second tile with equal pixels would fail.
  EXPECT_EQ(fill_of(first.interp->items()[0]).paint.pattern()->tile,
            fill_of(second.items()[0]).paint.pattern()->tile);
  first.run("q 2 0 0 2 0 0 cm /Pattern cs /T scn 0 0 100 100 re f Q");
  EXPECT_EQ(first.caches->pattern_tile_count(), 1u);  // the base matrix, not the CTM, scales patterns
  first.run("/P cs 0 0 1 /U scn 0 0 100 100 re f /P cs 1 0 0 /U scn 0 0 100 100 re f");
  // One tile for /T and one for each of the two colours of /U.
  EXPECT_EQ(first.caches->pattern_tile_count(), 3u);

  // The 65th tile empties the cache first.
  InterpRun many(kObjects);
  // Scales of 1.01 to 1.65 give 65 different base matrices, each needing its own tile. After 64
  // are held, the next clears them all and is left alone, so the count is 1 and not 65.
  for (int k = 1; k <= 65; ++k) {
    RenderInterpreter zoomed(many.doc, many.caches, Matrix::scale(1 + k / 100.0f, 1), interp_test::kArea, 0);
    zoomed.run_content(ContentSource::from_memory(as_bytes(std::string_view("/Pattern cs /T scn 0 0 100 100 re f"))),
                       many.resources());
  }
  EXPECT_EQ(many.caches->pattern_tile_count(), 1u);
}

}  // namespace tiling_pattern_test
}  // namespace
}  // namespace kx
