// The content written for annotations without an appearance stream, per
// subtype, and what decides that nothing is drawn.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "kx/core/document.h"
#include "kx/render/annotation_appearance.h"
// The snapshot's made-up appearances are another type: both headers in one
// unit keep the two names apart (one name for both broke the layout of
// whichever the linker kept).
#include "kx/render/page_snapshot.h"
#include "kx/testing/object_document.h"

namespace kx {
namespace {

// The appearance of the annotation dictionary `entries` (object 3; object
// 4 may hold a value it refers to).
std::optional<WrittenAppearance> appearance_of(const std::string& entries, const std::string& object4 = "null") {
  // Object 4 is written for each case, as null unless the caller gives a value, so a case that
  // needs no reference can ignore it.
  const DocPtr doc =
      testing::object_document("{{object 3 0}} << " + entries + " >> endobj\n{{object 4 0}} " + object4 + " endobj\n");
  // An unreadable document or an object 3 that is no dictionary also gives nullopt, the same
  // result as an annotation for which nothing is drawn.
  if (!doc) return std::nullopt;
  Result<Object> annotation = doc->object(3);
  if (!annotation || !annotation->as_dict()) return std::nullopt;
  // The document is local and gone after the return; callers work on the returned content alone.
  return synthesised_appearance(*doc, *annotation->as_dict());
}

// One row of a table: the inside of an annotation dictionary and the exact content expected for
// it. The comparison is byte for byte, so spacing, operator order and the closing newline all
// count.
struct ContentCase {
  const char* entries;
  const char* content;  // nullptr: nothing is drawn
  const char* why;
};

// A wrong string is reported and the loop goes on, but a missing appearance ends the loop through
// ASSERT_TRUE, and the rows after it are not checked.
void check_cases(std::span<const ContentCase> cases) {
  for (const ContentCase& c : cases) {
    const std::optional<WrittenAppearance> a = appearance_of(c.entries);
    // A null content means that no appearance is returned at all. That differs from an appearance
    // whose path ends in n, which is returned but paints nothing.
    if (!c.content) {
      EXPECT_FALSE(a) << c.why << ": " << (a ? a->content : "");
      continue;
    }
    ASSERT_TRUE(a) << c.why;
    EXPECT_EQ(a->content, c.content) << c.why;
  }
}

// The content keeps one order: line width, dash, stroke colour, fill colour, path, paint operator.
// A colour or dash that is absent leaves no gap. The border lies inside the rectangle: for a 100 x
// 50 square and width 2 the inset is 1 on each side, which gives 1 1 98 48.
TEST(SynthesisedAppearance, ShapesWithBordersColoursAndDashes) {
  // Two ways lead to null for a valid square: a width of 5000 is clamped to 1000, whose inset of
  // 500 exceeds the rectangle, and a width of 4 insets a 1 x 1 rectangle by 2. Where only the
  // colours are missing, the path is still written and ends in n; lines and ink without C give
  // null instead.
  const ContentCase cases[] = {
      {"/Subtype /Square /Rect [0 0 100 50] /C [1 0 0]", "1 w 1 0 0 RG 0.5 0.5 99 49 re S\n",
       "border inset by half its width, stroked"},
      {"/Subtype /Square /Rect [100 50 0 0] /C [1 0 0]", "1 w 1 0 0 RG 0.5 0.5 99 49 re S\n", "rectangle normalised"},
      {"/Subtype /Square /Rect [0 0 100 50] /C [1 0 0] /IC [0 0 1] /Border [0 0 0]",
       "0 w 1 0 0 RG 0 0 1 rg 0 0 100 50 re f\n", "no border: filled only"},
      {"/Subtype /Square /Rect [0 0 100 50] /C [1 0 0] /IC [0.5] /BS << /W 2 >>",
       "2 w 1 0 0 RG 0.5 g 1 1 98 48 re B\n", "width from BS, filled and stroked"},
      {"/Subtype /Square /Rect [0 0 100 50] /C [1 0 0] /BS << /S /D >>",
       "1 w [3] 0 d 1 0 0 RG 0.5 0.5 99 49 re S\n", "dashed BS without D"},
      {"/Subtype /Square /Rect [0 0 100 50] /C [1 0 0] /BS << /S /D /D [2 -1] >>",
       "1 w [2 1] 0 d 1 0 0 RG 0.5 0.5 99 49 re S\n", "dash values as absolute values"},
      {"/Subtype /Square /Rect [0 0 100 50] /C [1 0 0] /BS << /S /S /D [2] >>", "1 w 1 0 0 RG 0.5 0.5 99 49 re S\n",
       "a solid BS ignores D"},
      {"/Subtype /Square /Rect [0 0 100 50] /C [1 0 0] /BS << /S /D /D [0 0] >>",
       "1 w 1 0 0 RG 0.5 0.5 99 49 re S\n", "an all-zero dash is left out"},
      {"/Subtype /Square /Rect [0 0 100 50] /C [1 0 0] /Border [0 0 2 [4 2]]",
       "2 w [4 2] 0 d 1 0 0 RG 1 1 98 48 re S\n", "width and dash from Border"},
      {"/Subtype /Square /Rect [0 0 100 50] /C [1 0 0] /Border [0 0 5000]", nullptr,
       "width clamped to 1000 leaves no rectangle"},
      {"/Subtype /Square /Rect [0 0 100 50] /C [1 0 0] /Border [0 0 -3]", "0 w 1 0 0 RG 0 0 100 50 re n\n",
       "negative width clamped to 0: not stroked"},
      {"/Subtype /Square /Rect [0 0 100 50] /C [1 0 0] /BS << /W /Thick >>", "1 w 1 0 0 RG 0.5 0.5 99 49 re S\n",
       "unusable W is 1"},
      {"/Subtype /Square /Rect [0 0 100 50]", "1 w 0.5 0.5 99 49 re n\n", "no colours: nothing painted"},
      {"/Subtype /Square /Rect [0 0 1 1] /C [0] /Border [0 0 4]", nullptr, "nothing left inside the border"},
      {"/Subtype /Polygon /Rect [0 0 10 10] /Vertices [0 0 10 0 10 10 7] /IC [1]", "1 w 1 g 0 0 m 10 0 l 10 10 l h f\n",
       "polygon closed and filled; odd number ignored"},
      {"/Subtype /PolyLine /Rect [0 0 10 10] /Vertices [0 0 10 10] /C [0 0 1] /IC [1]",
       "1 w 0 0 1 RG 1 g 0 0 m 10 10 l S\n", "open shapes are never filled"},
      {"/Subtype /PolyLine /Rect [0 0 10 10] /Vertices [0 0 10 10] /IC [1]", "1 w 1 g 0 0 m 10 10 l n\n",
       "open shape without C"},
      {"/Subtype /Polygon /Rect [0 0 10 10] /Vertices [5 5] /C [0]", nullptr, "one point"},
      {"/Subtype /Line /Rect [0 0 10 10] /L [1 2 3 4] /C [0 1 0]", "1 w 0 1 0 RG 1 2 m 3 4 l S\n", "line"},
      {"/Subtype /Line /Rect [0 0 10 10] /L [1 2 3 4]", nullptr, "line without C"},
      {"/Subtype /Line /Rect [0 0 10 10] /L [1 2 3] /C [0]", nullptr, "line with three numbers"},
      {"/Subtype /Ink /Rect [0 0 10 10] /InkList [[1 2 3 4] [5 6] []] /C [0]",
       "1 w 0 G 1 J 1 j 1 2 m 3 4 l 5 6 m 5 6 l S\n", "ink strokes, a single point drawn as a dot"},
      {"/Subtype /Ink /Rect [0 0 10 10] /InkList [[1 2 3 4]]", nullptr, "ink without C"},
      {"/Subtype /Ink /Rect [0 0 10 10] /InkList 7 /C [0]", nullptr, "InkList not an array"},
      {"/Subtype /Text /Rect [0 0 10 10] /C [0]", nullptr, "no synthesis for other subtypes"},
      {"/Subtype /Square /C [0]", nullptr, "no Rect"},
      {"/Subtype /Square /Rect [0 0 10] /C [0]", nullptr, "Rect of three numbers"},
      {"/Subtype (Square) /Rect [0 0 10 10] /C [0]", nullptr, "Subtype not a name"},
  };
  check_cases(cases);
}

// The centre is (10, 5) and the radii are 10 and 5. Control points lie 0.5522847 of a radius from
// the axis points: 5 + 5 x 0.5522847 = 7.761424 and 10 + 10 x 0.5522847 = 15.522848. The path
// starts at the right and runs over the top.
TEST(SynthesisedAppearance, CircleIsFourCurvesAroundTheInsetRectangle) {
  // A border of 0 keeps the inset out of the numbers, and with no IC the path ends in n.
  const std::optional<WrittenAppearance> a =
      appearance_of("/Subtype /Circle /Rect [0 0 20 10] /Border [0 0 0] /C [0]");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->content,
            "0 w 0 G 20 5 m 20 7.761424 15.522848 10 10 10 c 4.4771523 10 0 7.761424 0 5 c "
            "0 2.2385762 4.4771523 0 10 0 c 15.522848 0 20 2.2385762 20 5 c h n\n");
  // The default border of 1 leaves a negative height inside a rectangle that is 0 high.
  EXPECT_FALSE(appearance_of("/Subtype /Circle /Rect [0 0 20 0] /C [0]"));
}

// A quad lists its two upper corners, then its two lower ones, so the highlight path visits them
// as first, second, fourth, third; the listed order would cross itself. Line sizes follow the
// height H of the quad: for H = 7 an underline sits at 7/7 = 1 and is 7/14 = 0.5 wide.
TEST(SynthesisedAppearance, TextMarkupPerQuad) {
  // Highlight alone has a colour to fall back on. In the second row the three numbers after the
  // first eight form no full quad and are dropped. The last row has no QuadPoints, so H is the 10
  // of the rectangle: 10/7 = 1.4285715 up and 10/14 = 0.71428573 wide.
  const ContentCase cases[] = {
      {"/Subtype /Highlight /Rect [0 0 10 10]", "1 1 0 rg 0 10 m 10 10 l 10 0 l 0 0 l h f\n",
       "yellow over the rectangle without QuadPoints"},
      {"/Subtype /Highlight /Rect [0 0 10 10] /C [0 0 1] /QuadPoints [0 20 50 20 0 10 50 10 1 2 3]",
       "0 0 1 rg 0 20 m 50 20 l 50 10 l 0 10 l h f\n", "quads in groups of eight"},
      {"/Subtype /StrikeOut /Rect [0 0 10 10] /C [1 0 0] /QuadPoints [0 14 100 14 0 0 100 0]",
       "1 0 0 RG 1 w 0 J 0 7 m 100 7 l S\n", "line through the middle, H/14 wide"},
      {"/Subtype /Underline /Rect [0 0 10 10] /C [0.5] /QuadPoints [0 7 100 7 0 0 100 0]",
       "0.5 G 0.5 w 0 J 0 1 m 100 1 l S\n", "line a seventh up; gray made a stroke colour"},
      {"/Subtype /Underline /Rect [0 0 10 10] /C [0 0 0 1] /QuadPoints [0 7 100 7 0 0 100 0]",
       "0 0 0 1 K 0.5 w 0 J 0 1 m 100 1 l S\n", "CMYK made a stroke colour"},
      {"/Subtype /Underline /Rect [0 0 10 10] /QuadPoints [0 7 100 7 0 0 100 0]", nullptr, "underline without C"},
      {"/Subtype /Squiggly /Rect [0 0 10 10] /QuadPoints [0 7 100 7 0 0 100 0]", nullptr, "squiggly without C"},
      {"/Subtype /Underline /Rect [0 0 10 10] /C [1 0 0] /BS << /W 5 /S /D >> /IC [0]",
       "1 0 0 RG 0.71428573 w 0 J 0 1.4285715 m 10 1.4285715 l S\n", "no border, dash or IC in markup"},
  };
  check_cases(cases);
}

// The line is 12/20 = 0.6 wide, the foot lies at 1.5 and the lifted points at 1.5 + 1 = 2.5. Each
// segment advances 100/50 = 2.
TEST(SynthesisedAppearance, SquigglyZigzagsAlongTheFoot) {
  // 100 units long and 12 high: amplitude 1, 50 segments, every odd point lifted.
  const std::optional<WrittenAppearance> a =
      appearance_of("/Subtype /Squiggly /Rect [0 0 10 10] /C [1 0 0] /QuadPoints [0 12 100 12 0 0 100 0]");
  ASSERT_TRUE(a);
  const std::string& c = a->content;
  // Finding the text at position 0 makes this a check of the prefix.
  EXPECT_EQ(c.rfind("1 0 0 RG 0.6 w 1 j 0 1.5 m 2 2.5 l 4 1.5 l 6 2.5 l ", 0), 0u) << c;
  // Point 49 is odd and lifted; point 50 is even, so the zigzag ends at the foot.
  EXPECT_TRUE(c.ends_with(" 98 2.5 l 100 1.5 l S\n")) << c;
  size_t segments = 0;
  // Each segment writes one l operator with a space on both sides, the last one before S included.
  for (size_t at = c.find(" l "); at != std::string::npos; at = c.find(" l ", at + 1)) ++segments;
  EXPECT_EQ(segments, 50u);
  // A degenerate quad still draws one segment.
  const std::optional<WrittenAppearance> dot =
      appearance_of("/Subtype /Squiggly /Rect [0 0 10 10] /C [0] /QuadPoints [5 5 5 5 5 5 5 5]");
  ASSERT_TRUE(dot);
  // H is at least 0.01 (as a float, 0.01 / 20 is 0.00049999997).
  EXPECT_EQ(dot->content, "0 G 0.00049999997 w 1 j 5 5 m 5 5.0008335 l S\n");
}

// CA is clamped to 0..1, and a value that is no number counts as 1. Multiply is set for the
// highlight and not for the other subtypes here.
TEST(SynthesisedAppearance, OpacityAndBlendMode) {
  const struct {
    const char* entries;
    float opacity;
    bool multiply;
  } cases[] = {
      {"/Subtype /Square /Rect [0 0 10 10] /C [0]", 1, false},
      {"/Subtype /Square /Rect [0 0 10 10] /C [0] /CA 0.25", 0.25f, false},
      {"/Subtype /Square /Rect [0 0 10 10] /C [0] /CA 2", 1, false},
      {"/Subtype /Square /Rect [0 0 10 10] /C [0] /CA -1", 0, false},
      {"/Subtype /Square /Rect [0 0 10 10] /C [0] /CA /Half", 1, false},
      {"/Subtype /Highlight /Rect [0 0 10 10] /CA 0.5", 0.5f, true},
      {"/Subtype /Underline /Rect [0 0 10 10] /C [0]", 1, false},
  };
  for (const auto& c : cases) {
    const std::optional<WrittenAppearance> a = appearance_of(c.entries);
    ASSERT_TRUE(a) << c.entries;
    // Exact comparison works because 0, 0.25, 0.5 and 1 have exact float values.
    EXPECT_EQ(a->opacity, c.opacity) << c.entries;
    EXPECT_EQ(a->multiply, c.multiply) << c.entries;
  }
}

TEST(SynthesisedAppearance, EntriesAreResolved) {
  // The whole Rect is a reference here; unresolved it would count as missing and nothing would be
  // drawn.
  const std::optional<WrittenAppearance> a = appearance_of("/Subtype /Line /Rect 4 0 R /L [1 2 3 4] /C [0]",
                                                               "[0 0 10 10]");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->content, "1 w 0 G 1 2 m 3 4 l S\n");
  // Here the reference is one level down, a single stroke inside InkList.
  const std::optional<WrittenAppearance> ink =
      appearance_of("/Subtype /Ink /Rect [0 0 10 10] /InkList [4 0 R] /C [0]", "[1 1 2 2]");
  ASSERT_TRUE(ink);
  EXPECT_EQ(ink->content, "1 w 0 G 1 J 1 j 1 1 m 2 2 l S\n");
}

}  // namespace
}  // namespace kx
