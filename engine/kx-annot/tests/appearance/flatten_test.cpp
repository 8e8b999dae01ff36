/*
 * Runs annotation flattening on small PDFs written as text and compares the page's entries,
 * streams and rendered pixels before and after. Each fixture fills a one-page document,
 * `flatten_annotations` or `wrap_page_content` edits it through the provider, and the helpers read
 * the result back as text. The appearances are expected as form XObjects named after the
 * annotation's object number and drawn by one stream added at the end of /Contents. The failure
 * cases compare the page text or the document's revision and history, so that a half-done edit
 * would show.
 */
#include "kx/annot/flatten.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

#include "../annot/annot_fixture.h"
#include "kx/annot/appearance_generators.h"
#include "kx/annot/pdf_values.h"
#include "kx/render/display_list.h"
#include "kx/render/display_list_render.h"
#include "saved_file_check.h"

namespace kx {
namespace flatten_test {
namespace {

using testing::pdf_text;

// Template text for a stream object; the placeholders are filled in when the fixture is built, so
// the length follows the content. The newline before endstream is not part of the data, as the
// comparison of the mended form's stream relies on.
std::string form(int num, std::string_view dict, std::string_view content) {
  return "{{object " + std::to_string(num) + " 0}} << " + std::string(dict) +
         " /Length {{streamlen}} >>\nstream\n" + std::string(content) + "\nendstream\nendobj\n";
}

std::string object(int num, std::string_view text) {
  return "{{object " + std::to_string(num) + " 0}} " + std::string(text) + " endobj\n";
}

// Page 1 (object 100) with the given /Annots; `page_entries` ride after it
// in the page dictionary.
struct Fixture : testing::AnnotPageFixture {
  Fixture(std::string_view annots, std::string_view objects, std::string_view page_entries = "")
      : AnnotPageFixture(std::string(annots) + " " + std::string(page_entries), objects) {}

