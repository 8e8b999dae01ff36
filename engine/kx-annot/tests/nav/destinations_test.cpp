/*
 * Checks how link destinations are resolved, parsed from text, taken from actions and written
 * back. The tests build small documents through NavDoc, whose pages sit at objects 10, 11 and so
 * on, and compare results with tables of expected targets. Pages count from 0 in a target, and
 * coordinates are display points measured down from the visible page's top-left corner. NaN stands
 * for a coordinate that was not given, so the comparisons go through expect_coord rather than
 * plain equality.
 */
#include "kx/annot/destinations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kx/core/parser.h"
#include "nav_fixture.h"

namespace kx {
namespace {

using testing::NavDoc;

constexpr float kNone = std::numeric_limits<float>::quiet_NaN();

// Parses text apart from any document, so a reference such as 3 0 R stays a reference until the
// function under test resolves it through its provider.
Result<Object> parse_object_text(std::string_view text) {
  Parser parser(text, 0);
  return parser.parse_object();
}

// Both NaN, or within 0.01.
void expect_coord(float got, float want, const std::string& what) {
  // NaN compares unequal to everything, itself included, so EXPECT_NEAR could not accept an
  // expected NaN.
  if (std::isnan(want)) {
    EXPECT_TRUE(std::isnan(got)) << what << ": " << got;
  } else {
    EXPECT_NEAR(got, want, 0.01) << what;
  }
}

// An empty page means that no target at all is expected. The defaults let a row such as {0} stand
// for the first page with no position and no zoom.
struct Want {
  std::optional<uint64_t> page;
  float x = kNone;
  float y = kNone;
  float zoom = 0;
};

void expect_target(const std::optional<LinkTarget>& got, const Want& want, const std::string& what) {
  if (!want.page) {
    EXPECT_FALSE(got) << what;
    return;
  }
  // The assertion returns from this helper only, so the caller's loop still goes on to its
  // remaining rows.
  ASSERT_TRUE(got) << what;
  EXPECT_TRUE(got->is_page) << what;
  EXPECT_EQ(got->page, *want.page) << what;
  EXPECT_FALSE(got->uri) << what;
  expect_coord(got->x, want.x, what + " x");
  expect_coord(got->y, want.y, what + " y");
  EXPECT_FLOAT_EQ(got->zoom, want.zoom) << what;
}

// Object 3 holds the destination under test, as template text.
std::optional<LinkTarget> resolve_text_object(const std::string& dest) {
  // Three pages of 612 by 792: object 10 is plain, object 11 is turned by 90 and object 12 is
  // cropped. The reference 3 0 R inside a case therefore names the destination itself, which is no
  // page.
  const NavDoc d("", {"", "/Rotate 90", "/CropBox [100 100 400 500]"}, "{{object 3 0}} " + dest + " endobj\n");
  // Passing a reference rather than the parsed value makes each case go through reference
  // resolution as well.
  return resolve_destination(d.provider, Object::from_ref(3, 0));
}

TEST(Destinations, ExplicitArraysOfEveryFit) {
  struct Case {
    const char* dest;
    Want want;
  };
  // On the plain page y is flipped: 700 becomes 792 - 700 = 92, and /FitR takes its top, 40,
  // giving 752. The crop box starts at 100 and ends at 500, so (150, 450) becomes (50, 50). A bare
  // integer is a page index from 0, so 2 is the last page and 3 leads nowhere. A coordinate that
  // is no number, or too large for a float, is dropped without losing the other one.
  const Case cases[] = {
      {"[10 0 R /XYZ null null 0]", {0}},
      {"[10 0 R /XYZ 100 700 1.5]", {0, 100, 92, 1.5}},
      {"[10 0 R /XYZ 100 700 -2]", {0, 100, 92, 0}},
      {"[10 0 R /XYZ (a) 700]", {0, kNone, 92}},
      {"[10 0 R /XYZ 340282366920938463463374607431768211456.0 700]", {0, kNone, 92}},
      {"[10 0 R /FitH 700]", {0, kNone, 92}},
      {"[10 0 R /FitBH 700]", {0, kNone, 92}},
      {"[10 0 R /FitV 50]", {0, 50, kNone}},
      {"[10 0 R /FitR 10 20 30 40]", {0, 10, 752}},
      {"[10 0 R /Fit 5 6]", {0}},
      {"[10 0 R (XYZ) 5 6]", {0}},
      {"[10 0 R]", {0}},
      // Turned a quarter: the top becomes the display x.
      {"[11 0 R /FitH 700]", {1, 700, kNone}},
      {"[11 0 R /FitV 50]", {1, kNone, 50}},
      {"[11 0 R /XYZ 50 700 2]", {1, 700, 50, 2}},
      // Measured from the crop box's top-left corner.
      {"[12 0 R /XYZ 150 450]", {2, 50, 50}},
      {"[12 0 R /XYZ null null]", {2}},
      {"[2 /Fit]", {2}},
      {"[3 /Fit]", {}},
      {"[-1 /Fit]", {}},
      {"[2.0 /Fit]", {}},
      {"[3 0 R /Fit]", {}},
      {"[]", {}},
      {"null", {}},
      {"42", {}},
  };
  for (const Case& c : cases) expect_target(resolve_text_object(c.dest), c.want, c.dest);
}

TEST(Destinations, NamedDestinationsDictionaryFirstThenTree) {
  // Intro and Dict stand in both the /Dests dictionary and the name tree, with different pages, so
  // the result shows which one answered. Self names itself and must end without a target.
  const NavDoc d("/Dests << /Intro null /Dict [11 0 R /Fit] /Wrap 5 0 R /Self /Self >> /Names << /Dests 4 0 R >>",
                 {"", "", ""},
                 "{{object 4 0}} << /Names [(Intro) [12 0 R /XYZ 0 792] (Dict) [10 0 R /Fit] (Tree) 6 0 R] >> endobj\n"
                 "{{object 5 0}} << /D [10 0 R /FitH 692] >> endobj\n"
                 "{{object 6 0}} << /D (Dict) >> endobj\n");
  struct Case {
    const char* name;
    Want want;
  };
  // Wrap reaches /FitH 692 through a dictionary's /D, so y is 792 - 692 = 100. Tree is found in
  // the tree, and its /D (Dict) starts a new lookup that ends at the dictionary's page 1.
  const Case cases[] = {
      {"Intro", {2, 0, 0}},     // a null in the dictionary hides nothing
      {"Dict", {1}},            // the dictionary wins over the tree
      {"Wrap", {0, kNone, 100}},
      {"Tree", {1}},            // a /D naming another destination
      {"Self", {}},
      {"Missing", {}},
  };
  for (const Case& c : cases) {
    // The same name is given as a string and as a name object; both forms must search both places.
    expect_target(resolve_destination(d.provider, Object::new_string(c.name)), c.want, c.name);
    expect_target(resolve_destination(d.provider, Object::new_name(c.name)), c.want, c.name);
  }
}

TEST(Destinations, ChainOfEightObjectsAtMost) {
  // n1 -> n2 -> ... -> nK -> [10 0 R /Fit]; the given name is the first of
  // the eight objects.
  auto chain = [](int names) {
    std::string dests = "/Dests <<";
    // Writes the links between names only; the last name gets the array after the loop. For 7 that
    // makes six links and then /n7 with the array.
    for (int i = 1; i < names; ++i) dests += " /n" + std::to_string(i) + " /n" + std::to_string(i + 1);
    dests += " /n" + std::to_string(names) + " [10 0 R /Fit] >>";
    return dests;
  };
  // Seven names and the array make eight objects, which is still allowed; eight names and the
  // array make nine.
  const NavDoc seven(chain(7), {""}, "");
  expect_target(resolve_destination(seven.provider, Object::new_name("n1")), {0}, "seven names");
  const NavDoc eight(chain(8), {""}, "");
  expect_target(resolve_destination(eight.provider, Object::new_name("n1")), {}, "eight names");
}

TEST(Destinations, TargetTexts) {
  // Five pages, so page=9 is out of range. The destination named 2 leads to page index 1, which
  // tells "#2" read as a name from "#2" read as a page number.
  const NavDoc d("/Dests << /Intro [13 0 R /XYZ 0 692] /2 [11 0 R /Fit] >>", {"", "", "", "", ""}, "");
  struct Case {
    const char* text;
    Want want;
  };
  // Page numbers in text count from 1, and x and y are display points already, so they are not
  // flipped. Zooms of 50 and 150 are percentages, but 10 stays 10. The position in zoom counts
  // only with both numbers present. A repeated key takes its last value, even a bad one:
  // page=2&page=0 gives nothing. A position from nameddest is not changed by x=5, and an
  // out-of-range page is not rescued by nameddest.
  const Case cases[] = {
      {"#page=+3", {2}},
      {"#page= 3 ", {2}},
      {"#page=0", {}},
      {"#page=-3", {}},
      {"#page=3x", {}},
      {"#page=", {}},
      {"#page=99999999999999999999", {}},
      {"#page=2&page=0", {}},
      {"#page=2&zoom=150", {1, kNone, kNone, 1.5}},
      {"#page=2&zoom=10", {1, kNone, kNone, 10}},
      {"#page=2&zoom=50,100,200", {1, 100, 200, 0.5}},
      {"#page=2&zoom=50,100", {1, kNone, kNone, 0.5}},
      {"#page=2&zoom=abc,1,2", {1, 1, 2}},
      {"#x=abc&page=1", {0}},
      {"#x=5&x=7&y=-1e2&page=1", {0, 7, -100}},
      {"#page=1&x=inf", {0}},
      {"#&&page=4&&", {3}},
      {"#Intro", {3, 0, 100}},
      {"Intro", {3, 0, 100}},
      {"#nameddest=Intro&x=5", {3, 0, 100}},
      {"#page=9&nameddest=Intro", {}},
      {"#2", {1}},
      {"https://example.com/a", {}},
      {"other.pdf#page=2", {}},
      {"#Missing", {}},
      {"", {}},
      {"#", {}},
  };
  for (const Case& c : cases) expect_target(resolve_target_text(d.provider, c.text), c.want, c.text);
}

TEST(Destinations, ActionTargets) {
  const NavDoc d("", {"", "", ""},
                 "{{object 3 0}} << /F (other.pdf) >> endobj\n"
                 "{{object 4 0}} <FEFF004100E9> endobj\n");
  // The page field is where the action is used, counted from 0; NextPage and PrevPage start from
  // it and lead nowhere past either end.
  struct Case {
    const char* action;
    uint64_t page;
    std::optional<uint64_t> want_page;
    std::optional<std::string> want_uri;
  };
  // The literal with \xFF is split because b is a hex digit and would otherwise join the escape;
  // the invalid byte must come out as U+FFFD. Remote page indexes count from 0 while the text form
  // counts from 1, so [4 /Fit] becomes page=5. In a file specification /UF wins over /F.
  const Case cases[] = {
      {"<< /S /URI /URI (https://example.com/x) >>", 0, {}, "https://example.com/x"},
      {"<< /S /URI /URI (a\xFF" "b) >>", 0, {}, "a\xEF\xBF\xBD" "b"},
      {"<< /S /URI /URI () >>", 0, {}, {}},
      {"<< /S /URI /URI /Name >>", 0, {}, {}},
      {"<< /S /GoTo /D [11 0 R /Fit] >>", 0, 1, {}},
      {"<< /S /GoTo /D [7 /Fit] >>", 0, {}, {}},
      {"<< /S /Named /N /FirstPage >>", 2, 0, {}},
      {"<< /S /Named /N /LastPage >>", 0, 2, {}},
      {"<< /S /Named /N /NextPage >>", 1, 2, {}},
      {"<< /S /Named /N /NextPage >>", 2, {}, {}},
      {"<< /S /Named /N /PrevPage >>", 1, 0, {}},
      {"<< /S /Named /N /PrevPage >>", 0, {}, {}},
      {"<< /S /Named /N /Print >>", 0, {}, {}},
      {"<< /S /GoToR /F (other.pdf) /D [4 /Fit] >>", 0, {}, "file:other.pdf#page=5"},
      {"<< /S /GoToR /F 3 0 R /D (Chapter 2) >>", 0, {}, "file:other.pdf#nameddest=Chapter 2"},
      {"<< /S /GoToE /F << /UF 4 0 R /F (x.pdf) >> /D /Part >>", 0, {}, "file:A\xC3\xA9#nameddest=Part"},
      {"<< /S /GoToR /D [4 /Fit] >>", 0, {}, "#page=5"},
      {"<< /S /Launch /F << /Unix (run.sh) >> >>", 0, {}, "file:run.sh"},
      {"<< /S /Launch >>", 0, {}, {}},
      {"<< /S /JavaScript /JS (app.alert(1)) >>", 0, {}, {}},
      {"<< /S (URI) /URI (x) >>", 0, {}, {}},
  };
  for (const Case& c : cases) {
    Result<Object> parsed = parse_object_text(c.action);
    ASSERT_TRUE(parsed.ok() && parsed->is_dict()) << c.action;
    const LinkTarget t = action_target(d.provider, *parsed->as_dict(), c.page);
    EXPECT_EQ(t.is_page, c.want_page.has_value()) << c.action;
    if (c.want_page) {
      EXPECT_EQ(t.page, *c.want_page) << c.action;
    }
    EXPECT_EQ(t.uri, c.want_uri) << c.action;
    // Holds for page targets too, since the only explicit destinations here are /Fit, which gives
    // no position.
    EXPECT_TRUE(std::isnan(t.x) && std::isnan(t.y)) << c.action;
  }
}

TEST(Destinations, BuildXyzWritesRoundedNumbersAndNullsForWhatIsNotGiven) {
  const NavDoc d("", {"", "/Rotate 90"}, "");
  Result<Object> none = build_xyz_destination(d.provider, 0, kNone, kNone, 0);
  ASSERT_TRUE(none.ok()) << none.error().to_string();
  const Array& a = *none->as_array();
  ASSERT_EQ(a.size(), 5u);
  EXPECT_EQ(a[0], Object::from_ref(10, 0));
  EXPECT_TRUE(a[1].is_name("XYZ"));
  EXPECT_TRUE(a[2].is_null() && a[3].is_null() && a[4].is_null());

  // 612.00001f rounds to 612, so the display y is 180 and the stored value 792 - 180 = 612,
  // written as an integer. The x is rounded to four decimals.
  Result<Object> exact = build_xyz_destination(d.provider, 0, 100.123456f, 792.0f - 612.00001f, 1.25f);
  ASSERT_TRUE(exact.ok());
  const Array& b = *exact->as_array();
  EXPECT_EQ(b[2].as_real(), 100.1235);
  EXPECT_EQ(b[3].as_int(), 612);
  EXPECT_EQ(b[4].as_real(), 1.25);

  // What is written reads back as the same display point, turned or not.
  for (const uint64_t page : {uint64_t{0}, uint64_t{1}}) {
    // On the turned page the axes swap, so display (30, 40) is stored as 40 then 30, and a missing
    // x must put its null in the second place.
    for (const auto& [x, y] : {std::pair{30.0f, 40.0f}, std::pair{kNone, 40.0f}, std::pair{30.0f, kNone}}) {
      Result<Object> dest = build_xyz_destination(d.provider, page, x, y, 0);
      ASSERT_TRUE(dest.ok());
      expect_target(resolve_destination(d.provider, *dest), {page, x, y}, "page " + std::to_string(page));
    }
  }
  EXPECT_FALSE(build_xyz_destination(d.provider, 5, 0, 0, 0).ok());
}

// The page dictionary sits directly in /Kids, so there is no object number for a destination to
// refer to.
TEST(Destinations, BuildXyzRefusesADirectPageDictionary) {
  const std::string text =
      "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
      "{{object 2 0}} << /Type /Pages /Kids [<< /Type /Page /MediaBox [0 0 100 100] >>] /Count 1 >> endobj\n"
      "{{xref}}\n{{trailer}}\n{{startxref}}\n";
  DocPtr doc = testing::document_of_bytes(testing::PdfFixture::from_template(text).bytes);
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  // Shows that the page itself is found, so the failure below comes from its being direct.
  ASSERT_EQ(provider.page_count(), 1u);
  Result<Object> dest = build_xyz_destination(provider, 0, 1, 1, 0);
  ASSERT_FALSE(dest.ok());
  EXPECT_EQ(dest.error().kind(), ErrorKind::NotFound);
  EXPECT_EQ(dest.error().message(), "page is not indirect");
}

TEST(Destinations, LinkedFileNames) {
  const NavDoc d("", {""}, "{{object 3 0}} <FEFF004100E9> endobj\n");
  struct Case {
    const char* file;
    const char* want;
  };
  // The order of preference is /UF, /F, then /DOS before /Mac. An entry that is no string is
  // passed over, so /F /name.pdf falls through to /Mac; with nothing usable the result is empty.
  const Case cases[] = {
      {"(plain.pdf)", "plain.pdf"},
      {"<< /F (f.pdf) /UF 3 0 R >>", "A\xC3\xA9"},
      {"<< /DOS (D.PDF) /Mac (m.pdf) >>", "D.PDF"},
      {"<< /F /name.pdf /Mac (m.pdf) >>", "m.pdf"},
      {"<< /EF << >> >>", ""},
      {"/name.pdf", ""},
  };
  for (const Case& c : cases) {
    Result<Object> parsed = parse_object_text(c.file);
    ASSERT_TRUE(parsed.ok()) << c.file;
    EXPECT_EQ(linked_file_name(d.provider, *parsed), c.want) << c.file;
  }
}

}  // namespace
}  // namespace kx
