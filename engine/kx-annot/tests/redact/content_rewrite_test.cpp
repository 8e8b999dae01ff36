// Page content rewritten without what lies under redaction areas: glyphs,
// paths, images and forms, with every kept glyph where it was.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../annot/annot_fixture.h"
#include "../appearance/saved_file_check.h"
#include "kx/annot/redaction.h"
#include "kx/testing/peer_text.h"

namespace kx {
namespace {

using testing::pages_document;

// A font whose A, B and C advance by 600, 700 and 800 thousandths.
constexpr std::string_view kFont =
    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 65 /LastChar 67 /Widths [600 700 800] >>";

// Page 100 (200 x 300) drawing `content` with font F1, form X1 and image I1.
struct RedactPage {
  // page_extra goes into the page dictionary as it is, objects replaces the default objects 52 to
  // 54, and contents is the value of /Contents.
  explicit RedactPage(std::string_view content, std::string_view page_extra = "", std::string_view objects = "",
                      std::string_view contents = "50 0 R")
      : doc(make(content, page_extra, objects, contents)), provider(*doc) {}

  static DocPtr make(std::string_view content, std::string_view page_extra, std::string_view objects,
                     std::string_view contents) {
    std::string t = "{{header}}{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
                    "{{object 2 0}} << /Type /Pages /MediaBox [0 0 200 300] /Count 1 /Kids [100 0 R] >> endobj\n"
                    "{{object 100 0}} << /Type /Page /Parent 2 0 R /Resources << /Font << /F1 51 0 R "
                    ">> /XObject << /X1 52 0 R /X2 53 0 R /I1 54 0 R >> >> /Contents ";
    t += contents;
    t += " ";
    t += page_extra;
    t += " >> endobj\n{{object 50 0}} << /Length {{streamlen}} >> stream\n";
    t += content;
    t += "\nendstream endobj\n{{object 51 0}} ";
    t += kFont;
    t += " endobj\n";
    // Given objects replace the defaults as a whole, while the page's resources still name 52 to
    // 54. A test that brings its own therefore points the resources at them afterwards. By default
    // X1 shows ABC at 10 10, X2 does the same and then draws itself as /Self, and I1 is a 2 x 2
    // grey image.
    if (objects.empty()) {
      objects =
          "{{object 52 0}} << /Type /XObject /Subtype /Form /BBox [0 0 100 100] /Resources << /Font << /F1 51 0 R >> "
          ">> /Length {{streamlen}} >> stream\nBT /F1 10 Tf 10 10 Td (ABC) Tj ET\nendstream endobj\n"
          "{{object 53 0}} << /Type /XObject /Subtype /Form /BBox [0 0 100 100] /Resources << /XObject << /Self 53 0 R "
          ">> /Font << /F1 51 0 R >> >> /Length {{streamlen}} >> stream\nBT /F1 10 Tf 10 10 Td (ABC) Tj ET /Self Do\n"
          "endstream endobj\n"
          "{{object 54 0}} << /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray "
          "/BitsPerComponent 8 /Length 4 >> stream\n\x10\x20\x30\x40\nendstream endobj\n";
    }
    t += objects;
    t += "{{xref}}{{trailer}}{{startxref}}";
    return testing::document_of_bytes(testing::PdfFixture::from_template(t).bytes);
  }

  Result<RedactionCounts> redact(std::vector<Rect> rects, uint32_t flags = 0) {
    std::vector<Quad> quads;
    // The corners go upper left, upper right, lower left, lower right, the same order as in the
    // /QuadPoints used by these tests, and not around the outline.
    for (const Rect& r : rects) quads.push_back(Quad{{r.x0, r.y1}, {r.x1, r.y1}, {r.x0, r.y0}, {r.x1, r.y0}});
    return redact_page_content(provider, 0, RedactionAreas::from_quads(std::move(quads)), flags, std::nullopt);
  }

  Dict page() const { return provider.object_dict(100, 0).value_or(Dict()); }

  // The page's content as stored now, decoded.
  std::string content() const {
    const std::optional<std::vector<uint8_t>> data = provider.resolve_stream_data(*page().get("Contents"));
    return data ? std::string(data->begin(), data->end()) : "(none)";
  }

  // The stream an XObject resource of the page names now, decoded.
  std::string xobject_content(std::string_view name) const { return resource_content("XObject", name); }

  std::string resource_content(std::string_view category, std::string_view name) const {
    // A missing category, a missing name and an entry that is no stream all end in (none). Tests
    // use this to see that a resource is no longer named.
    const std::optional<Dict> resources = provider.get_dict(page(), "Resources");
    const std::optional<Dict> entries = resources ? provider.get_dict(*resources, category) : std::nullopt;
    const Object* entry = entries ? entries->get(name) : nullptr;
    const std::optional<std::vector<uint8_t>> data = entry ? provider.resolve_stream_data(*entry) : std::nullopt;
    return data ? std::string(data->begin(), data->end()) : "(none)";
  }

