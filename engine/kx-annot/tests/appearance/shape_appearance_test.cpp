/*
 * Checks the generators that draw annotations lacking an appearance stream, mostly by comparing
 * the exact content operators, box and resources they produce. A fixture wraps one annotation
 * dictionary in a document as object 10, and the helpers return the generated parts as text.
 * "(none)" means that no appearance was made, while an empty string is an appearance that draws
 * nothing. The expected numbers fix the geometry, so a change to an inset, a padding or the order
 * of operators shows up here. Input of extreme size is tested against limits on the output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "appearance_fixture.h"
#include "kx/render/display_list.h"
#include "kx/render/display_list_render.h"

namespace kx {
namespace {

using Fixture = testing::AppearanceFixture;
using testing::bbox_of;
using testing::content_of;
using testing::count_of;
using testing::pdf_text;

// Goes from the installed hook, called directly, to a page rendered through a display list, to
// show that both reach the same generators.
TEST(AppearanceHook, RendererAsksTheDispatcher) {
  install_appearance_hook();
  const std::shared_ptr<const AppearanceSynthesiser> first = appearance_synthesiser();
  ASSERT_TRUE(first);
  install_appearance_hook();
  // Installing again keeps the synthesiser that is there, so repeated calls do no harm.
  EXPECT_EQ(appearance_synthesiser(), first);

  struct Case {
    const char* annot;
    bool drawn;
    bool resources;
  };
  // An opaque square needs no resources, so they are left out altogether; /CA 0.5 needs a graphics
  // state and brings them.
  for (const Case& c : {Case{"<< /Subtype /Square /Rect [0 0 100 50] /C [1 0 0] /BS << /W 4 >> >>", true, false},
                        Case{"<< /Subtype /Square /Rect [0 0 100 50] /CA 0.5 >>", true, true},
                        Case{"<< /Subtype /Link /Rect [0 0 100 50] >>", false, false}}) {
    const Fixture f(c.annot);
    // Object 10 is the fixture's annotation, and its dictionary is passed along with the
    // reference.
    const std::optional<SynthesisedAppearance> ap = (*first)(*f.doc, AppearanceAsk{0, 0, ObjRef{10, 0}}, f.dict(10));
    ASSERT_EQ(ap.has_value(), c.drawn) << c.annot;
    if (!ap) continue;
    EXPECT_EQ(ap->resources.has_value(), c.resources) << c.annot;
    EXPECT_EQ(ap->bbox, (std::array<float, 4>{0, 0, 100, 50}));
    const std::string content(ap->content.begin(), ap->content.end());
    // The hook hands on the generator's bytes unchanged.
    EXPECT_EQ(content, f.generate()->content);
  }

  // A page drawn through a display list shows the generated square.
  const Fixture page("<< /Type /Annot /Subtype /Square /Rect [0 0 100 50] /IC [1 0 0] >>");
  Result<DisplayListPtr> list = DisplayList::build(page.doc, 0, false, false);
  ASSERT_TRUE(list.ok());
  Result<Pixmap> pm = render_display_list(*list, Matrix{}, std::nullopt, RenderFlags{});
  ASSERT_TRUE(pm.ok());
  // The page is 300 high: the square shows in its bottom 50 rows.
  for (const auto& [y, red] : {std::pair{275u, true}, std::pair{150u, false}}) {
    // Column 50 is half way across the square. Row 275 is 25 above the page's bottom and so inside
    // it; row 150 is well clear of it.
    const uint8_t* px = pm->row(y).data() + 50 * pm->channels;
    // Red and white both have a full red sample, so it is the green one below that tells the
    // square from the paper.
    EXPECT_EQ(px[0], 255) << y;
    EXPECT_EQ(px[1], red ? 0 : 255) << y;
  }
}

// The subtype must be a name, spelled in the same case. A known subtype alone is not enough
// either: a square without /Rect has nowhere to be drawn.
TEST(GenerateAppearance, PicksTheGeneratorByExactSubtype) {
  struct Case {
    const char* annot;
    bool drawn;
  };
  for (const Case& c : {
           Case{"<< /Subtype /Square /Rect [0 0 10 10] >>", true},
           Case{"<< /Subtype /square /Rect [0 0 10 10] >>", false},
           Case{"<< /Subtype (Square) /Rect [0 0 10 10] >>", false},
           Case{"<< /Subtype / /Rect [0 0 10 10] >>", false},
           Case{"<< /Rect [0 0 10 10] >>", false},
           Case{"<< /Subtype /Link /Rect [0 0 10 10] >>", false},
           Case{"<< /Subtype /Popup /Rect [0 0 10 10] >>", false},
           Case{"<< /Subtype /Text /Rect [0 0 10 10] >>", true},
           // Widgets are the form code's, not installed in this program.
           Case{"<< /Subtype /Widget /Rect [0 0 10 10] >>", false},
           Case{"<< /Subtype /Square >>", false},
       }) {
    EXPECT_EQ(Fixture(c.annot).generate().has_value(), c.drawn) << c.annot;
  }
  // Having a generator and getting an appearance are different things: Widget is in this list, yet
  // the widget above draws nothing.
  for (const char* built : {"Ink", "Text", "Line", "Caret", "Stamp", "Square", "Circle", "Redact", "Polygon",
                            "PolyLine", "FreeText", "Highlight", "Underline", "StrikeOut", "Squiggly",
                            "FileAttachment", "Widget"}) {
    EXPECT_NE(appearance_generator(built), nullptr) << built;
  }
  for (const char* missing : {"Link", "Popup", "Sound", "text"}) {
    EXPECT_EQ(appearance_generator(missing), nullptr) << missing;
  }
}

// Opacity is limited to 0 to 1, and full opacity writes no graphics state. So /CA -3 becomes 0,
// while 7 becomes 1 and leaves the resources empty. The huge negative number would also end at 0
// if it were read; the empty resources show that it counts as absent.
TEST(GenerateAppearance, OpacitySelectsOneGraphicsState) {
  struct Case {
    const char* annot;
    const char* resources;
  };
  const std::string square = "/Subtype /Square /Rect [0 0 10 10] ";
  for (const Case& c : {
           Case{"/CA 0.25", "<</ExtGState<</GS0<</Type/ExtGState/CA 0.25/ca 0.25>>>>>>"},
           Case{"/CA -3", "<</ExtGState<</GS0<</Type/ExtGState/CA 0/ca 0>>>>>>"},
           Case{"/CA 1", "<<>>"},
           Case{"/CA 7", "<<>>"},
           // Beyond the 32-bit range is no number at all.
           Case{"/CA -1000000000000000000000000000000000000000", "<<>>"},
           Case{"/CA /Half", "<<>>"},
       }) {
    const std::optional<GeneratedAppearance> ap = Fixture("<< " + square + c.annot + " >>").generate();
    ASSERT_TRUE(ap) << c.annot;
    EXPECT_EQ(pdf_text(Object::from_dict(ap->resources)), c.resources) << c.annot;
    // The operator and the resource it names come together or not at all; a gs without its entry
    // would name nothing.
    EXPECT_EQ(ap->content.starts_with("/GS0 gs\n"), ap->resources.get("ExtGState") != nullptr) << c.annot;
    EXPECT_EQ(pdf_text(matrix_to_array(ap->matrix)), "[1 0 0 1 0 0]");
  }
  // An opaque Highlight still multiplies.
  const std::optional<GeneratedAppearance> highlight =
      Fixture("<< /Subtype /Highlight /CA 1 /QuadPoints [0 10 10 10 0 0 10 0] >>").generate();
  ASSERT_TRUE(highlight);
  // The state is needed here for its blend mode, even though both opacities are 1.
  EXPECT_EQ(pdf_text(Object::from_dict(highlight->resources)),
            "<</ExtGState<</GS0<</Type/ExtGState/CA 1/ca 1/BM/Multiply>>>>>>");
  EXPECT_TRUE(highlight->content.starts_with("/GS0 gs\n"));
}

// The rectangle is moved in by half the border width so that the stroke stays inside it: width 4
// on 100 by 50 gives 2 2 96 46. The last operator follows from the colours: S for stroke, f for
// fill, B for both, n for neither.
TEST(ShapeAppearance, SquaresAndCirclesPaintByTheirColours) {
  struct Case {
    const char* annot;
    const char* content;
  };
  // A missing stroke colour sets the width to 0, so the fill covers the whole 100 by 50. The third
  // number of /Border is the width and the array after it the dashes. Width 60 is more than the
  // height of 50, which leaves an empty appearance, not a missing one.
  for (const Case& c : {
           Case{"/C [1 0 0] /BS << /W 4 >>", "1 0 0 RG\n4 w\n2 2 96 46 re\nS\n"},
           Case{"/C [1 0 0] /IC [0 0 1] /BS << /W 4 >>", "1 0 0 RG\n0 0 1 rg\n4 w\n2 2 96 46 re\nB\n"},
           // Without a stroke colour the border has no width.
           Case{"/IC [0 0 1] /BS << /W 4 >>", "0 0 1 rg\n0 w\n0 0 100 50 re\nf\n"},
           Case{"/BS << /W 4 >>", "0 w\n0 0 100 50 re\nn\n"},
           Case{"/C [0] /Border [0 0 2 [4 2]]", "0 G\n2 w\n[4 2 ] 0 d\n1 1 98 48 re\nS\n"},
           // A border as wide as the shape leaves nothing to draw.
           Case{"/C [0] /BS << /W 60 >>", ""},
       }) {
    EXPECT_EQ(content_of(std::string("<< /Subtype /Square /Rect [0 0 100 50] ") + c.annot + " >>"), c.content)
        << c.annot;
  }
  // Corners given in reverse are put in order.
  EXPECT_EQ(bbox_of("<< /Subtype /Square /Rect [100 50 0 0] /C [0] >>"), "[0 0 100 50]");
  const std::string circle = content_of("<< /Subtype /Circle /Rect [0 0 10 10] /C [0] /BS << /W 0 >> >>");
  // The path starts at the rightmost point of the circle, here 10 5.
  EXPECT_TRUE(circle.starts_with("0 G\n0 w\n10 5 m\n")) << circle;
  // Ends in n, not S: PDF draws a stroke of width 0 as the thinnest line, which would still be
  // visible.
  EXPECT_TRUE(circle.ends_with("h\nn\n")) << circle;
  // One curve for each quarter.
  EXPECT_EQ(count_of(circle, " c\n"), 4u);
}

TEST(ShapeAppearance, CloudyBordersBulgeOutwardWhenThereIsRoom) {
  // Too small for clouds: the plain rectangle.
  EXPECT_EQ(content_of("<< /Subtype /Square /Rect [0 0 10 10] /C [0] /BS << /W 4 >> /BE << /S /C /I 1 >> >>"),
            "0 G\n4 w\n2 2 6 6 re\nS\n");
  // A cloudy circle: 24 edges, each of whole bumps of two curves.
  const std::string circle =
      content_of("<< /Subtype /Circle /Rect [0 0 200 100] /C [0] /BS << /W 0 >> /BE << /S /C /I 2 >> >>");
  // A plain rectangle operator would mean that the cloud was given up.
  EXPECT_EQ(circle.find(" re\n"), std::string::npos);
  // 24 edges with at least one bump each, at two curves a bump, make 48.
  EXPECT_GE(count_of(circle, " c\n"), 48u);
  EXPECT_EQ(count_of(circle, " c\n") % 2, 0u);
  EXPECT_TRUE(circle.ends_with("h\nn\n")) << circle;
  // The first bump of the bottom edge of a square cloud bulges below it.
  const std::string square =
      content_of("<< /Subtype /Square /Rect [0 0 100 100] /C [0] /BS << /W 0 >> /BE << /S /C /I 1 >> >>");
  // The outline starts 6.5 in from the corner, which leaves room for the bumps. The first control
  // point drops from 6.5 to 3.0679, so the curve leaves the edge downward, away from the middle.
  EXPECT_TRUE(square.starts_with("0 G\n0 w\n6.5 6.5 m\n6.5 3.0679 ")) << square;
}

// One bump for each of the 100000 edges would go past the cap, so the count must be held by
// `kMaxCloudBumps` and not by the number of vertices.
TEST(ShapeAppearance, CloudsOfManyVerticesStayBounded) {
  std::string vertices;
  constexpr int kVertices = 100000;
  for (int i = 0; i < kVertices; ++i) {
    const double angle = 6.283185307 * i / kVertices;
    vertices += std::to_string(300 + 250 * std::cos(angle)) + " " + std::to_string(300 + 250 * std::sin(angle)) + " ";
  }
  const std::string content = content_of("<< /Subtype /Polygon /C [0] /Vertices [" + vertices +
                                         "] /BE << /S /C /I 2 >> >>");
  // Each bump is two curves, hence twice the cap.
  EXPECT_LE(count_of(content, " c\n"), 2 * kMaxCloudBumps);
  // More than half of the allowance is used, so the limit thins the cloud but does not drop it.
  EXPECT_GT(count_of(content, " c\n"), kMaxCloudBumps);
  EXPECT_LE(content.size(), 10u << 20);
}

// Each ending is drawn before the line, which then stops short where the ending covers it. Without
// /IC the endings fill with the stroke colour.
TEST(LineAppearance, EndingsLeadersAndBox) {
  struct Case {
    const char* annot;
    const char* content;
  };
  // The closed arrow is 6 long at width 1 and the line stops 4.8 before its tip, at 95.2. Leaders
  // run from /LLO to /LL plus /LLE, here 2 to 15, with the line itself at 10; a negative /LL turns
  // all of them to the other side. At width 2 the square reaches 4.5 each way, so the line starts
  // at 4.5, while a butt shortens nothing.
  for (const Case& c : {
           Case{"/LE [/OpenArrow /ClosedArrow]",
                "0 G\n0 g\n1 w\n1 J\n1 j\n6 3 m\n0 0 l\n6 -3 l\nS\n94 -3 m\n100 0 l\n94 3 l\nh\nb\n"
                "0 0 m\n95.2 0 l\nS\n"},
           Case{"/LL 10 /LLE 5 /LLO 2 /C [1 0 0]",
                "1 0 0 RG\n1 0 0 rg\n1 w\n1 J\n1 j\n0 2 m\n0 15 l\nS\n100 2 m\n100 15 l\nS\n0 10 m\n100 10 l\nS\n"},
           Case{"/LL -10 /LLE 5 /LLO 2 /C [1 0 0]",
                "1 0 0 RG\n1 0 0 rg\n1 w\n1 J\n1 j\n0 -2 m\n0 -15 l\nS\n100 -2 m\n100 -15 l\nS\n0 -10 m\n100 -10 l\nS\n"},
           Case{"/LE [/Square /Butt] /IC [0 0 1] /BS << /W 2 >>",
                "0 G\n0 0 1 rg\n2 w\n1 J\n1 j\n4.5 4.5 m\n-4.5 4.5 l\n-4.5 -4.5 l\n4.5 -4.5 l\nh\nB\n"
                "100 -4.5 m\n100 4.5 l\nS\n4.5 0 m\n100 0 l\nS\n"},
       }) {
    EXPECT_EQ(content_of(std::string("<< /Subtype /Line /L [0 0 100 0] ") + c.annot + " >>"), c.content) << c.annot;
  }
  EXPECT_EQ(bbox_of("<< /Subtype /Line /L [0 0 100 0] >>"), "[-7 -7 107 7]");
  // The box is the union of the line's padded box and /Rect, which gets no padding: the right side
  // comes from the rectangle's 200, the others from the line.
  EXPECT_EQ(bbox_of("<< /Subtype /Line /L [0 0 100 0] /Rect [0 0 200 1] >>"), "[-7 -7 200 7]");
  // A line of no length draws without dividing by zero; fewer than four numbers draw nothing.
  EXPECT_EQ(content_of("<< /Subtype /Line /L [5 5 5 5] >>"), "0 G\n0 g\n1 w\n1 J\n1 j\n5 5 m\n5 5 l\nS\n");
  // Differs from the line of no length, which is still an appearance.
  EXPECT_EQ(content_of("<< /Subtype /Line /L [0 0 100] >>"), "(none)");
  // The ending's size is capped.
  EXPECT_EQ(content_of("<< /Subtype /Line /L [0 0 100 0] /LE [/None /Butt] /BS << /W 50 >> >>"),
            "0 G\n0 g\n50 w\n1 J\n1 j\n100 -30 m\n100 30 l\nS\n0 0 m\n100 0 l\nS\n");
}

// AB is 13.34 wide in Helvetica at size 10. The text matrix moves to the line's middle, 50 0, and
// the text then starts half its width back, at -6.67.
TEST(LineAppearance, CaptionsSitOnOrAboveTheLine) {
  const std::string line = "/Subtype /Line /L [0 0 100 0] /Cap true /DA (/Helv 10 Tf 0 g) ";
  const std::string start = "0 G\n0 g\n1 w\n1 J\n1 j\nq\nBT\n0 g\n/Helv 10 Tf\n1 0 0 1 50 0 Tm\n";
  struct Case {
    const char* annot;
    std::string content;
  };
  // The gap is the text with 2 to spare on each side: 50 - 6.67 - 2 is 41.33 and 50 + 6.67 + 2 is
  // 58.67. With /Top the text moves up to 2.5 and the line stays whole. Contents of blanks alone
  // count as no caption, so no text block is written.
  for (const Case& c : {
           // Inline: the line leaves a gap for the text.
           Case{"/Contents (AB)",
                start + "-6.67 -3.5 Td\n(AB) Tj\nET\nQ\n0 0 m\n41.33 0 l\nS\n58.67 0 m\n100 0 l\nS\n"},
           Case{"/Contents (AB) /CP /Top", start + "-6.67 2.5 Td\n(AB) Tj\nET\nQ\n0 0 m\n100 0 l\nS\n"},
           Case{"/Contents (  )", "0 G\n0 g\n1 w\n1 J\n1 j\n0 0 m\n100 0 l\nS\n"},
       }) {
    const std::optional<GeneratedAppearance> ap = Fixture("<< " + line + c.annot + " >>").generate();
    ASSERT_TRUE(ap) << c.annot;
    EXPECT_EQ(ap->content, c.content) << c.annot;
  }
  const std::optional<GeneratedAppearance> ap = Fixture("<< " + line + "/Contents (AB) >>").generate();
  ASSERT_TRUE(ap);
  // The font that /DA names is supplied in the appearance's own resources, so the stream does not
  // lean on the page's.
  EXPECT_EQ(pdf_text(Object::from_dict(ap->resources)),
            "<</Font<</Helv<</Type/Font/Subtype/Type1/BaseFont/Helvetica/Encoding/WinAnsiEncoding>>>>>>");
  // The box takes in the text: half its width and its size beyond the ends.
  EXPECT_EQ(pdf_text(rect_to_array(ap->bbox)), "[-23.67 -23.67 123.67 23.67]");
}

// The label is the text with 2 added on each side: "5" is 5.56 wide at size 10, which gives 9.56.
TEST(PolygonAppearance, DimensionCaptionsOnAWhiteLabel) {
  const std::string square = "/Vertices [0 0 100 0 100 100 0 100] /Contents (5) ";
  struct Case {
    const char* annot;
    const char* caption;
  };
  // The polygon's caption is centred on its middle, so the text starts at 50 - 2.78, or 47.22. The
  // polyline's three segments are equally long and the first one wins, which puts the label at the
  // middle of the bottom edge with its text 3.5 above the line.
  for (const Case& c : {
           Case{"/Subtype /Polygon /IT /PolygonDimension",
                "q\n1 g\n45.22 41.5 9.56 16 re\nf\nBT\n0 g\n/Helv 10 Tf\n47.22 46.5 Td\n(5) Tj\nET\nQ\n"},
           // Either name on either kind; a PolyLine labels its longest segment.
           Case{"/Subtype /PolyLine /IT /PolygonDimension",
                "q\n1 g\n45.22 -1.5 9.56 16 re\nf\nBT\n0 g\n/Helv 10 Tf\n47.22 3.5 Td\n(5) Tj\nET\nQ\n"},
           Case{"/Subtype /Polygon", ""},
       }) {
    const std::string content = content_of("<< " + square + c.annot + " >>");
    // Every string ends with the empty one, so the case without a caption is checked for the end
    // of the outline instead.
    EXPECT_TRUE(content.ends_with(std::string(c.caption) + (c.caption[0] == 0 ? "h\nS\n" : ""))) << content;
  }
}

// `set_back` is how far the line must be shortened to end at the shape, and the return value of
// `draw_line_ending`. Shapes that enclose the end give their radius of 3, the closed arrow 0.8 of
// its size of 6, and the open or reversed ones 0.
TEST(LineEnding, ShapesAndSetBacks) {
  struct Case {
    const char* name;
    float set_back;
    size_t moves;
    const char* paint;
  };
  // Width 1: size 6, radius 3.
  for (const Case& c : {Case{"None", 0, 0, ""}, Case{"Unknown", 0, 0, ""}, Case{"Butt", 0, 1, "S\n"},
                        Case{"Slash", 0, 1, "S\n"}, Case{"Square", 3, 1, "h\nB\n"}, Case{"Circle", 3, 1, "h\nB\n"},
                        Case{"Diamond", 3, 1, "h\nB\n"}, Case{"OpenArrow", 0, 1, "S\n"},
                        Case{"ROpenArrow", 0, 1, "S\n"}, Case{"ClosedArrow", 4.8f, 1, "h\nb\n"},
                        Case{"RClosedArrow", 0, 1, "h\nb\n"}}) {
    ContentWriter w;
    EXPECT_FLOAT_EQ(draw_line_ending(w, c.name, {10, 10}, {1, 0}, 1, true), c.set_back) << c.name;
    // For None and an unknown name this count of 0 is the real check, since the empty `paint`
    // matches whatever was written.
    EXPECT_EQ(count_of(w.bytes(), " m\n"), c.moves) << c.name;
    EXPECT_TRUE(w.bytes().ends_with(c.paint)) << c.name << ": " << w.bytes();
  }
  ContentWriter w;
  draw_line_ending(w, "Slash", {0, 0}, {1, 0}, 1, false);
  // The slash is 6 long, centred on the point and leaning at 60 degrees: 3 times the cosine is 1.5
  // and 3 times the sine 2.598.
  EXPECT_EQ(w.bytes(), "-1.5 -2.598 m\n1.5 2.598 l\nS\n");
}

TEST(PolygonAppearance, OutlinesEndingsAndBox) {
  // A polygon is closed with h, and /IC adds the fill.
  EXPECT_EQ(content_of("<< /Subtype /Polygon /Vertices [0 0 10 0 10 10] /IC [1] >>"),
            "0 G\n1 g\n1 w\n1 j\n0 0 m\n10 0 l\n10 10 l\nh\nB\n");
  // A PolyLine never fills, and its endings overlap the segments.
  EXPECT_EQ(content_of("<< /Subtype /PolyLine /Vertices [0 0 10 0] /IC [1] /LE [/None /ClosedArrow] >>"),
            "0 G\n1 w\n1 j\n0 0 m\n10 0 l\nS\n4 -3 m\n10 0 l\n4 3 l\nh\nb\n");
  // A single vertex gives no direction, so the butts asked for are left out.
  EXPECT_EQ(content_of("<< /Subtype /PolyLine /Vertices [1 1] /LE [/Butt /Butt] >>"), "0 G\n1 w\n1 j\n1 1 m\nS\n");
  EXPECT_EQ(bbox_of("<< /Subtype /Polygon /Vertices [0 0 10 0 10 10] /BS << /W 2 >> >>"), "[-9 -9 19 19]");
  EXPECT_EQ(content_of("<< /Subtype /Polygon /Vertices [] >>"), "(none)");
}

// Strokes are smoothed with curves through their points, and the box is padded by 1 plus half the
// width: 1.5 at width 1 and 2 at width 2.
TEST(InkAppearance, StrokesAndBox) {
  // One point becomes a line back to itself, which the round caps (1 J) turn into a dot.
  EXPECT_EQ(content_of("<< /Subtype /Ink /InkList [[100 100]] >>"), "0 G\n1 w\n1 J\n1 j\n100 100 m\n100 100 l\nS\n");
  // 100 less the padding of 1.5 and a further 0.001 gives 98.499.
  EXPECT_EQ(bbox_of("<< /Subtype /Ink /InkList [[100 100]] >>"), "[98.499 98.499 101.501 101.501]");
  // Three points: two curve pieces through them.
  EXPECT_EQ(content_of("<< /Subtype /Ink /InkList [[0 0 6 6 12 0]] /C [1 0 0] >>"),
            "1 0 0 RG\n1 w\n1 J\n1 j\n0 0 m\n1 1 4 6 6 6 c\n8 6 11 1 12 0 c\nS\n");
  // Without any points the box comes from /Rect, with the same padding.
  EXPECT_EQ(bbox_of("<< /Subtype /Ink /InkList [[]] /Rect [0 0 10 10] >>"), "[-1.5 -1.5 11.5 11.5]");
  // Only the first point is padded.
  EXPECT_EQ(bbox_of("<< /Subtype /Ink /InkList [[0 0] [10 10]] /BS << /W 2 >> >>"), "[-2.001 -2.001 12 12]");
  // With neither points nor a rectangle there is no box, and so no appearance.
  EXPECT_EQ(content_of("<< /Subtype /Ink /InkList [[]] >>"), "(none)");
}

// Marks are placed by the quad's height, and each kind brings a default colour when /C is missing.
TEST(MarkupAppearance, EachKindDrawsAlongItsQuads) {
  struct Case {
    const char* annot;
    const char* content;
    const char* bbox;
  };
  // The highlight's ends bulge by a quarter of the height, 2 for 8. The strike-out runs at half
  // the height, 1.5 of 3. The squiggle moves on by 1 and swings between 0.5 and 1.5. An underline
  // without quads still gets the rectangle, padded by 1, as its box, but draws nothing.
  for (const Case& c : {
           Case{"/Subtype /Highlight /QuadPoints [0 8 20 8 0 0 20 0]",
                "/GS0 gs\n1 1 0 rg\n0 0 m\n-2 0 -2 8 0 8 c\n20 8 l\n22 8 22 0 20 0 c\nh\nf\n", "[-2 -2 22 10]"},
           Case{"/Subtype /Underline /QuadPoints [0 14 20 14 0 0 20 0]", "1 0 0 RG\n1 w\n0 1 m\n20 1 l\nS\n",
                "[-1 -1 21 15]"},
           Case{"/Subtype /StrikeOut /QuadPoints [0 3 20 3 0 0 20 0] /C [0]", "0 G\n0.5 w\n0 1.5 m\n20 1.5 l\nS\n",
                "[-1 -1 21 4]"},
           Case{"/Subtype /Squiggly /QuadPoints [0 8 5 8 0 0 5 0]",
                "1 0 0 RG\n1 w\n0 0.5 m\n1 1.5 l\n2 0.5 l\n3 1.5 l\n4 0.5 l\n5 1.5 l\nS\n", "[-1 -1 6 9]"},
           Case{"/Subtype /Underline /Rect [0 0 10 10]", "", "[-1 -1 11 11]"},
       }) {
    EXPECT_EQ(content_of(std::string("<< ") + c.annot + " >>"), c.content) << c.annot;
    EXPECT_EQ(bbox_of(std::string("<< ") + c.annot + " >>"), c.bbox) << c.annot;
  }
  // No quads and no rectangle leave nothing to take a box from.
  EXPECT_EQ(content_of("<< /Subtype /Squiggly >>"), "(none)");
}

// Quads written around their outline are drawn as the two-edge quad they
// stand for, not as a bow tie.
TEST(MarkupAppearance, QuadsWrittenAroundTheirOutline) {
  // Both lists name the same four corners with the last two exchanged, so the results must be
  // identical.
  EXPECT_EQ(content_of("<< /Subtype /Highlight /QuadPoints [0 0 20 0 20 8 0 8] >>"),
            content_of("<< /Subtype /Highlight /QuadPoints [0 0 20 0 0 8 20 8] >>"));
  EXPECT_EQ(content_of("<< /Subtype /Underline /QuadPoints [0 0 20 0 20 14 0 14] >>"),
            content_of("<< /Subtype /Underline /QuadPoints [0 0 20 0 0 14 20 14] >>"));
}

// At the usual step of 1 this base would take a thousand million segments. The number of steps is
// capped and the step stretched to fit.
TEST(MarkupAppearance, VeryLongSquigglesStayBounded) {
  const std::string content = content_of("<< /Subtype /Squiggly /QuadPoints [0 8 1000000000 8 0 0 1000000000 0] >>");
  EXPECT_EQ(count_of(content, " l\n"), kMaxSquiggleSteps);
  EXPECT_LE(content.size(), 10u << 20);
  // Every step advances, and the last one lands on the base's end.
  EXPECT_TRUE(content.ends_with("\n1000000000 0.5 l\nS\n"));
  // The first of the stretched steps: 4096 of 244140.625 make up the whole base.
  EXPECT_NE(content.find("\n244140.625 1.5 l\n"), std::string::npos);

  // Many long quads share one budget.
  std::string quads;
  // Each quad alone would want 100000 steps, so a cap per quad would not hold the sum down.
  for (int i = 0; i < 1000; ++i) quads += "0 8 100000 8 0 0 100000 0 ";
  const std::string many = content_of("<< /Subtype /Squiggly /QuadPoints [" + quads + "] >>");
  EXPECT_LE(count_of(many, " l\n"), kMaxSquiggleStepsPerAnnot);
  // Sharing out the budget may lose a fraction of a step for each quad, which over 1000 quads
  // stays within 1000.
  EXPECT_GE(count_of(many, " l\n"), kMaxSquiggleStepsPerAnnot - 1000);
  // Each still ends at its base's end.
  EXPECT_EQ(count_of(many, "\n100000 0.5 l\nS\n") + count_of(many, "\n100000 1.5 l\nS\n"), 1000u);
}

// A redaction shows as a red outline only. /CA has no effect on it, as no graphics state is
// written, and quads take the place of the rectangle when there are any.
TEST(RedactAppearance, OutlinesQuadsOrTheRectangle) {
  // Moved in by half the line width, so 10 by 10 becomes 9 by 9 at 0.5 0.5.
  EXPECT_EQ(content_of("<< /Subtype /Redact /Rect [0 0 10 10] /CA 0.5 >>"), "1 0 0 RG\n1 w\n0.5 0.5 9 9 re\nS\n");
  // The corners are visited round the outline, not in the order of /QuadPoints, which would cross
  // over.
  EXPECT_EQ(content_of("<< /Subtype /Redact /Rect [0 0 10 10] /QuadPoints [0 8 5 8 0 0 5 0] >>"),
            "1 0 0 RG\n1 w\n0 0 m\n5 0 l\n5 8 l\n0 8 l\nh\nS\n");
}

}  // namespace
}  // namespace kx
