// The colour and paint operators of appearances written for annotations
// without one, and the numbers they write.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "kx/core/document.h"
#include "kx/render/annotation_paint.h"
#include "kx/testing/object_document.h"

namespace kx {
namespace {

// Content streams have no exponent notation, so 1e10 and 1e-7 are written out in full. Negative
// zero loses its sign, and NaN and infinity become 0, since neither can be written as a number
// there.
TEST(AnnotationPaint, NumbersArePlainShortestDecimals) {
  const struct {
    float v;
    const char* text;
  } cases[] = {
      {1, "1"},           {0.5f, "0.5"},         {0.1f, "0.1"},       {-2.25f, "-2.25"},
      {-0.0f, "0"},       {1e10f, "10000000000"}, {1e-7f, "0.0000001"}, {99, "99"},
      {std::numeric_limits<float>::quiet_NaN(), "0"}, {std::numeric_limits<float>::infinity(), "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(content_number(c.v), c.text) << c.v;
}

// The count of usable numbers picks the operator: one is gray, three RGB, four CMYK, and other
// counts give none. Capital letters are for strokes. Unusable elements are skipped before
// counting, so the huge value followed by three zeros is RGB black.
TEST(AnnotationPaint, ColourOperatorsFromTheColourArrays) {
  // A real of about 1e300: finite as a double, not as a float.
  const std::string kHuge = "[1" + std::string(300, '0') + ".0 0 0 0]";
  const struct {
    const char* entry;  // the annotation's /C (or "" for none)
    bool stroke;
    std::optional<std::string> expected;
  } cases[] = {
      {"[1 0 0]", true, "1 0 0 RG"},
      {"[1 0 0]", false, "1 0 0 rg"},
      {"[0.25]", false, "0.25 g"},
      {"[0.25]", true, "0.25 G"},
      {"[0 0 0 1]", true, "0 0 0 1 K"},
      {"[0 0 0 1]", false, "0 0 0 1 k"},
      {"[]", true, std::nullopt},
      {"[1 0]", true, std::nullopt},
      {"[1 0 0 0 0]", true, std::nullopt},
      {"[1 /Red 0 0]", true, "1 0 0 RG"},      // a name is skipped: three numbers
      {kHuge.c_str(), true, "0 0 0 RG"},       // not finite as a float: skipped
      {"[3 0 R 0 0]", true, "1 0 0 RG"},       // elements are resolved
      {"/DeviceRGB", true, std::nullopt},
      {"", true, std::nullopt},
  };
  for (const auto& c : cases) {
    // Object 3 is a number an array may refer to; object 4 the entry.
    const DocPtr doc = testing::object_document(std::string("{{object 3 0}} 1 endobj\n{{object 4 0}} ") +
                                                (*c.entry ? c.entry : "null") + " endobj\n");
    ASSERT_TRUE(doc);
    Dict annotation;
    // An empty entry leaves the key out of the dictionary, which tests a missing C and not a null
    // one.
    if (*c.entry) annotation.set("C", *doc->object(4));
    EXPECT_EQ(colour_operator(*doc, annotation, "C", c.stroke), c.expected) << c.entry << " stroke " << c.stroke;
  }
}

// The default applies when there is no colour and the subtype is Highlight; a colour that is
// present passes through unchanged.
TEST(AnnotationPaint, HighlightsDefaultToYellow) {
  EXPECT_EQ(highlight_default_colour(std::nullopt, "Highlight"), "1 1 0 rg");
  EXPECT_EQ(highlight_default_colour("0 g", "Highlight"), "0 g");
  EXPECT_EQ(highlight_default_colour(std::nullopt, "Square"), std::nullopt);
  EXPECT_EQ(highlight_default_colour(std::nullopt, "Underline"), std::nullopt);
  EXPECT_EQ(highlight_default_colour("1 0 0 rg", "Underline"), "1 0 0 rg");
}

// A stroke needs a colour and a width above 0, which NaN does not meet; a fill needs a colour and
// a fillable shape. With neither, n ends the path unpainted.
TEST(AnnotationPaint, PaintOperatorFollowsColoursWidthAndClosure) {
  const std::optional<std::string> fill = "0 g", stroke = "0 G", none;
  const struct {
    bool fillable;
    // References to the three optionals declared above, which outlive the table.
    const std::optional<std::string>& fill;
    const std::optional<std::string>& stroke;
    float width;
    const char* expected;
  } cases[] = {
      {true, fill, stroke, 1, "B\n"},  {true, fill, stroke, 0, "f\n"},   {true, fill, none, 1, "f\n"},
      {true, none, stroke, 1, "S\n"},  {true, none, stroke, 0, "n\n"},   {true, none, none, 1, "n\n"},
      {false, fill, stroke, 1, "S\n"}, {false, fill, none, 1, "n\n"},    {false, none, stroke, 0, "n\n"},
      {true, fill, stroke, std::numeric_limits<float>::quiet_NaN(), "f\n"},
  };
  for (const auto& c : cases) {
    // The leading text shows that the operator is appended and what is already there is kept.
    std::string out = "x ";
    paint_operator(c.fillable, c.fill, c.stroke, c.width, out);
    EXPECT_EQ(out, std::string("x ") + c.expected)
        << c.fillable << " " << c.fill.has_value() << " " << c.stroke.has_value() << " " << c.width;
  }
}

}  // namespace
}  // namespace kx
