#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "annot_fixture.h"
#include "kx/annot/annot_page.h"
#include "kx/annot/pdf_values.h"

namespace kx {
namespace {

using testing::AnnotPageFixture;
using testing::pages_document;

// The keys of an object's dictionary in stored order, space separated.
std::string keys_of(const DocProvider& provider, uint32_t num) {
  std::string out;
  for (const DictEntry& e : provider.object_dict(num, 0).value_or(Dict())) {
    if (!out.empty()) out += ' ';
    out += e.key.view();
  }
  return out;
}

// "(D:YYYYMMDDHHmmSSZ)" as written.
bool is_date_string(std::string_view s) {
  if (s.size() != 19 || !s.starts_with("(D:") || !s.ends_with("Z)")) return false;
  return std::all_of(s.begin() + 3, s.end() - 2, [](char c) { return c >= '0' && c <= '9'; });
}

TEST(AnnotLifecycle, CreateWritesEachKindsDefaultsInOrder) {
  struct Case {
    AnnotType kind;
    const char* keys;
    const char* entry;
    const char* value;
  };
  const Case cases[] = {
      {AnnotType::Line, "Type Subtype Rect F M CreationDate T CA C BS L LE P", "LE", "[/None/None]"},
      {AnnotType::Text, "Type Subtype Rect F M CreationDate T CA C Name Open P", "Open", "false"},
      {AnnotType::Link, "Type Subtype Rect F M Border P", "Border", "[0 0 0]"},
      {AnnotType::FreeText, "Type Subtype Rect F M CreationDate T CA DA Q BS C P", "DA", "(/Helv 12 Tf 0 g)"},
      {AnnotType::Ink, "Type Subtype Rect F M CreationDate T CA C BS InkList P", "BS", "<</W 1/S/S>>"},
      {AnnotType::Redact, "Type Subtype Rect F M CreationDate T CA C IC P", "IC", "[0 0 0]"},
      {AnnotType::Stamp, "Type Subtype Rect F M CreationDate T CA C Name P", "C", "[0.75 0 0]"},
      {AnnotType::FileAttachment, "Type Subtype Rect F M CreationDate T CA C Name P", "C", "[0.3 0.3 0.8]"},
      {AnnotType::Polygon, "Type Subtype Rect F M CreationDate T CA C BS Vertices P", "Vertices", "[]"},
      {AnnotType::Popup, "Type Subtype Rect F M P", "Rect", "[0 0 0 0]"},
      {AnnotType::Widget, "Type Subtype Rect F M P", "F", "4"},
  };
  for (const Case& c : cases) {
    AnnotPageFixture f("[]", "");
    const AnnotId id = f.page.create(c.kind).value();
    EXPECT_EQ(keys_of(f.provider, id), c.keys) << c.kind.name();
    EXPECT_EQ(f.entry(c.entry, id), c.value) << c.kind.name();
    EXPECT_EQ(f.entry("Subtype", id), "/" + std::string(c.kind.name()));
    EXPECT_EQ(f.entry("P", id), "100 0 R");
    EXPECT_TRUE(is_date_string(f.entry("M", id))) << f.entry("M", id);
    if (keys_of(f.provider, id).find("CreationDate") != std::string::npos) {
      EXPECT_EQ(f.entry("CreationDate", id), f.entry("M", id));
      EXPECT_EQ(f.entry("T", id), "()");
      EXPECT_EQ(f.entry("CA", id), "1");
    }
    // One undoable step; the appearance comes from the next refresh.
    EXPECT_EQ(f.doc->history_len(), 1u);
    EXPECT_EQ(f.page.annot_ids(), c.kind == AnnotType::Popup ? std::vector<AnnotId>{} : std::vector<AnnotId>{id});
    EXPECT_TRUE(has_engine_appearance(f.provider, id));
  }
}

TEST(AnnotLifecycle, CreatingAnUnknownKindWritesNothing) {
  for (const AnnotType kind : {AnnotType(AnnotType::Unknown), AnnotType(static_cast<AnnotType::Code>(28))}) {
    AnnotPageFixture f("[]", "");
    const uint32_t objects = f.doc->object_count();
    EXPECT_EQ(f.page.create(kind).error(), Error::invalid_argument("unknown annotation type"));
    EXPECT_EQ(f.doc->history_len(), 0u);
    EXPECT_EQ(f.doc->object_count(), objects);
    EXPECT_TRUE(f.page.annots_array().empty());
  }
}

// Note 10 with its pop-up 11, reply 12 and the reply 13 to that reply; a
// widget 14 whose field is numbered 10 as well, and an unrelated square 15.
constexpr const char* kThread =
    "{{object 10 0}} << /Subtype /Text /Popup 11 0 R >> endobj\n"
    "{{object 11 0}} << /Subtype /Popup /Parent 10 0 R >> endobj\n"
    "{{object 12 0}} << /Subtype /Text /IRT 10 0 R >> endobj\n"
    "{{object 13 0}} << /Subtype /Text /IRT 12 0 R >> endobj\n"
    "{{object 14 0}} << /Subtype /Widget /Parent 10 0 R >> endobj\n"
    "{{object 15 0}} << /Subtype /Square >> endobj\n";

TEST(AnnotLifecycle, DeletingTakesThePopupAndTheRepliesAlong) {
  struct Case {
    AnnotId id;
    const char* left;
    std::vector<uint32_t> gone;
  };
  const Case cases[] = {
      {10, "[14 0 R 15 0 R]", {10, 11, 12, 13}},
      {12, "[10 0 R 11 0 R 14 0 R 15 0 R]", {12, 13}},
      {15, "[10 0 R 11 0 R 12 0 R 13 0 R 14 0 R]", {15}},
  };
  for (const Case& c : cases) {
    AnnotPageFixture f("[10 0 R 11 0 R 12 0 R 13 0 R 14 0 R 15 0 R]", kThread);
    for (const uint32_t n : c.gone) mark_caller_appearance(f.provider, n);
    ASSERT_TRUE(f.page.delete_annot(c.id).ok()) << c.id;
    EXPECT_EQ(f.entry("Annots", 100), c.left) << c.id;
    for (uint32_t n = 10; n <= 15; ++n) {
      const bool gone = std::find(c.gone.begin(), c.gone.end(), n) != c.gone.end();
      EXPECT_EQ(f.provider.object(n, 0).value().is_null(), gone) << c.id << " " << n;
      EXPECT_FALSE(has_caller_appearance(f.provider, n));
    }
    // One step, taken back whole.
    ASSERT_EQ(f.doc->history_len(), 1u);
    ASSERT_TRUE(f.doc->undo());
    EXPECT_EQ(f.entry("Annots", 100), "[10 0 R 11 0 R 12 0 R 13 0 R 14 0 R 15 0 R]");
    for (const uint32_t n : c.gone) EXPECT_TRUE(f.provider.object_dict(n, 0).has_value()) << n;
  }
}

TEST(AnnotLifecycle, DeletingFollowsCyclesOnce) {
  // 10 and 11 answer each other, 12 answers itself and names 10 as its
  // pop-up; a repeated reference goes too.
  AnnotPageFixture f("[10 0 R 11 0 R 12 0 R 10 0 R 13 0 R]",
                     "{{object 10 0}} << /Subtype /Text /IRT 11 0 R >> endobj\n"
                     "{{object 11 0}} << /Subtype /Text /IRT 10 0 R /Popup 11 0 R >> endobj\n"
                     "{{object 12 0}} << /Subtype /Text /IRT 12 0 R /Popup 10 0 R >> endobj\n"
                     "{{object 13 0}} << /Subtype /Square >> endobj\n");
  ASSERT_TRUE(f.page.delete_annot(12).ok());
  EXPECT_EQ(f.entry("Annots", 100), "[13 0 R]");
  for (const uint32_t n : {10u, 11u, 12u}) EXPECT_TRUE(f.provider.object(n, 0).value().is_null()) << n;
}

TEST(AnnotLifecycle, DeletingFailsWithoutAChange) {
  {
    // A widget's field would keep a dangling kid.
    AnnotPageFixture f("[10 0 R 11 0 R 12 0 R 13 0 R 14 0 R 15 0 R]", kThread);
    EXPECT_EQ(f.page.delete_annot(14).error(), Error::unsupported("form field removal is not available in this build"));
    EXPECT_EQ(f.page.delete_annot(99).error(), Error::not_found("annotation 99 is not on page 1"));
    EXPECT_EQ(f.doc->history_len(), 0u);
  }
  // The page refuses its new /Annots: nothing is deleted and no step is left.
  DocPtr doc = pages_document({"[10 0 R 11 0 R 12 0 R 13 0 R 14 0 R 15 0 R]"}, kThread);
  ASSERT_TRUE(doc);
  testing::WrappedProvider provider(*doc);
  provider.fail_set_dict = true;
  AnnotPage page = AnnotPage::open(provider, 0).value();
  EXPECT_EQ(page.delete_annot(10).error(), Error::internal("refused for the test"));
  EXPECT_EQ(doc->history_len(), 0u);
  for (uint32_t n = 10; n <= 15; ++n) EXPECT_TRUE(provider.object_dict(n, 0).has_value()) << n;
  EXPECT_EQ(page.annots_array().size(), 6u);
}

TEST(AnnotLifecycle, DeletingALongReplyChainReadsEachAnnotationAFewTimes) {
  // Note 200, then replies 201 .. 200 + n, each answering the one before. A
  // pass over the list per found reply would read n^2 / 2 = 4.5e6 times.
  constexpr uint32_t n = 3000;
  std::string annots = "[9 0 R ";
  std::string objects = "{{object 9 0}} << /Subtype /Square >> endobj\n{{object 200 0}} << /Subtype /Text >> endobj\n";
  for (uint32_t i = 0; i <= n; ++i) annots += std::to_string(200 + i) + " 0 R ";
  for (uint32_t i = 1; i <= n; ++i) {
    objects += "{{object " + std::to_string(200 + i) + " 0}} << /Subtype /Text /IRT " + std::to_string(199 + i) +
               " 0 R >> endobj\n";
  }
  DocPtr doc = pages_document({annots + "]"}, objects);
  ASSERT_TRUE(doc);
  testing::WrappedProvider provider(*doc);
  AnnotPage page = AnnotPage::open(provider, 0).value();
  provider.reads = 0;
  ASSERT_TRUE(page.delete_annot(200).ok());
  EXPECT_LT(provider.reads, 4 * n);
  EXPECT_EQ(page.annots_array(), (std::vector<Object>{Object::from_ref(9, 0)}));
  for (const uint32_t num : {200u, 201u, 200 + n / 2, 200 + n}) EXPECT_TRUE(provider.object(num, 0).value().is_null());
}

// Page 1 (200 x 300) seen from above, bottom to top: square 10, direct
// circle over it, highlight 11 (one quad inside a larger /Rect), square 12
// under the hidden squares 13 and 14, link 15, and a pop-up 16 over all.
constexpr const char* kStack = "[10 0 R << /Subtype /Circle /Rect [30 30 70 70] >> 11 0 R 12 0 R 13 0 R 14 0 R "
                               "15 0 R 16 0 R 17 0 R (junk)]";
constexpr const char* kStackObjects =
    "{{object 10 0}} << /Subtype /Square /Rect [50 50 10 10] >> endobj\n"
    "{{object 11 0}} << /Subtype /Highlight /Rect [0 100 200 200] /QuadPoints [20 170 60 170 20 150 60 150] >> "
    "endobj\n"
    "{{object 12 0}} << /Subtype /Square /Rect [100 10 150 50] >> endobj\n"
    "{{object 13 0}} << /Subtype /Square /Rect [100 10 150 50] /F 2 >> endobj\n"
    "{{object 14 0}} << /Subtype /Square /Rect [120 10 150 50] /F 18 0 R >> endobj\n"
    "{{object 15 0}} << /Subtype /Link /Rect [150 250 190 290] >> endobj\n"
    "{{object 16 0}} << /Subtype /Popup /Rect [0 0 200 300] >> endobj\n"
    "{{object 18 0}} 32.7 endobj\n";

TEST(AnnotLifecycle, HitTestFindsTheTopmostShownAnnotation) {
  AnnotPageFixture f(kStack, kStackObjects);
  struct Case {
    float x, y;  // PDF space
    bool skip;
    std::optional<AnnotId> hit;
  };
  const Case cases[] = {
      {20, 20, false, 10},
      {10, 10, false, 10},                      // the lower left corner is inside
      {50, 20, false, std::nullopt},            // the right edge is outside
      {20, 50, false, std::nullopt},            // so is the top edge
      {40, 40, false, kSyntheticIdBase + 1},    // the circle lies above the square
      {40, 160, false, 11},                     // inside the quad
      {40, 120, false, std::nullopt},           // in the highlight's /Rect, outside its quad
      {130, 30, false, 12},                     // Hidden and NoView (a real, by reference) are never hit
      {160, 260, false, 15},
      {160, 260, true, std::nullopt},
      {195, 5, false, std::nullopt},            // only the pop-up is there
  };
  for (const Case& c : cases) {
    // Display space: y down from the top of the 300-high page.
    EXPECT_EQ(f.page.annot_at(c.x, 300 - c.y, c.skip), c.hit) << c.x << " " << c.y;
  }
}

TEST(AnnotLifecycle, HitTestFollowsTheRotatedPage) {
  AnnotPageFixture f("[10 0 R]", "{{object 10 0}} << /Subtype /Square /Rect [10 20 50 40] >> endobj\n");
  Dict page = *f.provider.object_dict(100, 0);
  page.set("Rotate", Object::from_int(90));
  ASSERT_TRUE(f.provider.set_dict(100, 0, page).ok());
  // Turned a quarter clockwise: display (x, y) is PDF (y, x).
  const AnnotPage turned = AnnotPage::open(f.provider, 0).value();
  EXPECT_EQ(turned.annot_at(25, 45, false), AnnotId{10});
  EXPECT_EQ(turned.annot_at(45, 25, false), std::nullopt);
  const Rect shown = turned.rect(10).value();
  EXPECT_EQ(shown, (Rect{20, 10, 40, 50}));
}

}  // namespace
}  // namespace kx