  Dict page_dict() const { return dict(100); }
  std::string page_entry(std::string_view key) const { return entry(key, 100); }
  // `ref` must lead to a stream: nothing here checks for a missing object or one of another type.
  std::string data(const Object& ref) const {
    const Object stream = provider.resolve(ref).value();
    const std::vector<uint8_t> bytes = provider.stream_data(*stream.as_stream()).value();
    return std::string(bytes.begin(), bytes.end());
  }
  // The drawing that flattening appended: the last content stream.
  std::string appended() const {
    // The dictionary is held in a local because `contents` points into it.
    const Dict page = page_dict();
    const Array* contents = page.get_array("Contents");
    return contents != nullptr && !contents->empty() ? data(contents->back()) : "(none)";
  }
  // Builds a new list from the document at each call, so a render after an edit shows that edit.
  // With the identity matrix one page unit is one pixel, which the pixel checks count on.
  Pixmap render() const {
    Result<DisplayListPtr> list = DisplayList::build(doc, 0, false, false);
    EXPECT_TRUE(list.ok());
    Result<Pixmap> pm = render_display_list(*list, Matrix{}, std::nullopt, RenderFlags{});
    EXPECT_TRUE(pm.ok());
    return std::move(pm).value();
  }
};

// The box and the rectangle are both 50 by 50, so the placement is a plain shift by 100 100. The
// solid red fill makes the drawing easy to find in a render.
const std::string kSquare12 =
    object(12, "<< /Type /Annot /Subtype /Square /Rect [100 100 150 150] /AP << /N 13 0 R >> >>") +
    form(13, "/Type /XObject /Subtype /Form /BBox [0 0 50 50]", "1 0 0 rg 0 0 50 50 re f");

// Checks the page's entries, the two content streams and the history after one run, then that a
// single undo brings the same page text back.
TEST(Flatten, DrawsTheAppearanceAtItsRectangleInOneUndoStep) {
  Fixture f("[12 0 R]", kSquare12);
  const std::string before = pdf_text(Object::from_dict(f.page_dict()));
  ASSERT_TRUE(flatten_annotations(f.provider, true, false).ok());

  // The entry goes away with its last annotation; no empty array stays behind.
  EXPECT_EQ(f.page_entry("Annots"), "(absent)");
  EXPECT_EQ(f.page_entry("Resources"), "<</XObject<</KxAnnot12 13 0 R>>>>");
  // The array is copied within this statement, as `page_dict()` returns a temporary.
  const Array contents = *f.page_dict().get_array("Contents");
  ASSERT_EQ(contents.size(), 2u);  // the page had no content: [q, Q and the drawing]
  // This q is closed by the Q that opens the last stream, so whatever the page's own content does
  // to the graphics state ends before the drawing. The newline ahead of that Q keeps it apart from
  // the last token of the stream before.
  EXPECT_EQ(f.data(contents[0]), "q\n");
  EXPECT_EQ(f.appended(), "\nQ\nq\n1 0 0 1 100 100 cm\n/KxAnnot12 Do\nQ\n");
  EXPECT_EQ(f.doc->history_len(), 1u);
  EXPECT_EQ(f.doc->history_label(0), std::string(kFlattenLabel));
  // Has to come before the undo, or the file checked would be the unflattened page.
  testing::expect_qpdf_accepts(*f.doc);

  ASSERT_TRUE(f.doc->undo());
  EXPECT_EQ(pdf_text(Object::from_dict(f.page_dict())), before);
}

// The form's /Matrix is applied to its /BBox, and the bounds of the result are scaled and shifted
// onto /Rect. The cm written holds this fit alone, since Do applies the form's own /Matrix again.
TEST(Flatten, PlacementMapsTheTransformedBoxOntoTheRectangle) {
  struct Case {
    const char* rect;
    const char* form_dict;
    const char* placed;
  };
  // First case: 50/100 and 25/50 both give a scale of 0.5. Second: the turned box is already 50 by
  // 100, so only its left edge moves, from -50 to 0. Third: a box without width cannot be scaled
  // to fit, so the scale stays 1 and the shift is the rectangle's corner, 10 10, without taking
  // off the box's own 5 5.
  const Case cases[] = {
      {"[0 0 50 25]", "/Subtype /Form /BBox [0 0 100 50]", "0.5 0 0 0.5 0 0 cm"},
      // Turned by 90 degrees: the box becomes [-50 0 0 100].
      {"[0 0 50 100]", "/Subtype /Form /BBox [0 0 100 50] /Matrix [0 1 -1 0 0 0]", "1 0 0 1 50 0 cm"},
      {"[10 10 20 20]", "/Subtype /Form /BBox [5 5 5 30]", "1 0 0 1 10 10 cm"},
      // No /BBox: the rectangle stands in for it.
      {"[10 10 20 20]", "/Subtype /Form", "1 0 0 1 0 0 cm"},
  };
  for (const Case& c : cases) {
    Fixture f("[12 0 R]", object(12, "<< /Subtype /Square /Rect " + std::string(c.rect) + " /AP << /N 13 0 R >> >>") +
                              form(13, c.form_dict, "0 g 0 0 1 1 re f"));
    ASSERT_TRUE(flatten_annotations(f.provider, true, false).ok()) << c.form_dict;
    EXPECT_EQ(f.appended(), "\nQ\nq\n" + std::string(c.placed) + "\n/KxAnnot12 Do\nQ\n") << c.form_dict;
  }

  // A form without /Subtype or /BBox is mended so that Do draws it.
  Fixture f("[12 0 R]", object(12, "<< /Subtype /Square /Rect [10 10 20 20] /AP << /N 13 0 R >> >>") +
                            form(13, "/Resources << >>", "0 g 0 0 1 1 re f"));
  ASSERT_TRUE(flatten_annotations(f.provider, true, false).ok());
  Dict mended = f.dict(13);
  // The length depends on the stream's bytes and is no part of what is mended.
  mended.remove("Length");
  // The entry that was there stays in front and the missing ones follow; the box added is the
  // annotation's rectangle.
  EXPECT_EQ(pdf_text(Object::from_dict(mended)), "<</Resources<<>>/Type/XObject/Subtype/Form/BBox[10 10 20 20]>>");
  EXPECT_EQ(f.data(Object::from_ref(13, 0)), "0 g 0 0 1 1 re f");
}

// What each kind of entry becomes: drawn, removed undrawn, or kept.
TEST(Flatten, DrawsWhatHasOrGetsAnAppearanceAndKeepsLinksNoViewAndRedactions) {
  // The entries that share this stream differ only in subtype and flags, so those alone decide
  // what becomes of them.
  const std::string ap = " /Rect [0 0 10 10] /AP << /N 30 0 R >>";
  const std::string objects =
      object(10, "<< /Subtype /Square" + ap + " >>") +
      // No appearance, but one the dispatcher draws.
      object(11, "<< /Subtype /Square /Rect [20 20 60 40] /C [0 0 1] >>") +
      object(12, "<< /Subtype /Link /Rect [0 0 10 10] >>") +
      object(13, "<< /Subtype /Square /F 32" + ap + " /Popup 17 0 R >>") +
      object(14, "<< /Subtype /Redact /QuadPoints [0 10 10 10 0 0 10 0]" + ap + " >>") +
      object(15, "<< /Subtype /Square /F 6" + ap + " >>") +
      object(16, "<< /Subtype /Popup /Parent 10 0 R /Rect [0 0 10 10] >>") +
      object(17, "<< /Subtype /Popup /Parent 13 0 R /Rect [0 0 10 10] >>") + object(18, "42") +
      // A state without /AS is no appearance: the square gets a new one, the
      // sound (which the engine cannot draw) goes undrawn.
      object(19, "<< /Subtype /Square /AP << /N << /On 30 0 R >> >> /Rect [0 0 10 10] >>") +
      object(20, "<< /Subtype /Sound /AP << /N << /On 30 0 R >> >> /Rect [0 0 10 10] >>") +
      form(30, "/Subtype /Form /BBox [0 0 10 10]", "0 g 0 0 10 10 re f");
  // Object 10 is listed twice and must be drawn once. The entry written directly in the array has
  // no object number of its own.
  Fixture f("[10 0 R 11 0 R 12 0 R 13 0 R 14 0 R 15 0 R 16 0 R 17 0 R 18 0 R "
            "<< /Subtype /Square /Rect [0 0 5 5] >> 19 0 R 20 0 R 10 0 R]",
            objects);
  ASSERT_TRUE(flatten_annotations(f.provider, true, false).ok());

  // Kept are the link, the NoView square (/F 32) together with its popup 17, the redaction, the
  // entry that is no dictionary and the direct one. The hidden square (/F 6 is hidden plus print),
  // the sound and popup 16, whose parent was drawn, are gone without a drawing.
  EXPECT_EQ(f.page_entry("Annots"), "[12 0 R 13 0 R 14 0 R 17 0 R 18 0 R<</Subtype/Square/Rect[0 0 5 5]>>]");
  const std::string drawn = f.appended();
  // Drawings follow the order of /Annots, each in its own q and Q. Square 11 also gets an identity
  // cm: its generated box is already in page coordinates and equals its rectangle.
  EXPECT_EQ(drawn,
            "\nQ\nq\n1 0 0 1 0 0 cm\n/KxAnnot10 Do\nQ\n"
            "q\n1 0 0 1 0 0 cm\n/KxAnnot11 Do\nQ\n"
            "q\n1 0 0 1 0 0 cm\n/KxAnnot19 Do\nQ\n");
  // Finds the number of the form made for an annotation, which is given out during the run and so
  // is not written into the expectation. The annotation object can still be read after it has left
  // /Annots.
  const auto generated = [&](uint32_t num) {
    const std::optional<ObjRef> form = f.dict(num).get_dict("AP")->get_ref("N");
    return form ? std::to_string(form->num) : "(none)";
  };
  EXPECT_EQ(f.page_entry("Resources"), "<</XObject<</KxAnnot10 30 0 R/KxAnnot11 " + generated(11) +
                                           " 0 R/KxAnnot19 " + generated(19) + " 0 R>>>>");
  testing::expect_qpdf_accepts(*f.doc);
}

// Both KxAnnot12 and KxAnnot12_2 are taken, so the next free suffix is _3. Reusing a name would
// make the page's older content draw the wrong form.
TEST(Flatten, TakesAFreshNameWhereThePageAlreadyUsesOne) {
  // A page written by an earlier flattening, its objects renumbered since;
  // its resources are an object other pages may share.
  const std::string shared = "<</XObject<</KxAnnot12 20 0 R/KxAnnot12_2 20 0 R>>>>";
  Fixture f("[12 0 R]", kSquare12 + form(20, "/Subtype /Form /BBox [0 0 5 5]", "0 g 0 0 5 5 re f") +
                            form(21, "", "q /KxAnnot12 Do Q") + object(22, shared),
            "/Contents 21 0 R /Resources 22 0 R");
  ASSERT_TRUE(flatten_annotations(f.provider, true, false).ok());
  // The page now holds a dictionary of its own in place of the reference to object 22.
  EXPECT_EQ(f.page_entry("Resources"), "<</XObject<</KxAnnot12 20 0 R/KxAnnot12_2 20 0 R/KxAnnot12_3 13 0 R>>>>");
  // Object 22 keeps its text, so a page that shares it gains no entry.
  EXPECT_EQ(pdf_text(Object::from_dict(f.dict(22))), shared);
  EXPECT_EQ(f.appended(), "\nQ\nq\n1 0 0 1 100 100 cm\n/KxAnnot12_3 Do\nQ\n");
  const Array contents = *f.page_dict().get_array("Contents");
  ASSERT_EQ(contents.size(), 3u);
  // The page's stream stays the same object between the added q and Q; it is not rewritten or
  // copied.
  EXPECT_EQ(pdf_text(contents[1]), "21 0 R");
}

TEST(Flatten, FlattenedPagesLookAsTheyDidWithTheirAnnotations) {
  // Object 14 has no appearance stream, so the render before flattening shows it only with the
  // hook in place.
  install_appearance_hook();
  // The page's content leaves its matrix changed: the drawing must not inherit it.
  const std::string objects =
      kSquare12 +
      object(14, "<< /Subtype /Square /Rect [20 200 80 260] /IC [0 0 1] /C [0 0 0] /BS << /W 3 >> >>") +
      object(15, "<< /Subtype /Square /Rect [150 200 190 280] /AP << /N 16 0 R >> >>") +
      form(16, "/Subtype /Form /BBox [0 0 100 50] /Matrix [0 1 -1 0 0 0]",
           "0 0.6 0 rg 0 0 100 50 re f 1 g 10 10 20 20 re f") +
      form(17, "", "3 0 0 3 0 0 cm 0.5 g 0 0 10 10 re f");
  // Stream 17 scales by 3 without a q of its own; only the Q written ahead of the drawing undoes
  // that.
  Fixture f("[12 0 R 14 0 R 15 0 R]", objects, "/Contents 17 0 R");
  const Pixmap before = f.render();
  ASSERT_TRUE(flatten_annotations(f.provider, true, false).ok());
  EXPECT_EQ(f.page_entry("Annots"), "(absent)");
  const Pixmap after = f.render();
  // The loop below reads both pictures by the same row and index, so the sizes must agree first.
  ASSERT_EQ(after.width, before.width);
  ASSERT_EQ(after.height, before.height);
  int worst = 0;
  for (uint32_t y = 0; y < before.height; ++y) {
    const auto a = before.row(y);
    const auto b = after.row(y);
    for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(int{a[i]} - int{b[i]}));
  }
  // A difference of one level per sample is allowed for rounding; a shifted or missing drawing
  // would differ by far more.
  EXPECT_LE(worst, 1);
  // Not a blank page on both sides: each annotation shows where it stood.
  const auto pixel = [&](uint32_t x, uint32_t y) {
    // `y` is counted from the page's bottom, as in PDF, while rows start at the top. It must lie
    // within 1 to 300: 0 would ask for row 300, one past the last.
    const uint8_t* px = after.row(300 - y).data() + size_t{x} * after.channels;
    return std::array<int, 3>{px[0], px[1], px[2]};
  };
  EXPECT_EQ(pixel(125, 125), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(pixel(50, 230), (std::array<int, 3>{0, 0, 255}));
  // Form 16 is turned and scaled by 0.8 (40/50 and 80/100), which puts its white block at x 166 to
  // 182 and y 208 to 224. This point lies outside it, in the green, where 0.6 of 255 is 153.
  EXPECT_EQ(pixel(155, 275), (std::array<int, 3>{0, 153, 0}));
}

TEST(Flatten, WhatIsNotAskedForOrNotBuiltChangesNothing) {
  Fixture f("[12 0 R]", kSquare12);
  const std::string before = pdf_text(Object::from_dict(f.page_dict()));
  EXPECT_TRUE(flatten_annotations(f.provider, false, false).ok());
  // Asking for form fields fails the whole call, even with annotations asked for as well: the
  // square is not flattened first.
  EXPECT_EQ(flatten_annotations(f.provider, true, true).error(),
            Error::unsupported("flattening form fields is not available in this build"));
  EXPECT_EQ(flatten_annotations(f.provider, false, true).error().kind(), ErrorKind::Unsupported);
  EXPECT_EQ(f.doc->history_len(), 0u);
  EXPECT_EQ(pdf_text(Object::from_dict(f.page_dict())), before);

  // A page without selected annotations is not touched.
  Fixture kept("[13 0 R << /Subtype /Text >>]", object(13, "<< /Subtype /Redact >>"));
  // An equal revision shows that the run did not even write the same values back.
  const uint64_t revision = kept.doc->revision();
  ASSERT_TRUE(flatten_annotations(kept.provider, true, false).ok());
  EXPECT_EQ(kept.doc->revision(), revision);
}

TEST(Flatten, AFailureTakesBackTheWholeRun) {
  // The second page's store fails after the first page was flattened and
  // the second page's annotation was given an appearance.
  const DocPtr doc = testing::pages_document({"[12 0 R]", "[14 0 R]"},
                                             kSquare12 + object(14, "<< /Subtype /Square /Rect [0 0 20 20] >>"));
  // Sits between the flattening and the document so that a store can be made to fail part way
  // through the run.
  testing::WrappedProvider provider(*doc);
  // Page 1 starts without /Contents, so finding the entry there means that its flattening has been
  // written; from then on dictionary stores are refused.
  provider.after_page = [&] { provider.fail_set_dict = provider.object_dict(100, 0)->get("Contents") != nullptr; };
  const std::string page1 = pdf_text(Object::from_dict(*provider.object_dict(100, 0)));
  const Status run = flatten_annotations(provider, true, false);
  ASSERT_FALSE(run.ok());
  // The provider's own error comes back as it is, not wrapped in another.
  EXPECT_EQ(run.error(), Error::internal("refused for the test"));
  // An operation left open here would swallow later edits into its undo step.
  EXPECT_EQ(doc->op_depth(), 0u);
  EXPECT_EQ(doc->history_len(), 0u);
  EXPECT_EQ(pdf_text(Object::from_dict(*provider.object_dict(100, 0))), page1);
  // The appearance made for the second page's square is taken back too, not just the page entries.
  EXPECT_EQ(provider.object_dict(14, 0)->get("AP"), nullptr);
}

// The streams between the first and the last must be the page's own, in order, whichever form
// /Contents had. In the last case it refers to an array object, whose items are expected singly in
// the new array.
TEST(WrapPageContent, IsolatesThePageAndKeepsItsStreams) {
  struct Case {
    const char* page_entries;
    const char* kept;
  };
  const Case cases[] = {
      {"", ""},
      {"/Contents 20 0 R", "20 0 R"},
      {"/Contents [20 0 R 21 0 R]", "20 0 R 21 0 R"},
      {"/Contents 22 0 R", "20 0 R 21 0 R"},
  };
  for (const Case& c : cases) {
    Fixture f("[]", form(20, "", "0 g") + form(21, "", "1 g") + object(22, "[20 0 R 21 0 R]"), c.page_entries);
    ASSERT_TRUE(wrap_page_content(f.provider, 0, "0 0 1 1 re f\n").ok()) << c.page_entries;
    const Array contents = *f.page_dict().get_array("Contents");
    // Guards `front()` and `back()` and makes them two different streams.
    ASSERT_GE(contents.size(), 2u);
    std::string middle;
    // Written as `i + 1 < size` so that the unsigned size is never reduced below zero.
    for (size_t i = 1; i + 1 < contents.size(); ++i) middle += (i > 1 ? " " : "") + pdf_text(contents[i]);
    EXPECT_EQ(middle, c.kept) << c.page_entries;
    EXPECT_EQ(f.data(contents.front()), "q\n");
    // The text given is added as it stands after the Q, without a q and Q around it.
    EXPECT_EQ(f.data(contents.back()), "\nQ\n0 0 1 1 re f\n");
  }
}

}  // namespace
}  // namespace flatten_test
}  // namespace kx
