#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "annot_fixture.h"
#include "kx/annot/annot_page.h"
#include "kx/annot/pdf_values.h"

namespace kx {
namespace annot_properties_test {
namespace {

using testing::pages_document;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Page 1 (200 x 300, not rotated) holds the annotation object 10 and a widget 11.
struct Fixture : testing::AnnotPageFixture {
  explicit Fixture(std::string_view annot, std::string_view extra = "", const Limits& limits = Limits{})
      : AnnotPageFixture("[10 0 R 11 0 R << /Subtype /Widget >>]",
                         "{{object 10 0}} " + std::string(annot) +
                             " endobj\n{{object 11 0}} << /Subtype /Widget /Rect [0 0 10 10] >> endobj\n" +
                             std::string(extra),
                         limits) {}
};

TEST(AnnotProperties, OpacityAndFlags) {
  struct Write {
    float opacity;
    const char* ca;
  };
  for (const Write w : {Write{kNaN, "1"}, Write{1.5f, "1"}, Write{-2, "0"}, Write{0.123456f, "0.1235"},
                        Write{0.5f, "0.5"}}) {
    Fixture f("<< /Subtype /Square >>");
    ASSERT_TRUE(f.page.set_opacity(10, w.opacity).ok());
    EXPECT_EQ(f.entry("CA"), w.ca) << w.opacity;
  }
  struct Read {
    const char* entries;
    float opacity;
    int32_t flags;
  };
  const Read reads[] = {
      {"", 1, 0},
      {"/CA 2 /F 2.9", 1, 2},
      {"/CA -1 /F -5", 0, 0},
      {"/CA (abc) /F true", 1, 0},
      {"/CA 0.25 /F 100000000000000000000.0", 0.25f, 2147483647},
      {"/CA 12 0 R /F 12 0 R", 0.75f, 0},
  };
  for (const Read& r : reads) {
    Fixture f(std::string("<< /Subtype /Square ") + r.entries + " >>", "{{object 12 0}} 0.75 endobj\n");
    EXPECT_EQ(f.page.opacity(10).value(), r.opacity) << r.entries;
    EXPECT_EQ(f.page.flags(10).value(), r.flags) << r.entries;
  }
  Fixture f("<< /Subtype /Square >>");
  ASSERT_TRUE(f.page.set_flags(10, -1).ok());
  EXPECT_EQ(f.entry("F"), "-1");
  EXPECT_EQ(f.page.flags(10).value(), 0);
}

TEST(AnnotProperties, OpeningANoteCreatesItsPopup) {
  Fixture f("<< /Type /Annot /Subtype /Text /Rect [100 100 120 120] >>");
  ASSERT_TRUE(f.page.set_open(10, true).ok());
  ASSERT_EQ(f.doc->history_len(), 1u);
  const std::vector<Object> annots = f.page.annots_array();
  ASSERT_EQ(annots.size(), 4u);
  const uint32_t popup = annots.back().as_ref().value().num;
  EXPECT_EQ(f.entry("Popup"), std::to_string(popup) + " 0 R");
  EXPECT_EQ(f.entry("Open"), "true");
  const std::optional<Dict> note = f.provider.object_dict(popup, 0);
  ASSERT_TRUE(note);
  std::string text;
  ASSERT_TRUE(write_pdf_object(text, Object::from_dict(*note)).ok());
  EXPECT_EQ(text, "<</Type/Annot/Subtype/Popup/Rect[130 0 310 120]/Parent 10 0 R/Open true/F 28>>");
  // Pop-ups are not listed; closing reaches the pop-up too.
  EXPECT_EQ(AnnotPage::open(f.provider, 0).value().annot_ids(), (std::vector<AnnotId>{10, 11, kSyntheticIdBase + 2}));
  ASSERT_TRUE(f.page.set_open(10, false).ok());
  EXPECT_FALSE(f.page.is_open(10).value());
  EXPECT_EQ(f.entry("Open", popup), "false");
  EXPECT_EQ(f.page.annots_array().size(), 4u);

  struct Case {
    const char* annot;
    bool open;
  };
  // Closing without a pop-up, and opening a kind that has none, only set /Open.
  for (const Case c : {Case{"<< /Subtype /Text >>", false}, Case{"<< /Subtype /Link >>", true}}) {
    Fixture g(c.annot);
    ASSERT_TRUE(g.page.set_open(10, c.open).ok());
    EXPECT_EQ(g.entry("Open"), c.open ? "true" : "false");
    EXPECT_EQ(g.entry("Popup"), "(absent)");
    EXPECT_EQ(g.page.annots_array().size(), 3u);
  }
  // Without a usable /Rect the pop-up goes to the page's corner.
  Fixture g("<< /Subtype /Square /Rect [1 2 3] >>");
  ASSERT_TRUE(g.page.set_open(10, true).ok());
  EXPECT_EQ(g.entry("Rect", g.page.annots_array().back().as_ref()->num), "[10 -120 190 0]");
}

TEST(AnnotProperties, APopupThatCannotBeNumberedLeavesNothingBehind) {
  Limits limits;
  limits.count_limit = 101;  // the page is object 100: no number is left
  Fixture f("<< /Subtype /Text /Rect [0 0 10 10] >>", "", limits);
  const Status opened = f.page.set_open(10, true);
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error().kind(), ErrorKind::LimitExceeded);
  EXPECT_EQ(f.doc->history_len(), 0u);
  EXPECT_FALSE(f.doc->is_modified());
  EXPECT_EQ(f.entry("Open"), "(absent)");
}

TEST(AnnotProperties, RectanglesAreInDisplaySpace) {
  Fixture f("<< /Subtype /Square /Rect [10 20 50 40] >>");
  // Page height 300: y grows downwards from the top.
  EXPECT_EQ(f.page.rect(10).value(), (Rect{10, 260, 50, 280}));
  ASSERT_TRUE(f.page.set_rect(10, Rect{50, 100, 10, 60}).ok());
  EXPECT_EQ(f.entry("Rect"), "[10 200 50 240]");
  ASSERT_TRUE(f.page.set_rect(10, Rect{0, 5, 40, 5}).ok());
  EXPECT_EQ(f.entry("Rect"), "[0 0 0 0]");
  EXPECT_TRUE(has_engine_appearance(f.provider, 10));

  struct Case {
    const char* rect;
    Rect bounds;
  };
  // An empty or unusable rectangle gives the appearance box, not placed at
  // the rectangle.
  const Rect box{0, 260, 20, 300};
  const Case cases[] = {
      {"[10 10 20 20 30]", box},
      {"[10 10 20]", box},
      {"[10 10 10 50]", box},
      {"[10 10 30 50]", Rect{10, 250, 30, 290}},
  };
  for (const Case& c : cases) {
    Fixture g(std::string("<< /Subtype /Square /Rect ") + c.rect + " /AP << /N 12 0 R >> >>",
              "{{object 12 0}} << /BBox [0 0 20 40] /Length 0 >>\nstream\n\nendstream\nendobj\n");
    EXPECT_EQ(g.page.bounds(10).value(), c.bounds) << c.rect;
    if (c.bounds == box) {
      EXPECT_EQ(g.page.rect(10).value(), Rect::zero()) << c.rect;
    }
  }
  Fixture g("<< /Subtype /Square /Rect [0 0 10 10] >>");
  ASSERT_TRUE(g.page.set_rect(10, Rect{0, 0, 5, 5}).ok());
  mark_caller_appearance(g.provider, 10);
  ASSERT_TRUE(g.page.set_rect(10, Rect{0, 0, 6, 6}).ok());
  EXPECT_FALSE(has_caller_appearance(g.provider, 10));
}

TEST(AnnotProperties, Colours) {
  Fixture f("<< /Subtype /Square /C [1 0 0] /IC [0.5] >>");
  const float two[] = {0.5f, 1};
  EXPECT_EQ(f.page.set_color(77, "C", two).error(),
            Error::invalid_argument("colour must have 0, 1, 3 or 4 components"));
  const float clamped[] = {1.7f, -1, kNaN};
  ASSERT_TRUE(f.page.set_color(10, "C", clamped).ok());
  EXPECT_EQ(f.entry("C"), "[1 0 0]");
  EXPECT_EQ(f.page.color_entry(10, "IC").value(), (std::vector<float>{0.5f}));
  ASSERT_TRUE(f.page.set_color(10, "IC", {}).ok());
  EXPECT_EQ(f.entry("IC"), "(absent)");
  EXPECT_TRUE(f.page.color_entry(10, "IC").value().empty());
}

TEST(AnnotProperties, BorderWidthAndStyle) {
  struct Width {
    const char* annot;
    float width;
    const char* bs;
    const char* border;
  };
  const Width widths[] = {
      {"<< /Border [0 0 1] >>", 2.5f, "<</W 2.5/S/S>>", "[0 0 2.5]"},
      {"<< /Border [0 0] >>", kNaN, "<</W 1/S/S>>", "[0 0]"},
      {"<< /BS << /W 4 >> >>", -3, "<</W 0/S/S>>", "(absent)"},
      {"<< /BS 12 0 R >>", 2, "<</S/D/W 2>>", "(absent)"},
  };
  for (const Width& w : widths) {
    Fixture f(w.annot, "{{object 12 0}} << /S /D >> endobj\n");
    ASSERT_TRUE(f.page.set_border_width(10, w.width).ok());
    EXPECT_EQ(f.entry("BS"), w.bs) << w.annot;
    EXPECT_EQ(f.entry("Border"), w.border) << w.annot;
  }
  struct Read {
    const char* annot;
    float width;
  };
  for (const Read r : {Read{"<< >>", 1}, Read{"<< /Border [0 0 3] >>", 3}, Read{"<< /Border [0 0] >>", 1},
                       Read{"<< /BS << /W 5000 >> /Border [0 0 3] >>", 1000}, Read{"<< /BS << /W (x) >> >>", 1}}) {
    Fixture f(r.annot);
    EXPECT_EQ(f.page.border_width(10).value(), r.width) << r.annot;
  }
  struct Style {
    int32_t style;
    std::vector<float> dash;
    const char* bs;
  };
  const Style styles[] = {
      {1, {}, "<</D[3]/W 1/S/D>>"},
      {1, {-1, kNaN}, "<</D[3]/W 1/S/D>>"},
      {1, {0, 2}, "<</D[0 2]/W 1/S/D>>"},
      {3, {}, "<</W 1/S/I>>"},
      {7, {4}, "<</W 1/S/S>>"},
  };
  for (const Style& s : styles) {
    Fixture f("<< /BS << /D [1] >> >>");
    ASSERT_TRUE(f.page.set_border_style(10, s.style, s.dash).ok());
    EXPECT_EQ(f.entry("BS"), s.bs) << s.style;
  }
  Fixture kept("<< /BS << /W 4 >> >>");
  ASSERT_TRUE(kept.page.set_border_style(10, 2, {}).ok());
  EXPECT_EQ(kept.entry("BS"), "<</W 4/S/B>>");
}

TEST(AnnotProperties, TextIconQuaddingFileSpecAndWidgets) {
  Fixture f("<< /Subtype /FreeText /Name 12 0 R >>", "{{object 12 0}} /Comment endobj\n");
  EXPECT_EQ(f.page.icon_name(10).value(), "Comment");
  ASSERT_TRUE(f.page.set_icon_name(10, "Key Note").ok());
  EXPECT_EQ(f.entry("Name"), "/Key#20Note");
  for (const auto& [q, written] : {std::pair{7, "2"}, std::pair{-1, "0"}, std::pair{1, "1"}}) {
    ASSERT_TRUE(f.page.set_quadding(10, q).ok());
    EXPECT_EQ(f.entry("Q"), written);
  }
  EXPECT_EQ(f.page.file_spec(10).value(), std::nullopt);
  ASSERT_TRUE(f.page.set_file_spec(10, Object::from_ref(12, 0)).ok());
  EXPECT_EQ(f.page.file_spec(10).value(), Object::from_ref(12, 0));

  // Contents mark the kinds that draw them.
  clear_engine_appearance(f.provider, 10);
  ASSERT_TRUE(f.page.set_author(10, "Kim").ok());
  EXPECT_FALSE(has_engine_appearance(f.provider, 10));
  ASSERT_TRUE(f.page.set_contents(10, "\xC3\xA9").ok());
  EXPECT_TRUE(has_engine_appearance(f.provider, 10));
  EXPECT_EQ(f.page.text_entry(10, "Contents").value(), "\xC3\xA9");
  EXPECT_EQ(f.entry("T"), "(Kim)");

  // The widget written directly into /Annots is left out.
  EXPECT_EQ(f.page.widget_ids(), (std::vector<AnnotId>{11}));
}

TEST(AnnotProperties, RotatedPagesMapBothWays) {
  DocPtr doc = pages_document({"[10 0 R]"}, "{{object 10 0}} << /Subtype /Square /Rect [10 20 50 40] >> endobj\n");
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  Dict page = *provider.object_dict(100, 0);
  page.set("Rotate", Object::from_int(90));
  ASSERT_TRUE(provider.set_dict(100, 0, page).ok());
  AnnotPage annots = AnnotPage::open(provider, 0).value();
  const Rect shown = annots.rect(10).value();
  EXPECT_EQ(shown.x1 - shown.x0, 20);
  EXPECT_EQ(shown.y1 - shown.y0, 40);
  ASSERT_TRUE(annots.set_rect(10, shown).ok());
  EXPECT_EQ(annots.annot_dict(10).value().get("Rect")->as_rect(), (Rect{10, 20, 50, 40}));
}

}  // namespace
}  // namespace annot_properties_test
}  // namespace kx
