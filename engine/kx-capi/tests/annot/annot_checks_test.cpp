// The order and wording of the annotation families' argument checks.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <functional>
#include <string>

#include "../support/check_cases.h"
#include "annot_doc.h"

namespace kx::capi_test {
namespace {

// Three pages; object 10 on the first, object 12 on the second.
OwnedDoc three_pages() {
  // The last two layout values are the rotation 0 and the page count 3, so page index 3 is the
  // first one out of range. The ink annotation has three strokes of one point each, which makes
  // stroke 3 the first one past the end.
  return open_bytes(annot_pages_pdf(
      {"[10 0 R]",
       "{{object 10 0}} << /Type /Annot /Subtype /Ink /Rect [0 0 10 10] /InkList [[1 2] [3 4] [5 6]] >> endobj\n"
       "{{object 11 0}} << /Type /Page /Parent 2 0 R /Annots [12 0 R] >> endobj\n"
       "{{object 12 0}} << /Type /Annot /Subtype /Square /Rect [0 0 10 10] >> endobj\n",
       0, 3}));
}

// A case that breaks two rules at once fixes which check runs first: a null handle with id 0 must
// report the id, and only with id 5 does the same call report the handle. The failure value
// differs by call: 10 from the calls with a plain status, -10 from those that count, create or
// look up, -1 from the text reads through text_result, and 0 where object_number_of gets no
// handle. Range messages quote the index as passed, while "not on page 1" counts from one.
TEST(AnnotChecks, RunInTheirOrderWithTheirMessages) {
  // A valid array, so that the case with two components can fail only by its count.
  const float rgb[3] = {1, 0, 0};
  // A valid point for the same reason: only the count of -1 is wrong in the case that uses it.
  const KxPoint point{1, 1};
  const CheckCase cases[] = {
      {"the id before the handle", [](KxDocument*) { return text_result(kx_annot_author(nullptr, 0, 0)); }, -1,
       "invalid argument: bad annotation id 0"},
      {"then the handle", [](KxDocument*) { return text_result(kx_annot_author(nullptr, 0, 5)); }, -1,
       "invalid argument: document handle must not be NULL"},
      {"the page past the last", [](KxDocument* d) { return text_result(kx_annot_author(d, 3, 10)); }, -1,
       "invalid argument: page 3 out of range (document has 3 pages)"},
      {"a negative page", [](KxDocument* d) { return kx_page_annot_count(d, -1); }, -10,
       "invalid argument: page -1 out of range (document has 3 pages)"},
      {"another page's annotation", [](KxDocument* d) { return text_result(kx_annot_contents(d, 0, 12)); }, -1,
       "not found: annotation 12 is not on page 1"},
      {"two colour components", [&](KxDocument* d) { return kx_annot_set_color(d, 0, 10, 2, rgb); }, 10,
       "invalid argument: colour must have 0, 1, 3 or 4 components"},
      {"three components and no pointer", [](KxDocument* d) { return kx_annot_set_color(d, 0, 10, 3, nullptr); },
       10, "invalid argument: color must not be NULL"},
      {"a widget before the handle", [](KxDocument*) { return kx_annot_create(nullptr, 0, 21); }, -10,
       "invalid argument: use kx_widget_create for widgets"},
      {"a type past the table after the page", [](KxDocument* d) { return kx_annot_create(d, 0, 28); }, -10,
       "invalid argument: unknown annotation type"},
      {"the stroke past the last", [](KxDocument* d) { return kx_annot_ink_stroke(d, 0, 10, 3, nullptr, 0); },
       -10, "invalid argument: stroke 3 out of range"},
      {"a negative stroke", [](KxDocument* d) { return kx_annot_ink_stroke(d, 0, 10, -1, nullptr, 0); }, -10,
       "invalid argument: stroke -1 out of range"},
      {"a negative point count", [&](KxDocument* d) { return kx_annot_ink_add_stroke(d, 0, 10, &point, -1); },
       10, "invalid argument: points: negative count"},
      {"points missing", [](KxDocument* d) { return kx_annot_set_vertices(d, 0, 10, nullptr, 2); }, 10,
       "invalid argument: points must not be NULL"},
      {"a negative quad count", [](KxDocument* d) { return kx_annot_set_quads(d, 0, 10, nullptr, -1); }, 10,
       "invalid argument: quads: negative count"},
      {"a negative dash count", [](KxDocument* d) { return kx_annot_set_border_style(d, 0, 10, 1, nullptr, -1); },
       10, "invalid argument: dash: negative count"},
      {"a dash missing whatever the style",
       [](KxDocument* d) { return kx_annot_set_border_style(d, 0, 10, 0, nullptr, 2); }, 10,
       "invalid argument: dash must not be NULL"},
      {"the author before the handle", [](KxDocument*) { return kx_annot_set_author(nullptr, 0, 5, nullptr); }, 10,
       "invalid argument: author must not be NULL"},
      {"the text after the handle", [](KxDocument*) { return kx_annot_set_contents(nullptr, 0, 5, nullptr); }, 10,
       "invalid argument: document handle must not be NULL"},
      {"a text that is not UTF-8", [](KxDocument* d) { return kx_annot_set_contents(d, 0, 10, "\xC3\x28"); }, 10,
       "invalid argument: text is not valid UTF-8"},
      {"a key missing", [](KxDocument* d) { return kx_annot_has(d, 0, 10, nullptr); }, -10,
       "invalid argument: key must not be NULL"},
      {"a review state past the last", [](KxDocument* d) { return kx_annot_set_state(d, 0, 10, 5, "A"); }, -10,
       "invalid argument: bad review state 5"},
      {"a rectangle missing", [](KxDocument* d) { return kx_annot_set_rect(d, 0, 10, nullptr); }, 10,
       "invalid argument: rect must not be NULL"},
      {"no room for the rectangle", [](KxDocument* d) { return kx_annot_rect(d, 0, 10, nullptr); }, 10,
       "invalid argument: out must not be NULL"},
      {"no room and a bad id", [](KxDocument* d) { return kx_annot_rect(d, 0, 0, nullptr); }, 10,
       "invalid argument: bad annotation id 0"},
      {"a cloud on an ink annotation", [](KxDocument* d) { return kx_annot_set_border_effect(d, 0, 10, 1); }, 10,
       "invalid argument: a cloudy border is for Square, Circle, Polygon and FreeText annotations"},
      {"a measure on an ink annotation", [](KxDocument* d) { return kx_annot_set_measure(d, 0, 10, "", "m", 1); },
       10, "invalid argument: measurements are Line, PolyLine or Polygon annotations"},
      {"a measured value of an ink annotation",
       [](KxDocument* d) { return static_cast<int>(kx_annot_measure_value(d, 0, 10, 0)); }, -1,
       "invalid argument: not a measurement annotation"},
      {"no image", [](KxDocument* d) { return kx_annot_set_appearance_image(d, 0, 10, nullptr, 1); }, 10,
       "invalid argument: object handle must not be NULL"},
      {"no appearance", [](KxDocument* d) { return object_number_of(kx_annot_appearance(d, 0, 10)); }, 0,
       "not found: the annotation has no normal appearance stream"},
      {"no file", [](KxDocument* d) { return object_number_of(kx_annot_filespec(d, 0, 10)); }, 0,
       "not found: the annotation has no /FS"},
      {"baking without a document", [](KxDocument*) { return kx_doc_bake(nullptr, 1, 0); }, 10,
       "invalid argument: document handle must not be NULL"},
  };
  // A new document for each case keeps a history step or an error of one call from showing up in
  // the next. Cases about a null handle ignore the document they are given.
  for (const CheckCase& c : cases) {
    OwnedDoc doc = three_pages();
    EXPECT_EQ(c.call(doc.get()), c.result) << c.what;
    // The message is read straight after the call and before the history is asked for, since a
    // later call that succeeds can clear it.
    EXPECT_EQ(last_error(), c.message) << c.what;
    EXPECT_EQ(kx_doc_history_count(doc.get()), 0) << c.what << ": a failed check wrote nothing";
  }
}

// The last argument takes an object handle. An integer must be refused, while a handle to a null
// object is accepted; that is a real object and not the same as passing a null pointer.
TEST(AnnotChecks, ResourcesMustBeADictionaryOrNull) {
  OwnedDoc doc = one_annot("<< /Type /Annot /Subtype /Square /Rect [10 20 110 70] >>");
  KxObj* number = kx_obj_new_int(7);
  EXPECT_EQ(kx_annot_set_appearance(doc.get(), 0, 10, "", 0, nullptr, nullptr, number), 10);
  EXPECT_EQ(last_error(), "invalid argument: resources must be a dictionary");
  // The test made the handle and releases it itself, after the refused call here and after the
  // accepted one below.
  kx_obj_free(number);
  KxObj* null = kx_obj_new_null();
  // Empty content of length 0 is accepted as well, so the kind of the resources object is what
  // separates this call from the refused one.
  EXPECT_EQ(kx_annot_set_appearance(doc.get(), 0, 10, "", 0, nullptr, nullptr, null), 0) << last_error();
  kx_obj_free(null);
}

// The bad id 0 comes first to leave a message behind. Without that failure an empty last error at
// the end would show nothing about the read clearing it.
TEST(AnnotChecks, SuccessClearsTheLastError) {
  OwnedDoc doc = one_annot("<< /Type /Annot /Subtype /Text /Rect [0 0 10 10] >>");
  EXPECT_EQ(kx_annot_set_author(doc.get(), 0, 0, "x"), 10);
  // The annotation has no /T, so the read succeeds with an empty text. A caller can therefore tell
  // a missing author from a failed call, which gives NULL.
  EXPECT_EQ(take_text(kx_annot_author(doc.get(), 0, 10)), "") << "an absent /T reads empty, not NULL";
  EXPECT_EQ(last_error(), "");
}

}  // namespace
}  // namespace kx::capi_test
