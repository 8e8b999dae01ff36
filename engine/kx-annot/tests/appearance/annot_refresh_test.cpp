/*
 * Checks when refresh_appearance writes a new normal appearance for an annotation and when it
 * leaves the present one alone. Each test puts an annotation on a page, edits or marks it, calls
 * the refresh and then looks at the returned flag, the form that /AP names, its bytes and the undo
 * history. A refresh that returns false must leave the form and the history as they were.
 */
#include <gtest/gtest.h>

#include <string>

#include "../annot/annot_fixture.h"
#include "kx/annot/appearance_generators.h"
#include "kx/annot/pdf_values.h"
#include "kx/annot/stored_appearance.h"

namespace kx {
namespace annot_refresh_test {
namespace {

const std::string kFileForm =
    "{{object 20 0}} << /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Length {{streamlen}} >>\nstream\n"
    "file bytes\nendstream\nendobj\n";

// Annotation 10 on page 1 beside the form 20 that a file's /AP may name.
struct Fixture : testing::AnnotPageFixture {
  explicit Fixture(std::string_view annot)
      : AnnotPageFixture("[10 0 R]", "{{object 10 0}} " + std::string(annot) + " endobj\n" + kFileForm) {}

  Result<bool> refresh(bool force) { return refresh_appearance(page, 10, force); }
  std::optional<ObjRef> form() const { return normal_appearance_ref(page, 10); }
  std::string content() const {
    // An annotation without a normal appearance gives "(none)", so a test can compare text without
    // checking for a form first.
    const std::optional<ObjRef> ref = form();
    if (!ref) return "(none)";
    const Object stream = provider.object(ref->num, 0).value();
    const std::vector<uint8_t> bytes = provider.stream_data(*stream.as_stream()).value();
    return std::string(bytes.begin(), bytes.end());
  }
};

TEST(RefreshAppearance, KeepsAFilesAndACallersAppearanceUnlessForcedOrEdited) {
  const char* square = "<< /Subtype /Square /Rect [0 0 100 50] /C [1 0 0] /AP << /N 20 0 R >> >>";
  Fixture f(square);
  EXPECT_EQ(f.refresh(false).value(), false);
  EXPECT_EQ(f.form(), (ObjRef{20, 0}));
  EXPECT_EQ(f.doc->history_len(), 0u);

  // The engine's edit makes it stale: regenerated with the new colour.
  const float blue[] = {0, 0, 1};
  ASSERT_TRUE(f.page.set_color(10, "C", blue).ok());
  EXPECT_TRUE(has_engine_appearance(f.provider, 10));
  EXPECT_EQ(f.refresh(false).value(), true);
  EXPECT_NE(f.form(), (ObjRef{20, 0}));
  // The default line width of 1 is centred on the outline, so the rectangle is inset by half of
  // it: 0.5 on each side turns 100 x 50 into 99 x 49.
  EXPECT_EQ(f.content(), "0 0 1 RG\n1 w\n0.5 0.5 99 49 re\nS\n");
  // The refresh clears the mark; otherwise the next call would regenerate the same drawing and add
  // another undo step.
  EXPECT_FALSE(has_engine_appearance(f.provider, 10));
  EXPECT_EQ(f.refresh(false).value(), false);
  EXPECT_EQ(f.entry("Rect"), "[0 0 100 50]");  // a square keeps its rectangle

  // The caller's appearance stays, until the caller edits the drawing.
  ASSERT_TRUE(set_appearance_stream(f.page, 10, "caller bytes", Rect{0, 0, 100, 50}, Matrix{}, std::nullopt).ok());
  EXPECT_EQ(f.refresh(false).value(), false);
  EXPECT_EQ(f.content(), "caller bytes");
  // The engine mark alone does not override the caller's appearance. The real edit through
  // set_color below does, and the drawing is then regenerated.
  mark_engine_appearance(f.provider, 10);
  EXPECT_EQ(f.refresh(false).value(), false);
  EXPECT_EQ(f.content(), "caller bytes");
  ASSERT_TRUE(f.page.set_color(10, "C", blue).ok());
  EXPECT_EQ(f.refresh(false).value(), true);
  EXPECT_EQ(f.content(), "0 0 1 RG\n1 w\n0.5 0.5 99 49 re\nS\n");

  // Forced: regenerated whatever the marks say.
  Fixture forced(square);
  EXPECT_EQ(forced.refresh(true).value(), true);
  EXPECT_EQ(forced.content(), "1 0 0 RG\n1 w\n0.5 0.5 99 49 re\nS\n");
  EXPECT_EQ(forced.doc->history_len(), 1u);
  // An appearance the engine made must not be recorded as the caller's, or later refreshes would
  // keep it after an edit.
  EXPECT_FALSE(has_caller_appearance(forced.provider, 10));
}

TEST(RefreshAppearance, KindsThatKeepOrNeverGetAnAppearance) {
  struct Case {
    const char* annot;
    bool unforced;
    bool forced;
  };
  // The forced result for a stamp depends on whether a generator for it is registered, so the
  // expectation is asked for rather than fixed.
  const bool stamps = appearance_generator("Stamp") != nullptr;
  const Case cases[] = {
      {"<< /Subtype /Link /Rect [0 0 10 10] >>", false, false},
      {"<< /Subtype /Popup /Rect [0 0 10 10] >>", false, false},
      // Widgets are the forms code's, which this build does not have.
      {"<< /Subtype /Widget /Rect [0 0 10 10] >>", false, false},
      {"<< /Subtype /Widget /Rect [0 0 10 10] /AP << /N 20 0 R >> >>", false, false},
      // A stamp's stored picture stays even after an edit, unless forced.
      {"<< /Subtype /Stamp /Rect [0 0 10 10] /AP << /N 20 0 R >> >>", false, stamps},
      {"<< /Subtype /Square >>", false, false},  // no rectangle: nothing to draw
      {"<< /Subtype /Square /Rect [0 0 10 10] >>", true, true},
  };
  for (const Case& c : cases) {
    for (const bool force : {false, true}) {
      Fixture f(c.annot);
      const std::optional<ObjRef> before = f.form();
      // The mark is set in every case, so an unforced false comes from the kind of annotation or
      // its missing rectangle, not from a lack of edits. Marking adds no undo step, as the history
      // check below relies on.
      mark_engine_appearance(f.provider, 10);
      EXPECT_EQ(f.refresh(force).value(), force ? c.forced : c.unforced) << c.annot << " force " << force;
      if (!(force ? c.forced : c.unforced)) {
        EXPECT_EQ(f.form(), before) << c.annot;
        EXPECT_EQ(f.doc->history_len(), 0u) << c.annot;
      }
    }
  }
}

TEST(RefreshAppearance, DerivedRectanglesFollowTheDrawing) {
  // Each /Rect is a deliberately unfitting [0 0 1 1], so a rectangle that was not updated is
  // noticed. None has an /AP, which is why an unforced refresh draws them.
  const char* annots[] = {
      "<< /Subtype /Ink /Rect [0 0 1 1] /InkList [[100 100 140 120]] /BS << /W 3 >> >>",
      "<< /Subtype /Line /Rect [0 0 1 1] /L [10 10 90 60] /LE [/ClosedArrow /None] >>",
      "<< /Subtype /Highlight /Rect [0 0 1 1] /QuadPoints [10 30 60 30 10 10 60 10] >>",
      "<< /Subtype /PolyLine /Rect [0 0 1 1] /Vertices [5 5 50 80 90 5] >>",
  };
  for (const char* annot : annots) {
    Fixture f(annot);
    const std::optional<GeneratedAppearance> expected = generate_appearance(f.provider, f.dict(10));
    ASSERT_TRUE(expected) << annot;
    EXPECT_EQ(f.refresh(false).value(), true) << annot;
    // The annotation's rectangle must equal the new form's /BBox, so that the drawing is neither
    // moved nor scaled when it is fitted to /Rect.
    EXPECT_EQ(f.entry("Rect"), f.entry("BBox", f.form()->num)) << annot;
    EXPECT_NE(f.entry("Rect"), "[0 0 1 1]") << annot;
    EXPECT_EQ(f.doc->history_len(), 1u) << annot;  // appearance and rectangle in one step
  }
}

// An annotation written straight into /Annots is addressed by a synthetic id, here the first one.
// The refresh takes two undo steps, first the promotion to an object and then the appearance, and
// the synthetic id still finds the annotation afterwards.
TEST(RefreshAppearance, DirectDictionariesAreMadeObjectsFirst) {
  testing::AnnotPageFixture f("[<< /Subtype /Square /Rect [0 0 10 10] >>]", "");
  EXPECT_EQ(refresh_appearance(f.page, kSyntheticIdBase, false).value(), true);
  ASSERT_EQ(f.doc->history_len(), 2u);
  EXPECT_EQ(f.doc->history_label(0), std::string(kPromoteAnnotsLabel));
  EXPECT_TRUE(normal_appearance_ref(f.page, kSyntheticIdBase));
  EXPECT_EQ(refresh_appearance(f.page, 4242, false).error().message(), "annotation 4242 is not on page 1");
}

}  // namespace
}  // namespace annot_refresh_test
}  // namespace kx