  // The page's resources of a category become these (name, object) pairs.
  void set_resources(std::string_view category, std::vector<std::pair<std::string, Object>> entries) {
    // The named category is replaced, not added to, and the other categories stay. Page and
    // resources are copies, so the last line has to store them. The function returns void because
    // ASSERT_TRUE needs that, and a failure there leaves this helper only, not the test.
    Dict dict = page();
    Dict resources = provider.get_dict(dict, "Resources").value();
    Dict named;
    for (auto& [name, value] : entries) named.set(name, std::move(value));
    resources.set(category, Object::from_dict(std::move(named)));
    dict.set("Resources", Object::from_dict(resources));
    ASSERT_TRUE(provider.set_dict(100, 0, dict).ok());
  }

  // Declared before provider, which is initialised from it.
  DocPtr doc;
  DocumentProvider provider;
};

// B of "ABC" at 10 pt from x 100 spans 106..113, y 98..108.
constexpr Rect kOverB{107, 95, 112, 110};

// A removed glyph leaves its advance behind as a number in TJ, so that what follows does not move.
// The number is in thousandths of the font size and negative to move right: B is 700 wide, hence
// -700. Without a text-only flag a glyph goes when enough of its box is covered, even if its
// centre is not.
TEST(ContentRewrite, TextLosesOnlyTheCoveredGlyphs) {
  struct Case {
    const char* name;
    const char* content;
    std::vector<Rect> areas;
    uint32_t flags;
    const char* expected;  // a line of the new content
    uint64_t glyphs;
  };
  // The -50.25 already there joins the 700 of B to give -750.25. Character spacing of 2 is 200
  // thousandths at 10 pt, so B leaves 900. Scaling to 50 % halves the number's effect as well as
  // the glyph, so it stays 700. The quote operators are split into their parts, with the line move
  // as T* and the spacings as Tw and Tc, since a TJ cannot do these. D lies past /LastChar and has
  // no width, so it leaves no number.
  const Case cases[] = {
      {"middle glyph", "BT /F1 10 Tf 100 100 Td (ABC) Tj ET", {kOverB}, 0, "[(A)-700(C)] TJ", 1},
      {"every glyph", "BT /F1 10 Tf 100 100 Td (ABC) Tj ET", {{90, 90, 130, 120}}, 0, "[-2100] TJ", 3},
      {"merged with a number", "BT /F1 10 Tf 100 100 Td [(A)-50.25(BC)] TJ ET", {{107.5, 95, 112.5, 110}}, 0,
       "[(A)-750.25(C)] TJ", 1},
      {"spacing counts", "BT /F1 10 Tf 2 Tc 100 100 Td (ABC) Tj ET", {{109, 95, 114, 110}}, 0, "[(A)-900(C)] TJ",
       1},
      {"scaled text", "BT /F1 10 Tf 50 Tz 100 100 Td (ABC) Tj ET", {{103.5, 95, 106, 110}}, 0, "[(A)-700(C)] TJ",
       1},
      {"quote", "BT /F1 10 Tf 12 TL 100 112 Td (ABC) ' ET", {kOverB}, 0, "T*\n[(A)-700(C)] TJ", 1},
      {"double quote", "BT /F1 10 Tf 12 TL 100 112 Td 0 0 (ABC) \" ET", {kOverB}, 0,
       "0 Tw\n0 Tc\nT*\n[(A)-700(C)] TJ", 1},
      // 20 % of B's box is covered but not its centre.
      {"overlap without text-only", "BT /F1 10 Tf 100 100 Td (ABC) Tj ET", {{111.5, 90, 120, 120}}, 0,
       "[(A)-1500] TJ", 2},
      {"a zero-width glyph is 0.3 wide", "BT /F1 10 Tf 100 100 Td (ADC) Tj ET", {{107, 95, 108, 110}}, 0,
       "[(A)(C)] TJ", 1},
  };
  for (const Case& c : cases) {
    RedactPage page(c.content);
    Result<RedactionCounts> counts = page.redact(c.areas, c.flags);
    ASSERT_TRUE(counts.ok()) << c.name << ": " << counts.error().message();
    EXPECT_EQ(counts->glyphs_removed, c.glyphs) << c.name;
    EXPECT_NE(page.content().find(c.expected), std::string::npos) << c.name << ":\n" << page.content();
  }
}

TEST(ContentRewrite, TextOnlyTestsCentresAlone) {
  RedactPage page("BT /F1 10 Tf 100 100 Td (ABC) Tj ET");
  // The area starts at x 111.5. The centre of B, at 109.5, is outside and B stays, while that of
  // C, at 117, is inside. Without the flag this same area takes both.
  ASSERT_EQ(page.redact({{111.5, 90, 120, 120}}, redact_flags::kTextOnly)->glyphs_removed, 1u);
  EXPECT_NE(page.content().find("[(AB)-800] TJ"), std::string::npos) << page.content();
}

TEST(ContentRewrite, UncoveredOperatorsStayAndNoAreaChangesNothing) {
  RedactPage page("BT /F1 10 Tf 100 100 Td (ABC) Tj ET");
  // With no areas at all the page is not rewritten and keeps its stream.
  ASSERT_TRUE(page.redact({}).ok());
  EXPECT_EQ(page.page().get("Contents")->as_ref(), (ObjRef{50, 0}));
  // An area that meets nothing still leads to a rewrite into a new stream, with all counts zero.
  ASSERT_EQ(page.redact({{0, 0, 10, 10}}).value(), RedactionCounts{});
  EXPECT_NE(page.page().get("Contents")->as_ref(), (ObjRef{50, 0}));
  // A string that loses nothing keeps its own Tj and is not turned into a TJ.
  EXPECT_NE(page.content().find("(ABC) Tj"), std::string::npos) << page.content();
}

TEST(ContentRewrite, PathsMeetingTheAreas) {
  struct Case {
    const char* name;
    const char* content;
    uint32_t flags;
    const char* kept;     // found in the new content
    const char* missing;  // not found
  };
  // The one area spans 50 to 100 both ways. The first rectangle ends at x 10 + 39.995 = 49.995,
  // which is 0.005 short of it and still counts as meeting, though not as being inside. A path
  // that also clips loses its painting only: f becomes n and W stays, because later drawing
  // depends on the clip. Text-only wins over the path flag.
  const Case cases[] = {
      {"touching within 0.01", "10 60 39.995 10 re f", redact_flags::kPaths, "", "re"},
      {"inside only: not inside", "10 60 39.995 10 re f", redact_flags::kPaths | redact_flags::kPathsInside, "re\nf",
       ""},
      {"inside only: inside", "55 55 5 5 re f", redact_flags::kPaths | redact_flags::kPathsInside, "", "re"},
      {"clip stays", "55 55 5 5 re W f", redact_flags::kPaths, "re\nW\nn", "\nf"},
      {"text only keeps paths", "55 55 5 5 re f", redact_flags::kPaths | redact_flags::kTextOnly, "re\nf", ""},
      {"paths not asked for", "55 55 5 5 re f", 0, "re\nf", ""},
  };
  for (const Case& c : cases) {
    RedactPage page(c.content);
    ASSERT_TRUE(page.redact({{50, 50, 100, 100}}, c.flags).ok()) << c.name;
    const std::string content = page.content();
    // An empty string stands for no check, as searching for it would succeed on any content.
    if (*c.kept) {
      EXPECT_NE(content.find(c.kept), std::string::npos) << c.name << ":\n" << content;
    }
    if (*c.missing) {
      EXPECT_EQ(content.find(c.missing), std::string::npos) << c.name << ":\n" << content;
    }
  }
}

TEST(ContentRewrite, CoverageOfAnImageSquare) {
  // Calls the coverage test directly, with no page or document, on the unit square carried by the
  // image's matrix.
  const auto areas_of = [](std::vector<Quad> quads) { return RedactionAreas::from_quads(std::move(quads)); };
  const auto box = [](float x0, float y0, float x1, float y1) { return Quad{{x0, y1}, {x1, y1}, {x0, y0}, {x1, y0}}; };
  // The image: 100 x 100 at (100, 100).
  const Matrix image{100, 0, 0, 100, 100, 100};
  struct Case {
    const char* name;
    std::vector<Quad> quads;
    Coverage expected;
  };
  // Full needs a single quad over the whole image. The two halves meet at x 150 and together hide
  // all of it, yet count as Partial. The strip from y 148 to 150 is only 2 high and must not be
  // missed. The diamond's lower left edge runs along x + y = 409, while the image's nearest
  // corner, (200, 200), has the sum 400 and lies outside.
  const Case cases[] = {
      {"inside", {box(90, 90, 210, 210)}, Coverage::Full},
      {"all but a strip", {box(105, 90, 210, 210)}, Coverage::Partial},
      {"a thin strip between sample rows", {box(90, 148, 210, 150)}, Coverage::Partial},
      {"a corner", {box(190, 190, 250, 250)}, Coverage::Partial},
      {"elsewhere", {box(300, 300, 310, 310)}, Coverage::Clear},
      // A diamond whose box meets the square while the diamond does not.
      {"beside a corner", {Quad{{197, 212}, {212, 227}, {212, 197}, {227, 212}}}, Coverage::Clear},
      {"two halves", {box(90, 90, 150, 210), box(150, 90, 210, 210)}, Coverage::Partial},
      {"none", {}, Coverage::Clear},
  };
  for (const Case& c : cases) EXPECT_EQ(areas_of(c.quads).coverage(image), c.expected) << c.name;
}

TEST(ContentRewrite, WhollyCoveredImagesGoBoxedWhenAsked) {
  struct Case {
    uint32_t flags;
    const char* box;
  };
  // The box is asked for, then not asked for, then asked for along with kNoBoxes, which wins.
  for (const Case& c : {Case{redact_flags::kBoxImages, "q 0 g 0 0 1 1 re f Q"}, Case{0, nullptr},
                        Case{redact_flags::kBoxImages | redact_flags::kNoBoxes, nullptr}}) {
    // The same square, 60 to 80 both ways, is drawn once through the resource I1 and once as an
    // inline image. Both lie wholly inside the area from 50 to 100.
    RedactPage page("q 20 0 0 20 60 60 cm /I1 Do Q q 20 0 0 20 60 60 cm BI /W 1 /H 1 /CS /G /BPC 8 ID \x7f EI Q");
    Result<RedactionCounts> counts = page.redact({{50, 50, 100, 100}}, c.flags);
    ASSERT_TRUE(counts.ok());
    EXPECT_EQ(counts->images_removed, 2u) << c.flags;
    const std::string content = page.content();
    EXPECT_EQ(content.find("Do"), std::string::npos) << content;
    EXPECT_EQ(content.find("BI"), std::string::npos) << content;
    // The page no longer names the image: a full save drops it.
    EXPECT_EQ(page.xobject_content("I1"), "(none)");
    // X1 is not drawn by this content and keeps its name all the same; only the image that was
    // removed loses its entry.
    EXPECT_NE(page.xobject_content("X1"), "(none)");
    const size_t first = c.box ? content.find(c.box) : std::string::npos;
    // An image fills the unit square under its matrix, so a box of 0 0 1 1 written in its place
    // covers exactly the same spot. There has to be one for each of the two images.
    if (c.box) {
      EXPECT_NE(first, std::string::npos) << content;
      EXPECT_NE(content.find(c.box, first + 1), std::string::npos) << content;
    } else {
      EXPECT_EQ(content.find("re f"), std::string::npos) << content;
    }
  }
}

TEST(ContentRewrite, FormsAreCopiedForTheUseThatLosesSomething) {
  // X1 drawn over the area at (100, 90) and away from it at (0, 200).
  RedactPage page("q 1 0 0 1 90 90 cm /X1 Do Q q 1 0 0 1 0 200 cm /X1 Do Q");
  // The form's text starts at 10 10, so the first use puts it at (100, 100) and its B under the
  // area. The second use puts it at (10, 210), well away.
  Result<RedactionCounts> counts = page.redact({{106 + 1, 95, 112, 110}});
  ASSERT_TRUE(counts.ok());
  EXPECT_EQ(counts->glyphs_removed, 1u);
  const std::string content = page.content();
  // A copy is named after the original with _r and more behind it. The full name is cut out below,
  // from after the slash to the next space.
  const size_t copy = content.find("/X1_r");
  ASSERT_NE(copy, std::string::npos) << content;
  // Looked for after the copy's place, so this must be the second use, which still draws the
  // original.
  EXPECT_NE(content.find("/X1 Do", copy), std::string::npos) << content;
  const std::string name = content.substr(copy + 1, content.find(' ', copy) - copy - 1);
  EXPECT_NE(page.xobject_content(name).find("[(A)-700(C)] TJ"), std::string::npos) << page.xobject_content(name);
  // The original form must stay whole, since the second use draws it with B visible.
  EXPECT_NE(page.xobject_content("X1").find("(ABC) Tj"), std::string::npos);
}

TEST(ContentRewrite, FormsDrawingEachOtherAreCopiedOncePerMatrix) {
  // Twenty levels, each drawing the next twice under one matrix: 2^20 paths
  // lead to the glyphs at the bottom.
  std::string objects;
  // The forms are objects 60 to 79. Each finds the next under the same name N in its own
  // resources, and only the last one shows text.
  for (int level = 0; level < 20; ++level) {
    const int num = 60 + level;
    const std::string body = level == 19 ? "BT /F1 10 Tf 100 100 Td (ABC) Tj ET" : "/N Do /N Do";
    objects += "{{object " + std::to_string(num) + " 0}} << /Type /XObject /Subtype /Form /BBox [0 0 200 300] "
               "/Resources << /Font << /F1 51 0 R >> /XObject << /N " + std::to_string(num + 1) +
               " 0 R >> >> /Length {{streamlen}} >> stream\n" + body + "\nendstream endobj\n";
  }
  RedactPage page("/N0 Do", "", objects);
  Dict dict = page.page();
  Dict resources = page.provider.get_dict(dict, "Resources").value();
  // The template's page has no N0, so the XObject resources are replaced to name the top form
  // before the redaction.
  resources.set("XObject", dict_object_from_entries({{"N0", Object::from_ref(60, 0)}}));
  dict.set("Resources", Object::from_dict(resources));
  ASSERT_TRUE(page.provider.set_dict(100, 0, dict).ok());
  Result<RedactionCounts> counts = page.redact({kOverB});
  ASSERT_TRUE(counts.ok()) << counts.error().message();
  // The glyph is counted once because every path down shares one copy. Walking each path
  // separately would double the work at every level.
  EXPECT_EQ(counts->glyphs_removed, 1u);
  // Every level but the page's is a copy: the bottom one without B.
  std::string name = page.content().substr(1, page.content().find(' ') - 1);
  // The page's only drawing starts with the name, so the text between the slash and the first
  // space is what the page now calls the copy.
  EXPECT_EQ(name.rfind("N0_r", 0), 0u) << page.content();
}

TEST(ContentRewrite, AFormDrawnTenThousandTimesIsCopiedOncePerPlaceUnderTheArea) {
  // X1 ("ABC" at 10 pt, 10 10 into the form) drawn 10,000 times over four
  // places in turn; only the first puts its B under the area.
  struct Place {
    float x, y;
    bool loses_b;
  };
  // The B of X1 starts 16 right of a place and 10 above it. For the first place that is (106,
  // 100), which is under the area; the other three come nowhere near it.
  constexpr Place kPlaces[] = {{90, 90, true}, {0, 200, false}, {90, 150, false}, {0, 0, false}};
  constexpr int kDraws = 10000;
  std::string content;
  for (int i = 0; i < kDraws; ++i) {
    const Place& p = kPlaces[i % 4];
    // Cast to int so that the numbers are written as 90 and not as 90.000000.
    content += "q 1 0 0 1 " + std::to_string(static_cast<int>(p.x)) + " " + std::to_string(static_cast<int>(p.y)) +
               " cm /X1 Do Q\n";
  }
  RedactPage page(content);
  Result<RedactionCounts> counts = page.redact({kOverB});
  ASSERT_TRUE(counts.ok()) << counts.error().message();
  // The count is per glyph taken out of a copy, not per drawing: 2,500 uses lose their B, and it
  // counts once.
  EXPECT_EQ(counts->glyphs_removed, 1u);

  // Every use at the first place draws one copy under one name.
  const std::string rewritten = page.content();
  std::set<std::string> copy_names;
  size_t copy_uses = 0;
  // Gathers the distinct names and counts the uses separately, so a new copy for each drawing
  // would show up as more than one name.
  for (size_t at = rewritten.find("/X1_r"); at != std::string::npos; at = rewritten.find("/X1_r", at + 1)) {
    copy_names.insert(rewritten.substr(at + 1, rewritten.find(' ', at) - at - 1));
    ++copy_uses;
  }
  ASSERT_EQ(copy_names.size(), 1u);
  // Every fourth drawing is at the first place, so 10000 / 4 = 2500 uses must have changed over to
  // the copy.
  EXPECT_EQ(copy_uses, size_t{kDraws / 4});
  const Dict xobjects = page.provider.get_dict(*page.provider.get_dict(page.page(), "Resources"), "XObject").value();
  EXPECT_EQ(xobjects.size(), 4u) << "X1, X2, I1 and the one copy, nothing else";
  EXPECT_NE(page.xobject_content(*copy_names.begin()).find("[(A)-700(C)] TJ"), std::string::npos);

  // Another reader finds B gone where the area lies and kept elsewhere.
  if (!testing::have_tool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
  const testing::SavedFile file(*page.doc);
  ASSERT_FALSE(file.path.empty());
  const std::vector<testing::PeerWord> words = testing::pdftotext_words(file.path, 0);
  for (const Place& place : kPlaces) {
    // The text's baseline lies 10 above the place; pdftotext counts y down from the top (300).
    std::u32string found;
    // Words are joined because the gap left by B may split the text in two. A word belongs to a
    // place when its middle is in a window around the text, which runs from 10 to 31 right of the
    // place. The windows do not overlap: for the places at x 90 they span y 95 to 115 and 155 to
    // 175.
    for (const testing::PeerWord& word : words) {
      const float x = (word.box.x0 + word.box.x1) / 2, y = 300 - (word.box.y0 + word.box.y1) / 2;
      if (x > place.x + 5 && x < place.x + 40 && y > place.y + 5 && y < place.y + 25) found += word.text;
    }
    SCOPED_TRACE(::testing::Message() << "place " << place.x << " " << place.y);
    EXPECT_NE(found.find(U'A'), std::u32string::npos);
    EXPECT_NE(found.find(U'C'), std::u32string::npos);
    // B must be missing at the first place and present at each of the others, so losing too much
    // fails here as well as losing too little.
    EXPECT_EQ(found.find(U'B') != std::u32string::npos, !place.loses_b);
  }
}

TEST(ContentRewrite, AFormInsideItselfIsEnteredOnce) {
  // X2 shows its text like X1 and then draws itself through /Self. The walk has to stop at the
  // inner drawing, or it would go down without end.
  RedactPage page("q 1 0 0 1 90 90 cm /X2 Do Q");
  Result<RedactionCounts> counts = page.redact({{106 + 1, 95, 112, 110}});
  ASSERT_TRUE(counts.ok()) << counts.error().message();
  const std::string content = page.content();
  const size_t copy = content.find("/X2_r");
  ASSERT_NE(copy, std::string::npos) << content;
  // The copy's name runs from after the slash to the next space.
  const std::string name = content.substr(copy + 1, content.find(' ', copy) - copy - 1);
  // The copy no longer leads back to the form that still shows B.
  EXPECT_EQ(page.xobject_content(name).find("/Self"), std::string::npos) << page.xobject_content(name);
}

TEST(ContentRewrite, SavedStatesBeyondTheRenderersLimitAreWrittenBack) {
  std::string content;
  // Six hundred states are saved and later restored around the text. The rewrite must write out
  // every one of them, or the pairs would no longer match.
  for (int i = 0; i < 600; ++i) content += "q ";
  content += "BT /F1 10 Tf 100 100 Td (ABC) Tj ET";
  for (int i = 0; i < 600; ++i) content += " Q";
  RedactPage page(content);
  ASSERT_EQ(page.redact({kOverB})->glyphs_removed, 1u);
  const std::string out = page.content();
  size_t qs = 0;
  size_t big_qs = 0;
  // Looks at the two characters after each line break, which finds operators alone on their line.
  // Each pass steps past the break it found, so the loop moves on.
  for (size_t at = 0; (at = out.find('\n', at)) != std::string::npos; ++at) {
    qs += out.compare(at + 1, 2, "q\n") == 0;
    big_qs += out.compare(at + 1, 2, "Q\n") == 0;
  }
  // The very first q has no line break before it, so the loop misses it and it is added here.
  EXPECT_EQ(qs + (out.rfind("q\n", 0) == 0), 600u);
  EXPECT_EQ(big_qs, 600u);
}

TEST(ContentRewrite, AlternateTextOfASequenceThatLostGlyphsGoes) {
  // Both sequences carry the same alternate text, but only the first, at y 100, has its B under
  // the area; the other is at y 200. Left in place, the first /ActualText would still spell out
  // the removed letter.
  const std::string marked =
      "/Span << /ActualText (ABC) /Lang (en) >> BDC BT /F1 10 Tf 100 100 Td (ABC) Tj ET EMC "
      "/Span << /ActualText (ABC) >> BDC BT /F1 10 Tf 100 200 Td (ABC) Tj ET EMC";
  RedactPage page(marked);
  ASSERT_EQ(page.redact({kOverB})->glyphs_removed, 1u);
  const std::string content = page.content();
  // Only the alternate text is dropped from the property list; the language stays.
  EXPECT_NE(content.find("/Span <</Lang(en)>> BDC"), std::string::npos) << content;
  EXPECT_NE(content.find("/ActualText(ABC)"), std::string::npos) << "the untouched sequence keeps it:\n" << content;
  // The first and the last match are the same, so exactly one sequence still has its alternate
  // text.
  EXPECT_EQ(content.find("/ActualText(ABC)"), content.rfind("/ActualText(ABC)")) << content;
}

TEST(ContentRewrite, RotatedPagesCompareInDefaultUserSpace) {
  // The area is the same as for an unrotated page. If it were turned along with the page's
  // display, it would no longer lie over B.
  RedactPage page("BT /F1 10 Tf 100 100 Td (ABC) Tj ET", "/Rotate 90");
  ASSERT_EQ(page.redact({kOverB})->glyphs_removed, 1u);
  EXPECT_NE(page.content().find("[(A)-700(C)] TJ"), std::string::npos);
}

TEST(ContentRewrite, VerticalTextLosesTheCoveredGlyphs) {
  // Three CIDs from (100, 200) downwards, one em apart at 10 pt.
  RedactPage page(
      "BT /V1 10 Tf 100 200 Td <000100020003> Tj ET", "",
      "{{object 52 0}} << /Type /Font /Subtype /Type0 /BaseFont /Mincho /Encoding /Identity-V /DescendantFonts [55 0 R] "
      ">> endobj\n{{object 55 0}} << /Type /Font /Subtype /CIDFontType0 /BaseFont /Mincho /CIDSystemInfo << "
      "/Registry (Adobe) /Ordering (Japan1) /Supplement 0 >> /DW 1000 /DW2 [880 -1000] >> endobj\n");
  // The page's resources name the font as /V1 through the page dictionary below.
  Dict dict = page.page();
  Dict resources = page.provider.get_dict(dict, "Resources").value();
  // Object 52, by default the form X1, is a font in this document. The category is replaced, so V1
  // is the only font the page names.
  resources.set("Font", dict_object_from_entries({{"V1", Object::from_ref(52, 0)}}));
  dict.set("Resources", Object::from_dict(resources));
  ASSERT_TRUE(page.provider.set_dict(100, 0, dict).ok());
  // The second glyph hangs from y 190 to 180, centred on x 100.
  Result<RedactionCounts> counts = page.redact({{98, 182, 102, 188}});
  ASSERT_TRUE(counts.ok());
  EXPECT_EQ(counts->glyphs_removed, 1u);
  // In vertical writing the number is subtracted from the y position, so it is positive here: 1000
  // moves down by the 10 points the second glyph took, and the third stays where it was.
  EXPECT_NE(page.content().find("[<0001>1000<0003>] TJ"), std::string::npos) << page.content();
}

// P1 tiles a 50 x 50 cell showing ABC at (5, 5): in the tile at (100, 100),
// A spans 105..111. P2 is a shading. Form Fp fills 100 80 50 50 with P1.
constexpr std::string_view kPatterns =
    "{{object 60 0}} << /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 50 50] /XStep 50 /YStep 50 "
    "/Resources << /Font << /F1 51 0 R >> >> /Length {{streamlen}} >> stream\nBT /F1 10 Tf 5 5 Td (ABC) Tj ET\n"
    "endstream endobj\n{{object 61 0}} << /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceRGB "
    "/Coords [0 0 1 0] /Function << /FunctionType 2 /Domain [0 1] /C0 [0 0 0] /C1 [1 1 1] /N 1 >> >> >> endobj\n"
    "{{object 62 0}} << /Type /XObject /Subtype /Form /BBox [0 0 200 300] /Resources << /Pattern << /P1 60 0 R >> >> "
    "/Length {{streamlen}} >> stream\n/Pattern cs /P1 scn 100 80 50 50 re f\nendstream endobj\n";

TEST(ContentRewrite, PatternCellsLoseWhatTheirTilesPutUnderTheAreas) {
  struct Case {
    const char* name;
    const char* content;
    Rect area;
    const char* scn;   // the colour line of the new content
    uint64_t glyphs;
  };
  // The areas from x 107 to 110 hold the centre of A at 108 and end before B starts at 111. Glyphs
  // go only if the painted shape shows the pattern there, so a fill at 0 to 40 changes nothing. In
  // the case with nothing underneath, the tile's text ends at x 126, short of the area at 140. A
  // shading has no cell to take glyphs from and keeps its name.
  const Case cases[] = {
      {"a fill over the areas", "/Pattern cs /P1 scn 100 100 50 50 re f", {107, 95, 110, 110}, "/P1_r", 1},
      // The stroke paints 3 units either side of y 108, over A's centre.
      {"a stroke over the areas", "/Pattern CS /P1 SCN 100 108 m 150 108 l S", {107, 95, 110, 110}, "/P1_r", 1},
      // The 40 pt A (100..124) stays; what the pattern shows through it goes.
      {"text shown with the pattern", "/Pattern cs /P1 scn BT /F1 40 Tf 100 100 Td (A) Tj ET",
       {107, 95, 110, 110}, "/P1_r", 1},
      {"a stroke beside the areas", "/Pattern CS /P1 SCN 100 100 m 150 100 l S", {107, 95, 110, 110}, "/P1 SCN",
       0},
      {"a fill away from the areas", "/Pattern cs /P1 scn 0 0 40 40 re f", {107, 95, 110, 110}, "/P1 scn", 0},
      {"tiles that put nothing under the areas", "/Pattern cs /P1 scn 100 100 50 50 re f", {140, 140, 148, 148},
       "/P1 scn", 0},
      {"a shading pattern", "/Pattern cs /P2 scn 100 100 50 50 re f", {107, 95, 110, 110}, "/P2 scn", 0},
      // Drawn 20 up, the form paints 100..150; A's centre lies at y 108 in
      // the page's space, the renderer's, and at y 128 in the form's, the
      // one other readers take.
      {"a pattern in a form as other readers map it", "q 1 0 0 1 0 20 cm /Fp Do Q", {107, 120, 110, 135},
       "/Fp_r", 1},
  };
  for (const Case& c : cases) {
    RedactPage page(c.content, "", kPatterns);
    // All cases share these names, and each draws only those it needs. Replacing the categories
    // also drops the template's names for objects 52 to 54, which this document does not define.
    page.set_resources("Pattern", {{"P1", Object::from_ref(60, 0)}, {"P2", Object::from_ref(61, 0)}});
    page.set_resources("XObject", {{"Fp", Object::from_ref(62, 0)}});
    Result<RedactionCounts> counts = page.redact({c.area});
    ASSERT_TRUE(counts.ok()) << c.name << ": " << counts.error().message();
    EXPECT_EQ(counts->glyphs_removed, c.glyphs) << c.name;
    const std::string content = page.content();
    EXPECT_NE(content.find(c.scn), std::string::npos) << c.name << ":\n" << content;
    // Cases that lose nothing have no copy to look into. For the form, the page names only the
    // form's copy, so no /P1_r turns up in the page's content and the checks below do not apply.
    if (c.glyphs == 0 || content.find("/P1_r") == std::string::npos) continue;
    const std::string name = content.substr(content.find("/P1_r") + 1, content.find(' ', content.find("/P1_r")) -
                                                                           content.find("/P1_r") - 1);
    // A is the first glyph, so its 600 come before the rest as a number and B and C keep their
    // places within the cell.
    EXPECT_NE(page.resource_content("Pattern", name).find("[-600(BC)] TJ"), std::string::npos)
        << c.name << ": " << page.resource_content("Pattern", name);
    EXPECT_EQ(page.resource_content("Pattern", "P1"), "(none)") << c.name << ": the original is no longer named";
  }
}

TEST(ContentRewrite, AKeptType3GlyphLosesOnlyWhatItsProcedurePutsUnderTheAreas) {
  // Glyph a at (100, 100) in 10 pt spans 100..110; the area takes a tenth of
  // it, so it stays, its square drawn whole; glyph space (x, y) lies at
  // (100 + x / 100, 100 + y / 100).
  struct Case {
    const char* name;
    const char* drawn;  // after the square
    const char* font;   // the Tf line of the new content
    uint64_t glyphs, images;
  };
  // At a hundredth of its size, the text A is 6 wide. Started at 0 it spans x 100 to 106, clear of
  // the area that begins at 109; started at 1000 it spans 110 to 116 and goes. The first picture
  // spans 110 to 113, wholly covered, and goes. The second spans 108 to 111, is covered only in
  // part and stays. A font whose glyph procedure changed is used under a new name.
  const Case cases[] = {
      {"its text beside the areas", "BT /F1 1000 Tf 0 0 Td (A) Tj ET", "/T3 10 Tf", 0, 0},
      {"its text under the areas", "BT /F1 1000 Tf 1000 0 Td (A) Tj ET", "/T3_r", 1, 0},
      {"a picture under the areas", "q 300 0 0 300 1000 0 cm BI /W 1 /H 1 /CS /G /BPC 8 ID \x7f EI Q", "/T3_r", 0,
       1},
      {"a picture partly under them", "q 300 0 0 300 800 0 cm BI /W 1 /H 1 /CS /G /BPC 8 ID \x7f EI Q",
       "/T3 10 Tf", 0, 0},
  };
  for (const Case& c : cases) {
    const std::string objects =
        "{{object 60 0}} << /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
        "/CharProcs << /a 61 0 R >> /Encoding << /Differences [97 /a] >> /FirstChar 97 /LastChar 97 /Widths [1000] "
        "/Resources << /Font << /F1 51 0 R >> >> >> endobj\n{{object 61 0}} << /Length {{streamlen}} >> stream\n"
        "1000 0 d0 0 0 1000 1000 re f " + std::string(c.drawn) + "\nendstream endobj\n";
    RedactPage page("BT /T3 10 Tf 100 100 Td (a) Tj ET", "", objects);
    // Both fonts are named because set_resources replaces the whole category.
    page.set_resources("Font", {{"T3", Object::from_ref(60, 0)}, {"F1", Object::from_ref(51, 0)}});
    // Paths are asked for on purpose. The glyph's square reaches into the area, from 109 to 110,
    // and still has to stay, as the zero count of removed paths below confirms.
    Result<RedactionCounts> counts = page.redact({{109, 90, 120, 120}}, redact_flags::kPaths);
    ASSERT_TRUE(counts.ok()) << c.name << ": " << counts.error().message();
    EXPECT_EQ(counts->glyphs_removed, c.glyphs) << c.name;
    EXPECT_EQ(counts->images_removed, c.images) << c.name;
    EXPECT_EQ(counts->paths_removed, 0u) << c.name;
    EXPECT_NE(page.content().find(c.font), std::string::npos) << c.name << ":\n" << page.content();
  }
}

TEST(ContentRewrite, ContentThatCannotBeReadFails) {
  // A second stream that does not inflate.
  RedactPage page("BT /F1 10 Tf 100 100 Td (ABC) Tj ET", "",
                  "{{object 60 0}} << /Filter /FlateDecode /Length 16 >> stream\nnot deflate data\nendstream endobj\n",
                  "[50 0 R 60 0 R]");
  // The first stream reads well and holds the B to remove, but the second cannot be decoded. The
  // call must fail as a whole rather than redact the part it can read.
  Result<RedactionCounts> counts = page.redact({kOverB});
  ASSERT_FALSE(counts.ok());
  // The failure leaves the page with its array of both streams, unchanged.
  EXPECT_EQ(testing::pdf_text(*page.page().get("Contents")), "[50 0 R 60 0 R]");
}

}  // namespace
}  // namespace kx
