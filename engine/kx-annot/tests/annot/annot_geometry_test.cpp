/*
 * Checks how annotation shapes are stored and read back: quads, ink strokes, vertices, lines and
 * line endings. Most tests put one annotation on a page, edit it through the page object with
 * points in display space, then compare the raw PDF entries and the values read back. The last
 * test calls the free reader functions instead, which take a dictionary and leave coordinates as
 * stored. Malformed arrays and non-finite numbers run through both routes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "annot_fixture.h"
#include "kx/annot/annot_page.h"
#include "kx/annot/annot_readers.h"
#include "kx/annot/pdf_values.h"

namespace kx {
namespace annot_geometry_test {
namespace {

using testing::pages_document;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The fixture's page is 300 high: a PDF point (x, y) shows at (x, 300 - y).
Point shown(float x, float y) { return {x, 300 - y}; }

// The given dictionary text becomes object 10, the only item of the page's /Annots, so the tests
// address it as id 10.
struct Fixture : testing::AnnotPageFixture {
  explicit Fixture(std::string_view annot)
      : AnnotPageFixture("[10 0 R]", "{{object 10 0}} " + std::string(annot) + " endobj\n") {}
};

TEST(Quad, ContainsPointsInsideAndOnEdgesForEitherWinding) {
  // Corners go edge by edge, not round the outline: p1-p2 is one horizontal side and p3-p4 the
  // other. Swapping the two pairs, as below, mirrors the quad and so reverses its winding.
  const Quad q{{0, 10}, {10, 10}, {0, 0}, {10, 0}};
  const Quad flipped{q.p3, q.p4, q.p1, q.p2};
  struct Case {
    float x, y;
    bool inside;
  };
  for (const Case c : {Case{5, 5, true}, Case{0, 0, true}, Case{10, 5, true}, Case{5, 10, true},
                       Case{10.5f, 5, false}, Case{5, -1, false}, Case{kNaN, 5, false}}) {
    EXPECT_EQ(q.contains(c.x, c.y), c.inside) << c.x << "," << c.y;
    EXPECT_EQ(flipped.contains(c.x, c.y), c.inside) << c.x << "," << c.y;
  }
  // A point where no side can be told (NaN, or a collapsed quad) is inside
  // only at a corner: a broken quad never covers the whole page.
  const Quad point{{3, 3}, {3, 3}, {3, 3}, {3, 3}};
  EXPECT_TRUE(point.contains(3, 3));
  EXPECT_FALSE(point.contains(4, 4));
}

TEST(Quad, RegionsOverlapTouchingRectangles) {
  // The fourth corner's x is NaN, yet the box still comes out as 0 to 10 both ways from the
  // remaining coordinates.
  const QuadRegion region = QuadRegion::from_quads({Quad{{0, 10}, {10, 10}, {0, 0}, {kNaN, 0}}});
  EXPECT_EQ(region.boxes[0], (Rect{0, 0, 10, 10}));
  // Sharing the single point (10, 10) counts as overlap; a gap of 0.5 does not, and a region
  // without quads overlaps nothing.
  EXPECT_TRUE(region.overlaps(Rect{10, 10, 20, 20}));
  EXPECT_FALSE(region.overlaps(Rect{10.5f, 0, 20, 20}));
  EXPECT_FALSE(QuadRegion::from_quads({}).overlaps(Rect{0, 0, 100, 100}));
}

TEST(AnnotGeometry, InkStrokesGrowTheRectangle) {
  struct Case {
    const char* annot;
    std::vector<Point> points;
    const char* ink;
    const char* rect;
  };
  // The margin on each side is the border width, 1 when none is given: 100 - 1 = 99, or 100 - 5 =
  // 95 with /W 5. An all-zero /Rect is replaced, while [0 0 50 50] is joined with the new stroke's
  // box to give [0 0 101 101]. The point with an infinite x is dropped, and an empty stroke is
  // stored without touching /Rect.
  const Case cases[] = {
      {"<< /Rect [0 0 0 0] >>", {shown(100, 100)}, "[[100 100]]", "[99 99 101 101]"},
      {"<< /Rect [0 0 0 0] /BS << /W 5 >> >>", {shown(100, 100)}, "[[100 100]]", "[95 95 105 105]"},
      {"<< /Rect [0 0 0 0] >>", {}, "[[]]", "[0 0 0 0]"},
      {"<< /Rect [0 0 50 50] /InkList [[1 2]] >>", {shown(100, 100), Point{kInf, 10}}, "[[1 2][100 100]]",
       "[0 0 101 101]"},
  };
  for (const Case& c : cases) {
    Fixture f(c.annot);
    ASSERT_TRUE(f.page.ink_add_stroke(10, c.points).ok());
    EXPECT_EQ(f.entry("InkList"), c.ink) << c.annot;
    EXPECT_EQ(f.entry("Rect"), c.rect) << c.annot;
    EXPECT_TRUE(has_engine_appearance(f.provider, 10));
  }
  Fixture f("<< /Rect [1 2 3 4] /InkList [[1 2 3] /X 11 0 R] >>");
  const Object second = Object::from_array({Object::from_int(4), Object::from_int(5), Object::from_int(6),
                                            Object::from_int(7)});
  ASSERT_TRUE(f.provider.set_object(11, 0, second).ok());
  const std::vector<std::vector<Point>> strokes = f.page.ink_strokes(10).value();
  ASSERT_EQ(strokes.size(), 3u);
  EXPECT_EQ(strokes[0], (std::vector<Point>{shown(1, 2)}));
  // An item that is no array reads as an empty stroke instead of being skipped, so strokes keep
  // their /InkList index. The odd third number of the first stroke is dropped, and the reference
  // is followed.
  EXPECT_TRUE(strokes[1].empty());
  EXPECT_EQ(strokes[2], (std::vector<Point>{shown(4, 5), shown(6, 7)}));
  ASSERT_TRUE(f.page.ink_clear(10).ok());
  EXPECT_TRUE(f.page.ink_strokes(10).value().empty());
  EXPECT_EQ(f.entry("Rect"), "[1 2 3 4]");
}

TEST(AnnotGeometry, QuadsAreStoredTopEdgeFirst) {
  Fixture f("<< /Rect [5 5 6 6] >>");
  // The second quadrilateral's lower edge comes first.
  const Quad given[] = {
      Quad{shown(0, 20), shown(10, 20), shown(0, 10), shown(10, 10)},
      Quad{shown(30, 40), shown(50, 40), shown(30, 60), shown(50, 60)},
  };
  ASSERT_TRUE(f.page.set_quads(10, given).ok());
  // The second quad is stored with its edges swapped, y 60 before y 40, so reading it back gives
  // p3, p4, p1, p2 of what was passed in.
  EXPECT_EQ(f.entry("QuadPoints"), "[0 20 10 20 0 10 10 10 30 60 50 60 30 40 50 40]");
  // /Rect is replaced by the bounds of the quads, not grown: a union with the old [5 5 6 6] would
  // start at y 5.
  EXPECT_EQ(f.entry("Rect"), "[0 10 50 60]");
  const std::vector<Quad> back = f.page.quads(10).value();
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0], given[0]);
  EXPECT_EQ(back[1], (Quad{given[1].p3, given[1].p4, given[1].p1, given[1].p2}));

  ASSERT_TRUE(f.page.set_quads(10, {}).ok());
  EXPECT_EQ(f.entry("QuadPoints"), "[]");
  // With no quads there is nothing to bound, so the last rectangle stays.
  EXPECT_EQ(f.entry("Rect"), "[0 10 50 60]");

  Fixture twelve("<< /QuadPoints [0 1 2 3 4 5 6 7 8 9 10 11] >>");
  // Eight numbers make a quad; the four left over are ignored.
  EXPECT_EQ(twelve.page.quads(10).value().size(), 1u);
}

TEST(AnnotGeometry, VerticesAndLinesLeaveRoomForTheirBorders) {
  struct Case {
    const char* annot;
    std::vector<Point> points;
    const char* rect;
  };
  // The margin is 6 at the default width 1 and 9 at width 2, so the point (10, 10) gives 10 - 9 =
  // 1 and 10 + 9 = 19. The old rectangle is replaced, except when there are no points.
  const Case cases[] = {
      {"<< /Rect [1 1 2 2] >>", {shown(0, 0), shown(100, 0), shown(50, 80)}, "[-6 -6 106 86]"},
      {"<< /Rect [1 1 2 2] >>", {shown(10, 10)}, "[4 4 16 16]"},
      {"<< /Rect [1 1 2 2] /Border [0 0 2] >>", {shown(10, 10)}, "[1 1 19 19]"},
      {"<< /Rect [1 1 2 2] >>", {}, "[1 1 2 2]"},
  };
  for (const Case& c : cases) {
    Fixture f(c.annot);
    ASSERT_TRUE(f.page.set_vertices(10, c.points).ok());
    EXPECT_EQ(f.entry("Rect"), c.rect) << c.points.size();
    EXPECT_EQ(f.page.vertices(10).value(), c.points);
  }

  Fixture f("<< /Subtype /Line >>");
  EXPECT_EQ(f.page.line(10).error(), Error::not_found("annotation has no /L"));
  ASSERT_TRUE(f.page.set_line(10, shown(10, 10), shown(110, 10)).ok());
  EXPECT_EQ(f.entry("L"), "[10 10 110 10]");
  // Lines get a wider margin than vertices: 17 at width 1 (10 - 17 = -7, 110 + 17 = 127) and 20 at
  // width 2.
  EXPECT_EQ(f.entry("Rect"), "[-7 -7 127 27]");
  EXPECT_EQ(f.page.line(10).value(), std::pair(shown(10, 10), shown(110, 10)));
  Fixture wide("<< /Subtype /Line /BS << /W 2 >> >>");
  ASSERT_TRUE(wide.page.set_line(10, shown(10, 10), shown(110, 10)).ok());
  EXPECT_EQ(wide.entry("Rect"), "[-10 -10 130 30]");
  Fixture three("<< /Subtype /Line /L [1 2 3] >>");
  EXPECT_EQ(three.page.line(10).error(), Error::not_found("annotation has no /L"));
}

TEST(AnnotGeometry, LeaderCaptionAndEndings) {
  Fixture f("<< /Subtype /Line /CO [1 1] >>");
  ASSERT_TRUE(f.page.set_line_leader(10, -20, -5, kNaN).ok());
  // Three values run together: -20, 0 and 0. Only /LL may be negative; the -5 for /LLE and the NaN
  // for /LLO both become 0.
  EXPECT_EQ(f.entry("LL") + f.entry("LLE") + f.entry("LLO"), "-2000");
  ASSERT_TRUE(f.page.set_line_caption(10, false, 3, 4).ok());
  EXPECT_EQ(f.entry("Cap"), "false");
  // Turning the caption off removes the old offset and ignores the 3 and 4 passed along.
  EXPECT_EQ(f.entry("CO"), "(absent)");
  ASSERT_TRUE(f.page.set_line_caption(10, true, 3, kInf).ok());
  EXPECT_EQ(f.entry("CO"), "[3 0]");
  ASSERT_TRUE(f.page.set_line_endings(10, LineEnding::OpenArrow, LineEnding::Slash).ok());
  EXPECT_EQ(f.entry("LE"), "[/OpenArrow/Slash]");

  struct Case {
    const char* annot;
    LineEnding start, end;
  };
  // Each end is read by itself, so an unknown first name gives None without shifting the second.
  // Names are case-sensitive, and a missing item reads as None.
  for (const Case& c : {Case{"<< /LE [/Foo /OpenArrow] >>", LineEnding::None, LineEnding::OpenArrow},
                        Case{"<< /LE [/openarrow] >>", LineEnding::None, LineEnding::None},
                        Case{"<< >>", LineEnding::None, LineEnding::None},
                        Case{"<< /LE [/RClosedArrow /Butt] >>", LineEnding::RClosedArrow, LineEnding::Butt}}) {
    Fixture g(c.annot);
    EXPECT_EQ(g.page.line_endings(10).value(), std::pair(c.start, c.end)) << c.annot;
  }
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

// Unlike the page's methods, these readers do not flip y: a stored (1, 2) comes back as (1, 2).
TEST(AnnotReaders, GeometryInStoredCoordinates) {
  DocPtr doc = testing::pages_document(
      {"[]"}, "{{object 10 0}} << /QuadPoints [1 2 3 4 5 6 7 8 9] /InkList [[1 2 3] 11 0 R (x)] "
              "/Vertices [1 2 3] /LE [/Foo 11 0 R] >> endobj\n{{object 11 0}} [4 5] endobj\n");
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  const Dict d = *provider.object_dict(10, 0);
  EXPECT_EQ(quad_points(provider, d), (std::vector<Quad>{Quad{{1, 2}, {3, 4}, {5, 6}, {7, 8}}}));
  EXPECT_EQ(ink_list(provider, d),
            (std::vector<std::vector<Point>>{{{1, 2}}, {{4, 5}}, {}}));
  EXPECT_EQ(vertices(provider, d), (std::vector<Point>{{1, 2}}));
  // The reader hands out the unknown name as written, where the page's method reports None. Object
  // 11 is an array, not a name, so the second end falls back to "None".
  EXPECT_EQ(line_endings(provider, d), (std::pair<std::string, std::string>{"Foo", "None"}));
  EXPECT_EQ(line_endings(provider, Dict()), (std::pair<std::string, std::string>{"None", "None"}));
}

}  // namespace
}  // namespace annot_geometry_test
}  // namespace kx
