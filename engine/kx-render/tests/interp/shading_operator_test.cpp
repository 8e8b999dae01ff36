// sh and shading patterns: what they record, and the pixels they give.
#include <gtest/gtest.h>

#include "interp_fixture.h"
#include "kx/render/canvas.h"

namespace kx {
namespace {
namespace shading_operator_test {

using interp_test::clip_of;
using interp_test::fill_of;
using interp_test::InterpRun;
using interp_test::item_kinds;

// Shadings: /Ax black to white along x over 0..100, /Bx the same with a
// BBox and a red background, /Rd a radial one, /Bad one without a
// function, /Mesh a one-triangle free-form mesh; patterns /SP (the axial
// one with a background) and /MP (the mesh).
const std::string kObjects =
    "{{object 3 0}} << /Shading << /Ax 4 0 R /Bx 5 0 R /Bad 6 0 R /Mesh 7 0 R /Rd 8 0 R >> "
    "/Pattern << /SP 9 0 R /MP 10 0 R >> /ExtGState << /Half << /ca 0.5 >> /None << /ca 0 >> >> >> endobj\n"
    "{{object 4 0}} << /ShadingType 2 /ColorSpace /DeviceGray /Coords [20 0 80 0] /Function 11 0 R >> endobj\n"
    "{{object 5 0}} << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /BBox [0 0 30 20] "
    "/Background [1 0 0] /Function 11 0 R >> endobj\n"
    "{{object 6 0}} << /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 100 0] >> endobj\n"
    "{{object 11 0}} << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> endobj\n" +
    testing::hex_stream_object(7, std::string("\x00\x00\x00\x00\x00\x64\x00\xff\x00\x00\x64\xff", 12),
                               "/ShadingType 4 /ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 "
                               "/Decode [0 255 0 255 0 1]") +
    "{{object 8 0}} << /ShadingType 3 /ColorSpace /DeviceGray /Coords [50 50 10 50 50 40] /Function 11 0 R "
    "/Extend [false true] >> endobj\n"
    "{{object 9 0}} << /PatternType 2 /Shading 5 0 R /Matrix [1 0 0 1 10 0] >> endobj\n"
    "{{object 10 0}} << /PatternType 2 /Shading 7 0 R >> endobj\n";

std::vector<uint8_t> draw(const DisplayItems& items) {
  Canvas canvas = Canvas::create(0, 0, 100, 100, true, 0xFFFFFFFF);
  canvas.replay(items);
  return std::move(canvas).into_pixels();
}

const uint8_t* px(const std::vector<uint8_t>& p, int x, int y) { return p.data() + 4 * (y * 100 + x); }

TEST(ShadingOperator, RecordsAFillOverTheClip) {
  InterpRun r(kObjects);
  r.run("/Missing sh /Bad sh /Bad sh");
  EXPECT_TRUE(r.interp->items().empty());
  // The failure is remembered: a second document-wide lookup finds it.
  const auto bad = r.caches->find_shading(*RenderCaches::object_key(Object::from_ref(6, 0)));
  ASSERT_TRUE(bad.has_value());
  EXPECT_EQ(*bad, nullptr);

  r.run("q 10 10 50 40 re W n /Ax sh Q");
  ASSERT_EQ(item_kinds(r.interp->items()), "CFP");
  const FillRecord& fill = fill_of(r.interp->items()[1]);
  EXPECT_EQ(fill.bounds, (IRect{10, 10, 60, 50}));
  EXPECT_NE(fill.paint.shading(), nullptr);
  EXPECT_EQ(fill.opacity, 255);
}

TEST(ShadingOperator, BBoxBackgroundAndAlpha) {
  InterpRun r(kObjects);
  r.run("q 2 0 0 2 0 0 cm /Bx sh Q");
  ASSERT_EQ(item_kinds(r.interp->items()), "F");
  const FillRecord& fill = fill_of(r.interp->items()[0]);
  EXPECT_EQ(fill.bounds, (IRect{0, 0, 60, 40}));
  EXPECT_FALSE(fill.paint.shading()->background);  // sh never paints the background

  InterpRun half(kObjects);
  half.run("/Half gs /Ax sh /None gs /Ax sh");
  ASSERT_EQ(item_kinds(half.interp->items()), "F");
  EXPECT_EQ(fill_of(half.interp->items()[0]).opacity, 128);
}

TEST(ShadingOperator, AxialPixelsStopAtTheAxisWithoutExtend) {
  InterpRun r(kObjects);
  r.run("/Ax sh");
  const std::vector<uint8_t> p = draw(r.interp->finish().items);
  EXPECT_EQ(px(p, 10, 50)[0], 255);  // before the axis: the white page
  EXPECT_EQ(px(p, 90, 50)[0], 255);  // after it too
  EXPECT_EQ(px(p, 20, 50)[0], 2);    // t = 0.5 / 60 at the first pixel centre
  EXPECT_NEAR(px(p, 50, 50)[0], 130, 1);
  EXPECT_EQ(px(p, 50, 50)[0], px(p, 50, 5)[0]);
}

TEST(ShadingOperator, RadialExtendsOutwardOnly) {
  InterpRun r(kObjects);
  r.run("/Rd sh");
  const std::vector<uint8_t> p = draw(r.interp->finish().items);
  EXPECT_EQ(px(p, 50, 50)[0], 255);  // inside r0: untouched white
  EXPECT_NEAR(px(p, 75, 50)[0], 128, 6);
  EXPECT_EQ(px(p, 95, 50)[0], 255);  // extended beyond r1 with the end colour
  EXPECT_EQ(px(p, 1, 1)[1], 255);
}

TEST(ShadingOperator, MeshRecordsClipMeshPop) {
  InterpRun r(kObjects);
  r.run("/Mesh sh");
  ASSERT_EQ(item_kinds(r.interp->items()), "CMP");
  const MeshItem& mesh = *std::get<DisplayItem::Mesh>(r.interp->items()[1].value).mesh;
  ASSERT_EQ(mesh.triangles.size(), 1u);
  EXPECT_EQ(mesh.triangles[0].xy[2], 100);
  EXPECT_EQ(r.interp->state().clip_count, 0u);
  const std::vector<uint8_t> p = draw(r.interp->finish().items);
  EXPECT_LT(px(p, 2, 2)[0], 20);       // near the black corner
  EXPECT_GT(px(p, 60, 20)[0], 150);    // toward the white corners
  EXPECT_EQ(px(p, 90, 90)[0], 255);    // outside the triangle
}

TEST(ShadingPattern, FillsWithTheBackgroundOutsideTheBBoxGeometry) {
  InterpRun r(kObjects);
  r.run("/Pattern cs /SP scn 0 0 100 100 re f");
  ASSERT_EQ(item_kinds(r.interp->items()), "F");
  const ShadingPaint* paint = fill_of(r.interp->items()[0]).paint.shading();
  ASSERT_NE(paint, nullptr);
  ASSERT_TRUE(paint->background);
  EXPECT_EQ(paint->inverse, (Matrix{1, 0, 0, 1, -10, 0}));  // the pattern matrix
  const std::vector<uint8_t> p = draw(r.interp->finish().items);
  // Left of the axis start (x < 10 in device space) the background shows.
  EXPECT_EQ(px(p, 5, 50)[0], 255);
  EXPECT_EQ(px(p, 5, 50)[1], 0);
  EXPECT_NEAR(px(p, 60, 50)[0], 128, 2);

  InterpRun mesh(kObjects);
  mesh.run("/Pattern cs /MP scn 0 0 50 50 re f");
  EXPECT_EQ(item_kinds(mesh.interp->items()), "CMP");
  EXPECT_EQ(clip_of(mesh.interp->items()[0]).bounds, (IRect{0, 0, 50, 50}));
}

}  // namespace shading_operator_test
}  // namespace
}  // namespace kx
