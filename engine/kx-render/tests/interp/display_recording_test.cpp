// Display items as the interpreter records them: shapes, the limits of one
// recording, the memory estimate and the flush of items to a sink.
#include <gtest/gtest.h>

#include <cmath>

#include "interp_fixture.h"
#include "kx/render/canvas.h"

namespace kx {
namespace {

using interp_test::fill_of;
using interp_test::InterpRun;
using interp_test::item_kinds;

// Looks for a part of a warning, so a caller can leave out figures it does not want to fix, as the
// paint budget test does.
bool has_warning(const Document& doc, std::string_view text) {
  for (const std::string& w : doc.warnings()) {
    if (w.find(text) != std::string::npos) return true;
  }
  return false;
}

Path rect_path(float x, float y, float w, float h) {
  Path p;
  p.add_rect(x, y, w, h);
  return p;
}

// Full coverage over 4 by 4 pixels. bytes holds width * height entries, so the 16 has to change
// along with the size, as do the bounds expected of glyph items.
std::shared_ptr<const CoverageMask> small_mask() {
  auto mask = std::make_shared<CoverageMask>();
  mask->width = mask->height = 4;
  mask->bytes.assign(16, 255);
  return mask;
}

TEST(DeviceShapeFromPath, RectanglesStayRectanglesOnlyUnderAxisAlignedMatrices) {
  // 0.5236 radians is 30 degrees, far from any axis.
  const float c = std::cos(0.5236f), s = std::sin(0.5236f);
  const auto scaled = device_shape_from_path(rect_path(1, 1, 10, 10), Matrix{2, 0, 0, -2, 0, 50}, FillRule::NonZero,
                                             Limits{});
  ASSERT_TRUE(scaled);
  const auto* rect = std::get_if<RectShape>(&*scaled);
  ASSERT_NE(rect, nullptr);
  // The matrix flips y: y = 1 goes to 50 - 2 = 48 and y = 11 to 50 - 22 = 28. The corners have to
  // be put back in order, so that y0 is the smaller.
  EXPECT_EQ((Rect{rect->x0, rect->y0, rect->x1, rect->y1}), (Rect{2, 28, 22, 48}));
  // A quarter turn swaps the axes and still gives a rectangle.
  EXPECT_TRUE(std::holds_alternative<RectShape>(
      *device_shape_from_path(rect_path(1, 1, 10, 10), Matrix{0, 1, -1, 0, 0, 0}, FillRule::NonZero, Limits{})));
  const auto rotated =
      device_shape_from_path(rect_path(1, 1, 10, 10), Matrix{c, s, -s, c, 0, 0}, FillRule::EvenOdd, Limits{});
  ASSERT_TRUE(rotated);
  ASSERT_TRUE(std::holds_alternative<PathShape>(*rotated));
  EXPECT_EQ(std::get<PathShape>(*rotated).rule, FillRule::EvenOdd);
  // A path that covers no area gives no shape at all, which callers must tell apart from an empty
  // rectangle.
  EXPECT_FALSE(device_shape_from_path(rect_path(1, 1, 0, 10), Matrix::identity(), FillRule::NonZero, Limits{}));
  EXPECT_FALSE(device_shape_from_path(Path{}, Matrix::identity(), FillRule::NonZero, Limits{}));
}

TEST(DeviceShapeFromPath, FourSidesWithALineBackToTheStartAreARectangle) {
  // Page-sized clips are often written as four lines and a fifth back to
  // the start: as a rectangle they need no coverage sweep in every band.
  const auto path = [](std::initializer_list<Point> points, bool close) {
    // The list needs at least one point, since the first is read without a check.
    Path p;
    p.move_to(points.begin()->x, points.begin()->y);
    for (auto it = points.begin() + 1; it != points.end(); ++it) p.line_to(it->x, it->y);
    if (close) p.close();
    return p;
  };
  // The third row covers the same area as the first, because (0, 5) lies on the left side, yet it
  // stays a path: the points must match the pattern, not just the area. The second row goes round
  // the other way and must give the same ordered corners.
  const struct {
    const char* name;
    Path path;
    bool rect;
  } cases[] = {
      {"fifth line back, closed", path({{0, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}}, true), true},
      {"fifth line back, open", path({{0, 0}, {0, 10}, {20, 10}, {20, 0}, {0, 0}}, false), true},
      {"fifth line elsewhere", path({{0, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 5}}, true), false},
      {"slanted side", path({{0, 0}, {20, 1}, {20, 10}, {0, 10}, {0, 0}}, true), false},
  };
  for (const auto& c : cases) {
    const auto shape = device_shape_from_path(c.path, Matrix::scale(2, 2), FillRule::EvenOdd, Limits{});
    ASSERT_TRUE(shape) << c.name;
    const auto* rect = std::get_if<RectShape>(&*shape);
    ASSERT_EQ(rect != nullptr, c.rect) << c.name;
    if (rect) {
      EXPECT_EQ((Rect{rect->x0, rect->y0, rect->x1, rect->y1}), (Rect{0, 0, 40, 20})) << c.name;
    }
  }
}

TEST(DisplayRecording, WhatFillsRecord) {
  struct Case {
    const char* content;
    const char* kinds;
    const char* why;
  };
  // In the kinds, C opens a clip, P closes one and F is a fill. A clip is recorded even if nothing
  // is drawn inside it, hence "CP" for the row whose fill falls outside.
  const Case cases[] = {
      {"10 10 0 10 re f", "", "a zero-width rectangle covers nothing"},
      {"/Half gs 0 0 10 10 re f", "F", "a half-transparent fill"},
      {"/Clear gs 0 0 10 10 re f", "", "alpha 0 records nothing, whatever the blend mode"},
      {"200 200 10 10 re f", "", "outside the page"},
      {"q 0 0 10 10 re W n 20 20 10 10 re f Q", "CP", "outside the clip"},
      {"0 0 10 10 re W n 5 5 m 50 5 l 5 50 l W n 0 0 10 10 re W n", "CCCPPP", "finish closes three clips"},
  };
  for (const Case& c : cases) {
    InterpRun r("{{object 3 0}} << /ExtGState << /Half << /ca 0.5 >> /Clear << /ca 0 /BM /Multiply >> >> >> "
                "endobj\n");
    r.run(c.content);
    // Read through finish, which closes the clips still open; the last row has no Q, so its three
    // P come from there.
    EXPECT_EQ(item_kinds(r.interp->finish().items), c.kinds) << c.why;
  }
}

TEST(DisplayRecording, GlyphMasksWithoutSoftMaskBecomeGlyphItems) {
  InterpRun r;
  RenderInterpreter& in = *r.interp;
  // The mask is placed by its top left corner: 4 by 4 at (10, 20) gives the bounds 10..14 and
  // 20..24. Opacity 0.5 is stored as 128.
  in.record_fill(MaskShape{small_mask(), 10, 20}, SolidColour{1, 2, 3}, 0.5f);
  ASSERT_EQ(item_kinds(in.items()), "G");
  EXPECT_EQ(in.memory_estimate(), 48u);
  const auto& glyph = std::get<DisplayItem::Glyph>(in.items()[0].value);
  EXPECT_EQ(glyph.bounds, (IRect{10, 20, 14, 24}));
  EXPECT_EQ(glyph.rgb, (std::array<uint8_t, 3>{1, 2, 3}));
  EXPECT_EQ(glyph.opacity, 128);

  // Under a soft mask the same fill is a Fill (the mask's cost counted).
  in.state().soft_mask = std::make_shared<SoftMask>();
  in.record_fill(MaskShape{small_mask(), 10, 20}, SolidColour{1, 2, 3}, 1.0f);
  EXPECT_EQ(item_kinds(in.items()), "GF");
  // The Fill adds 2 + 64 + 88 = 154 bytes for the same mask that cost 48 as a Glyph.
  EXPECT_EQ(in.memory_estimate(), 48u + 2 + 64 + 88);
  // A pending CMYK colour makes a Fill too, and is used up by it.
  in.state().soft_mask = nullptr;
  // What is pending applies to the next fill only, so it must be set again before each fill that
  // needs it.
  in.pending_paint().cmyk = std::array<uint8_t, 4>{0, 0, 0, 255};
  in.record_fill(MaskShape{small_mask(), 10, 20}, SolidColour{1, 2, 3}, 1.0f);
  EXPECT_EQ(item_kinds(in.items()), "GFF");
  EXPECT_EQ(fill_of(in.items()[2]).cmyk, (std::array<uint8_t, 4>{0, 0, 0, 255}));
  EXPECT_FALSE(in.pending_paint().cmyk);
}

TEST(DisplayRecording, MeshFillsArePairedWithTheirOwnClip) {
  InterpRun r;
  RenderInterpreter& in = *r.interp;
  MeshItem mesh;
  mesh.triangles.push_back({{0, 0, 10, 0, 0, 10}, {1, 0, 0, 0, 1, 0, 0, 0, 1}});
  in.record_mesh_fill(RectShape{0, 0, 10, 10}, mesh, 1.0f);
  // The shape becomes a clip around the mesh and is closed at once. The clip count is therefore
  // back at 0, and finish has nothing to add.
  EXPECT_EQ(item_kinds(in.items()), "CMP");
  EXPECT_EQ(in.state().clip_count, 0u);
  EXPECT_EQ(std::get<DisplayItem::Mesh>(in.items()[1].value).mesh->bounds, (IRect{0, 0, 10, 10}));
  EXPECT_EQ(item_kinds(in.finish().items), "CMP");
}

// Fills of the whole page until the paint budget stops the recording.
struct BudgetRun {
  // The order of the members matters: they are initialised from top to bottom, the caches need the
  // document and the interpreter needs both.
  DocPtr doc = testing::object_document("");
  std::shared_ptr<RenderCaches> caches = std::make_shared<RenderCaches>(*doc);
  RenderInterpreter in;
  // The last argument is a page index counted from 0, so 4 appears as "page 5" in the warnings.
  explicit BudgetRun(int32_t side) : in(doc, caches, Matrix::identity(), IRect{0, 0, side, side}, 4) {}
  size_t fills_until_stop(float side, bool stroke) {
    size_t n = 0;
    // The cap ends the loop if the budget never stops the recording; the count is then far from
    // what any case expects.
    while (!in.stopped() && n < 100000) {
      in.pending_paint().stroke = stroke;
      in.record_fill(RectShape{0, 0, side, side}, SolidColour{}, 1.0f);
      // Counts the items recorded, not the calls, so a fill refused by the budget is left out.
      n = in.items().size();
    }
    return n;
  }
};

TEST(DisplayRecording, PaintBudgetStopsThePage) {
  struct Case {
    int32_t side;
    bool stroke;
    size_t fills;
  };
  // 2^30 pixels for a page of 10^6; 512 times the page for one of 4 * 10^6;
  // a stroke counts an eighth of its bounds.
  const Case cases[] = {{1000, false, 1073}, {2000, false, 512}, {1000, true, 8589}};
  for (const Case& c : cases) {
    BudgetRun run(c.side);
    EXPECT_EQ(run.fills_until_stop(static_cast<float>(c.side), c.stroke), c.fills) << c.side << ' ' << c.stroke;
    EXPECT_TRUE(has_warning(*run.doc, "page 5: paint budget exhausted ("));
    EXPECT_TRUE(run.in.finish().cut_short);
  }
}

TEST(DisplayRecording, ItemLimitStopsThePageOnce) {
  // Small masks keep the paint budget out of the way: four million fills of 16 pixels make 64
  // million, well below 2^30.
  BudgetRun run(100);
  const auto mask = small_mask();
  // Glyph items share one mask: the cheapest items to hold.
  for (size_t i = 0; i < RenderInterpreter::kMaxItems + 5; ++i) {
    run.in.record_fill(MaskShape{mask, 0, 0}, SolidColour{}, 1.0f);
  }
  EXPECT_EQ(run.in.items().size(), RenderInterpreter::kMaxItems);
  EXPECT_TRUE(run.in.stopped());
  const std::string text = "page 5: display list limit reached (4000000 commands); the rest of the page is not drawn";
  const std::vector<std::string> warnings = run.doc->warnings();
  // The five fills past the limit must not repeat the warning, so the full text is counted and not
  // just searched for.
  EXPECT_EQ(std::count(warnings.begin(), warnings.end(), text), 1);
}

TEST(DisplayRecording, EdgesHeldAreBounded) {
  Limits limits;
  limits.count_limit = 100;  // at most 100 edges a path, and held at once
  InterpRun r("{{object 3 0}} << >> endobj\n");
  // The limits belong to the document, so the document is replaced and the interpreter built again
  // on it; the one made by InterpRun still works with the first document.
  r.doc = testing::object_document("{{object 3 0}} << >> endobj\n", limits);
  r.interp = std::make_unique<RenderInterpreter>(r.doc, r.caches, Matrix::identity(), interp_test::kArea, 0);
  // Each triangle holds 3 edges; the 34th brings them past 100.
  std::string content;
  for (int i = 0; i < 40; ++i) content += "10 10 m 60 12 l 12 60 l f ";
  r.run(content);
  EXPECT_EQ(r.interp->items().size(), 33u);
  // 33 triangles hold 99 edges. The 34th is counted before it is refused, so the total reads 102
  // although its item is missing.
  EXPECT_EQ(r.interp->held_edges(), 102u);
  EXPECT_TRUE(has_warning(*r.doc, "page 1: edge limit reached (102 edges held); the rest of the page is not drawn"));
  EXPECT_TRUE(r.interp->finish().cut_short);
}

TEST(DisplayRecording, ChargePaintCountsTwentyOperators) {
  Limits limits;
  limits.operator_limit = 100;
  InterpRun r;
  r.doc = testing::object_document("{{object 3 0}} << >> endobj\n", limits);
  r.interp = std::make_unique<RenderInterpreter>(r.doc, r.caches, Matrix::identity(), interp_test::kArea, 0);
  int charged = 0;
  while (r.interp->charge_paint()) ++charged;
  // Each charge adds 20. Five reach 100, which is still allowed; the sixth brings the count to 120
  // and returns false, so it is not in charged.
  EXPECT_EQ(charged, 5);
  EXPECT_EQ(r.interp->operator_count(), 120u);
  EXPECT_TRUE(has_warning(*r.doc, "page 1: operator budget exhausted (120 operators)"));
}

// Collects the batches handed to the flush sink.
struct FlushRun : InterpRun {
  std::vector<DisplayItems> batches;
  explicit FlushRun(uint64_t limit) {
    interp->set_flush_limit(limit);
    // The sink captures this, so a FlushRun must stay where it was built and not be copied or
    // moved.
    interp->set_flush_sink([this](DisplayItems items) { batches.push_back(std::move(items)); });
  }
};

TEST(DisplayFlush, OpenClipsStartTheNextBatch) {
  // Each triangle costs 3 edges * 16 + 64 + 88 = 200 bytes; its clip 112.
  FlushRun r(400);
  r.run("5 5 m 90 6 l 6 90 l W n 0 0 100 100 re W n 10 10 m 60 12 l 12 60 l f 10 10 m 60 12 l 12 60 l f "
        "10 10 m 60 12 l 12 60 l f");
  // The clip and one triangle make 112 + 200 = 312 bytes, under the limit of 400; the second
  // triangle makes 512, and the batch leaves before the third is recorded. The next batch starts
  // at 112 for the repeated clip and ends at 312, so it stays with the interpreter.
  ASSERT_EQ(r.batches.size(), 1u);
  EXPECT_EQ(item_kinds(r.batches[0]), "CCFF");
  // The path clip comes again, sharing its edges; the rectangle is free.
  EXPECT_EQ(item_kinds(r.interp->items()), "CCF");
  EXPECT_EQ(r.interp->memory_estimate(), 112u + 200);
  EXPECT_EQ(std::get<PathShape>(interp_test::clip_of(r.interp->items()[0]).shape).edges,
            std::get<PathShape>(interp_test::clip_of(r.batches[0][0]).shape).edges);
}

TEST(DisplayFlush, WaitsForGroupsAndNeedsASink) {
  FlushRun r(100);
  RenderInterpreter& in = *r.interp;
  in.record_begin_group(std::make_shared<GroupRecord>());
  r.run("10 10 m 60 12 l 12 60 l f 10 10 m 60 12 l 12 60 l f");
  // The two triangles alone cost 400 bytes, four times the limit, but no batch may end while a
  // group is open.
  EXPECT_TRUE(r.batches.empty());
  in.record_end_group();
  r.run("0 g");  // the next operator flushes
  ASSERT_EQ(r.batches.size(), 1u);
  EXPECT_EQ(item_kinds(r.batches[0]), "BFFN");
  // With no clip open, nothing is carried into the next batch and the estimate starts again from
  // 0.
  EXPECT_EQ(in.memory_estimate(), 0u);

  InterpRun no_sink;
  no_sink.interp->set_flush_limit(1);
  no_sink.run("10 10 m 60 12 l 12 60 l f 10 10 m 60 12 l 12 60 l f");
  // Without a sink the limit of 1 has no effect and the items stay in the list.
  EXPECT_EQ(item_kinds(no_sink.interp->items()), "FF");
}

TEST(DisplayFlush, BatchesDrawnInTurnMatchOneReplay) {
  // The half-transparent fill and the overlapping triangles make mistakes visible: an item drawn
  // twice, lost or left under a stale clip would change the pixels. The last triangle comes after
  // Q, so it must not be clipped.
  const char* content = "q 5 5 m 90 6 l 6 90 l W n 1 0 0 rg 10 10 m 60 12 l 12 60 l f /Half gs 0 0 1 rg "
                        "20 20 70 70 re f Q 0 1 0 rg 30 30 m 99 40 l 40 99 l f";
  const char* objects = "{{object 3 0}} << /ExtGState << /Half << /ca 0.5 >> >> >> endobj\n";
  InterpRun whole(objects);
  whole.run(content);
  Canvas one = Canvas::create(0, 0, 100, 100, true, 0xFFFFFFFF);
  one.replay(whole.interp->finish().items);

  Canvas batched = Canvas::create(0, 0, 100, 100, true, 0xFFFFFFFF);
  InterpRun flushed(objects);
  size_t batches = 0;
  // A limit of 1 byte cuts the content into as many batches as possible.
  flushed.interp->set_flush_limit(1);
  flushed.interp->set_flush_sink([&](DisplayItems items) {
    // Clips a batch leaves open are dropped before the next one.
    const size_t depth = batched.clip_depth();
    batched.replay(items);
    while (batched.clip_depth() > depth) batched.pop_clip();
    ++batches;
  });
  flushed.run(content);
  // The last triangle has no operator after it to trigger a flush, so the remaining items come
  // from finish and must be drawn too.
  batched.replay(flushed.interp->finish().items);
  // Makes sure the content really was split; with no flush at all the two pictures would match
  // trivially.
  EXPECT_GE(batches, 3u);
  EXPECT_EQ(std::move(batched).into_pixels(), std::move(one).into_pixels());
}

}  // namespace
}  // namespace kx
