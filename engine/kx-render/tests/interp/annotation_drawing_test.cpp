// Annotations drawn after the page content: which are drawn, which
// appearance each uses, and where it lands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interp_fixture.h"
#include "layered_document.h"

namespace kx {
namespace {

using interp_test::fill_of;
using interp_test::InterpRun;
using interp_test::item_kinds;

// Object 3: the page resources (a form /Inner); 5: an appearance filling
// its 10 x 10 box; 6: a second appearance, 20 x 40; 7: the inner form;
// 10 on: the annotations.
std::string annotation_objects(const std::vector<std::string>& annotations) {
  // Each Length is the exact byte count of its content line: 0 0 10 10 re f has 14 characters.
  // Change the two together.
  std::string text =
      "{{object 3 0}} << /XObject << /Inner 7 0 R >> >> endobj\n"
      "{{object 5 0}} << /Subtype /Form /BBox [0 0 10 10] /Length 14 >> stream\n0 0 10 10 re f\nendstream endobj\n"
      "{{object 6 0}} << /Subtype /Form /BBox [0 0 20 40] /Length 14 >> stream\n0 0 20 40 re f\nendstream endobj\n"
      "{{object 7 0}} << /Subtype /Form /BBox [0 0 10 10] /Length 14 >> stream\n0 0 10 10 re f\nendstream endobj\n";
  // Annotation i becomes object 10 + i. Numbers 8 and 9 stay free, and tests append forms of their
  // own under them.
  for (size_t i = 0; i < annotations.size(); ++i) {
    text += "{{object " + std::to_string(10 + i) + " 0}} " + annotations[i] + " endobj\n";
  }
  return text;
}

// A document made from the given annotations, with references to them in the same order. The
// references are what draw_annotations gets, so resolving them is part of what is tested.
struct AnnotationRun {
  InterpRun run;
  std::vector<Object> annots;

  explicit AnnotationRun(const std::vector<std::string>& annotations) : run(annotation_objects(annotations)) {
    // The numbers must follow the 10 + i of annotation_objects.
    for (size_t i = 0; i < annotations.size(); ++i) annots.push_back(Object::from_ref(uint32_t(10 + i), 0));
  }
  // Draws all the annotations and returns the interpreter's own item list, so the AnnotationRun
  // must outlive the reference.
  const DisplayItems& draw(const Matrix& render = Matrix::identity(), int32_t rotation = 0) {
    run.interp->draw_annotations(annots, render, run.resources(), rotation);
    return run.interp->items();
  }
};

// The device rectangle of the first fill, as text.
std::string first_fill_rect(const DisplayItems& items) {
  // Items of other kinds, such as the clip to the appearance's box, may come before the fill and
  // are passed over.
  for (const DisplayItem& item : items) {
    if (item.kind() != DisplayItem::Kind::Fill) continue;
    const auto* r = std::get_if<RectShape>(&fill_of(item).shape);
    // The two texts that are no coordinates can't equal a rect_text result, so a comparison fails
    // with a readable reason.
    if (!r) return "not a rectangle";
    return std::to_string(r->x0) + " " + std::to_string(r->y0) + " " + std::to_string(r->x1) + " " +
           std::to_string(r->y1);
  }
  return "no fill";
}

// Must format as first_fill_rect does, since the two strings are compared: std::to_string writes
// six decimals, so 10 becomes 10.000000 on both sides.
std::string rect_text(float x0, float y0, float x1, float y1) {
  return std::to_string(x0) + " " + std::to_string(y0) + " " + std::to_string(x1) + " " + std::to_string(y1);
}

// An AP dictionary rules out synthesis even when it yields no usable stream; only a missing AP, or
// one that is no dictionary, lets the written appearance in. The rows with both C and AP tell
// these cases apart, as C alone would be enough for a square.
TEST(AnnotationDrawing, WhichAnnotationsAreDrawn) {
  const std::string ap = " /Rect [0 0 10 10] /AP << /N 5 0 R >>";
  // Of F the integer part counts, and of that the low byte: 2.9 becomes 2, and 258 is 256 + 2, so
  // both have the Hidden bit. The fallback to the Off state is shown for Widget; a Square whose AS
  // names no state draws nothing.
  const struct {
    std::string annotation;
    bool drawn;
    const char* why;
  } cases[] = {
      {"<< /Subtype /Square" + ap + " >>", true, "plain"},
      {"<< /Subtype /Square /F 4" + ap + " >>", true, "Print alone does not matter"},
      {"<< /Subtype /Square /F 2" + ap + " >>", false, "Hidden"},
      {"<< /Subtype /Square /F 32" + ap + " >>", false, "NoView"},
      {"<< /Subtype /Square /F 2.9" + ap + " >>", false, "a real flag is truncated"},
      {"<< /Subtype /Square /F 258" + ap + " >>", false, "the low byte counts"},
      {"<< /Subtype /Square /F /Hidden" + ap + " >>", true, "a flag that is not a number is 0"},
      {"<< /Subtype /Popup" + ap + " >>", false, "Popup, even with an appearance"},
      {"<< /Subtype /Square /AP << /N 5 0 R >> >>", false, "no Rect"},
      {"<< /Subtype /Square /Rect [0 0 10 /z] /AP << /N 5 0 R >> >>", false, "Rect not four numbers"},
      {"<< /Subtype /Square /Rect [0 0 10 10] /AP << /N << /On 5 0 R >> >> /AS /On >>", true, "state chosen by AS"},
      {"<< /Subtype /Square /Rect [0 0 10 10] /AP << /N << /On 5 0 R >> >> /AS /Off >>", false, "no such state"},
      {"<< /Subtype /Widget /Rect [0 0 10 10] /AP << /N << /Off 5 0 R >> >> /AS /Yes >>", true,
       "a state the appearances lack: the off state"},
      {"<< /Subtype /Widget /Rect [0 0 10 10] /AP << /N << /Off 5 0 R /Yes 3 0 R >> >> >>", true,
       "no AS: the off state"},
      {"<< /Subtype /Square /Rect [0 0 10 10] /C [1 0 0] /AP << /N << /On 5 0 R >> >> >>", false,
       "states without AS: nothing, not even a synthesised appearance"},
      {"<< /Subtype /Square /Rect [0 0 10 10] /C [1 0 0] /AP << /N 3 0 R >> >>", false, "N not a stream"},
      {"<< /Subtype /Square /Rect [0 0 10 10] /C [1 0 0] /AP << /D 5 0 R >> >>", false, "no N"},
      {"<< /Subtype /Square /Rect [0 0 10 10] /C [1 0 0] >>", true, "no AP: synthesised"},
      {"<< /Subtype /Square /Rect [0 0 10 10] /C [1 0 0] /AP 5 >>", true, "AP not a dictionary: synthesised"},
      {"<< /Subtype /Text /Rect [0 0 10 10] /C [1 0 0] >>", false, "nothing to synthesise"},
      {"42", false, "not a dictionary"},
  };
  for (const auto& c : cases) {
    // A new interpreter for each row, so that a fill from one row can't count for the next.
    AnnotationRun r({c.annotation});
    const DisplayItems& items = r.draw();
    EXPECT_EQ(item_kinds(items).find('F') != std::string::npos, c.drawn) << c.why << ": " << item_kinds(items);
    // Saves and restores must balance for skipped annotations as well as drawn ones.
    EXPECT_EQ(r.run.interp->saved_depth(), 0u) << c.why;
  }
}

// The 20 x 40 box goes into a 50 x 25 rectangle at (10, 10), so x is scaled by 2.5 and y by 0.625:
// 10 + 20 x 2.5 = 60 and 10 + 40 x 0.625 = 35. These annotations have no Subtype, which does not
// stop an appearance stream from being drawn.
TEST(AnnotationDrawing, AppearanceBoxFillsTheRectangle) {
  const struct {
    std::string annotation;
    std::string expected;
    const char* why;
  } cases[] = {
      {"<< /Rect [10 10 60 35] /AP << /N 6 0 R >> >>", rect_text(10, 10, 60, 35), "box scaled to the rectangle"},
      {"<< /Rect [60 35 10 10] /AP << /N 6 0 R >> >>", rect_text(10, 10, 60, 35), "rectangle normalised"},
      {"<< /Rect [10 10 20 20] /AP << /N 5 0 R >> >>", rect_text(10, 10, 20, 20), "moved only"},
  };
  for (const auto& c : cases) {
    AnnotationRun r({c.annotation});
    EXPECT_EQ(first_fill_rect(r.draw()), c.expected) << c.why;
  }
}

TEST(AnnotationDrawing, AppearanceMatrixAndMissingBox) {
  // /Matrix turns the 100 x 50 box on its side; the fitted result still
  // fills the rectangle. Without a usable /BBox the rectangle stands in
  // for it: the content is neither scaled nor moved.
  const std::string forms =
      "{{object 8 0}} << /Subtype /Form /BBox [0 0 100 50] /Matrix [0 1 -1 0 0 0] /Length 15 >> stream\n"
      "0 0 100 50 re f\nendstream endobj\n"
      "{{object 9 0}} << /Subtype /Form /BBox [0 0 1] /Length 14 >> stream\n0 0 10 10 re f\nendstream endobj\n";
  InterpRun run(annotation_objects({"<< /Rect [10 10 60 35] /AP << /N 8 0 R >> >>",
                                    "<< /Rect [20 20 30 30] /AP << /N 9 0 R >> >>"}) +
                forms);
  // The matrix maps (x, y) to (-y, x), so the box becomes -50..0 by 0..100. Fitting that to 50 x
  // 25 at (10, 10) scales x by 1 and y by 0.25, then moves by 60 and 10.
  const std::vector<Object> first{Object::from_ref(10, 0)};
  run.interp->draw_annotations(first, Matrix::identity(), run.resources(), 0);
  EXPECT_EQ(first_fill_rect(run.interp->items()), rect_text(10, 10, 60, 35));

  // A second interpreter, because first_fill_rect would otherwise find the fill of the first
  // annotation again.
  InterpRun second(annotation_objects({"<< /Rect [10 10 60 35] /AP << /N 8 0 R >> >>",
                                       "<< /Rect [20 20 30 30] /AP << /N 9 0 R >> >>"}) +
                   forms);
  // The BBox of object 9 has three numbers. The rectangle 20..30 is then fitted to itself, so the
  // fill stays at 0..10, outside that rectangle.
  const std::vector<Object> other{Object::from_ref(11, 0)};
  second.interp->draw_annotations(other, Matrix::identity(), second.resources(), 0);
  EXPECT_EQ(first_fill_rect(second.interp->items()), rect_text(0, 0, 10, 10));
}

// With NoRotate the upper left corner of the rectangle stays where the page puts it, and the
// appearance extends from there unturned. Without it the rectangle turns with the page.
TEST(AnnotationDrawing, NoRotateStaysUprightOnRotatedPages) {
  // A render matrix that swaps the axes (det -1), as a page turned by 90
  // degrees at scale 1 does; the 20 x 40 appearance fills [10 20 30 60].
  const Matrix swap{0, 1, 1, 0, 0, 0};
  // From that corner the appearance keeps its 20 x 40 size: x 60..80, y 10..50.
  const std::string upright = rect_text(60, 10, 80, 50);  // corner (10, 60) stays at (60, 10)
  // The rectangle with its axes swapped: y 20..60 becomes x, and x 10..30 becomes y.
  const std::string turned = rect_text(20, 10, 60, 30);
  // The rotation argument decides whether NoRotate takes effect, not the matrix: the third row has
  // the same swapped matrix but rotation 0, and it turns. -270 reduces to 90, and 360 to 0.
  const struct {
    const char* flags;
    Matrix render;
    int32_t rotation;
    std::string expected;
    const char* why;
  } cases[] = {
      {"/F 16", swap, 90, upright, "NoRotate on a rotated page"},
      {"/F 16", swap, -270, upright, "rotation reduced to 0..359"},
      {"/F 16", swap, 0, turned, "page not rotated"},
      {"/F 16", swap, 360, turned, "a full turn is no rotation"},
      {"", swap, 90, turned, "without NoRotate"},
  };
  for (const auto& c : cases) {
    AnnotationRun r({std::string("<< ") + c.flags + " /Rect [10 20 30 60] /AP << /N 6 0 R >> >>"});
    EXPECT_EQ(first_fill_rect(r.draw(c.render, c.rotation)), c.expected) << c.why;
  }
}

// Three annotations in one call: an appearance stream, a written square and a written highlight.
// Drawing them one after another also shows that the opacity and blend mode of one do not reach
// the next.
TEST(AnnotationDrawing, AppearancesUseThePageResourcesAndLeaveTheStateAlone) {
  // The form has no Resources of its own, so the name Inner can only be found in the page's.
  const std::string inner =
      "{{object 8 0}} << /Subtype /Form /BBox [0 0 10 10] /Length 9 >> stream\n/Inner Do\nendstream endobj\n";
  InterpRun run(annotation_objects({"<< /Rect [0 0 10 10] /AP << /N 8 0 R >> >>",
                                    "<< /Subtype /Square /Rect [0 0 10 10] /C [1 0 0] /CA 0.5 >>",
                                    "<< /Subtype /Highlight /Rect [0 0 10 10] >>"}) +
                inner);
  // A copy, not a reference: the state it comes from changes while drawing.
  const Matrix before = run.interp->state().ctm;
  std::vector<Object> annots{Object::from_ref(10, 0), Object::from_ref(11, 0), Object::from_ref(12, 0)};
  run.interp->draw_annotations(annots, Matrix::translate(5, 5), run.resources(), 0);
  const DisplayItems& items = run.interp->items();
  // The appearance draws the page's /Inner form (whose clip, the same as
  // the appearance's, is left out); the square its stroke; the highlight
  // its fill.
  ASSERT_EQ(item_kinds(items), "CFPFF");
  // The 10 x 10 box moved by the render matrix's (5, 5).
  EXPECT_EQ(fill_of(items[1]).bounds, (IRect{5, 5, 15, 15}));
  // CA 0.5 on the scale to 255 is 127.5, stored as 128.
  EXPECT_EQ(fill_of(items[3]).opacity, 128);
  EXPECT_EQ(fill_of(items[3]).blend_mode, BlendMode::Normal);
  EXPECT_EQ(fill_of(items[4]).opacity, 255);
  EXPECT_EQ(fill_of(items[4]).blend_mode, BlendMode::Multiply);
  EXPECT_EQ(fill_of(items[4]).bounds, (IRect{5, 5, 15, 15}));
  EXPECT_EQ(run.interp->state().ctm, before);
  EXPECT_EQ(run.interp->saved_depth(), 0u);
  // No resources may stay in force after the call, neither the page's nor a form's.
  EXPECT_TRUE(run.interp->innermost_resources().is_null());
}

// The written square builds its own path in the same interpreter that ran the page content, so a
// path still pending there has to be dropped first.
TEST(AnnotationDrawing, PathLeftByThePageDoesNotLeakIntoSynthesis) {
  AnnotationRun r({"<< /Subtype /Square /Rect [0 0 10 10] /C [1 0 0] /Border [0 0 0] /IC [0 0 1] >>"});
  r.run.run("50 50 40 40 re");  // a path never painted
  const DisplayItems& items = r.draw();
  EXPECT_EQ(item_kinds(items), "F");
  // Had the pending rectangle joined in, the bounds would reach to 90.
  EXPECT_EQ(fill_of(items[0]).bounds, (IRect{0, 0, 10, 10}));
}

// Layer 5 is off, 6 on; object 3 holds the image /Im (9).
const std::string kLayeredAnnotations =
    "{{object 3 0}} << /XObject << /Im 9 0 R >> >> endobj\n"
    "{{object 9 0}} << /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
    "/BitsPerComponent 8 /Length 1 >>\nstream\nx\nendstream\nendobj\n"
    "{{object 10 0}} << /Subtype /Form /BBox [0 0 10 10] /Length 14 >> stream\n0 0 10 10 re f\nendstream endobj\n"
    "{{object 11 0}} << /Subtype /Form /BBox [0 0 1 1] /Length 7 >> stream\n/Im Do\nendstream endobj\n"
    "{{object 12 0}} << /Rect [0 0 10 10] /AP << /N 10 0 R >> /OC 5 0 R >> endobj\n"
    "{{object 13 0}} << /Rect [20 20 30 30] /AP << /N 10 0 R >> /OC 6 0 R >> endobj\n"
    "{{object 14 0}} << /Subtype /Square /Rect [0 0 10 10] /C [1 0 0] >> endobj\n"
    "{{object 15 0}} << /Rect [0 0 10 10] /AP << /N 11 0 R >> >> endobj\n";

// Objects 12 and 13 share the appearance stream and differ in their OC layer and rectangle. The
// hidden one comes first in the list, so a fill at 20..30 shows that it was skipped and that
// drawing went on.
TEST(AnnotationDrawing, OptionalContentHidesAnnotations) {
  interp_test::LayeredRun run(interp_test::kFiveOff, kLayeredAnnotations);
  const std::vector<Object> annots{Object::from_ref(12, 0), Object::from_ref(13, 0)};
  run.interp->draw_annotations(annots, Matrix::identity(), run.resources(), 0);
  EXPECT_EQ(first_fill_rect(run.interp->items()), rect_text(20, 20, 30, 30));
}

// With a sink the run reports characters and images. A real appearance stream may hold images, so
// it must run; content written for a square holds neither and is left out.
TEST(AnnotationDrawing, ScansRunAppearanceStreamsButWriteNone) {
  // Keeps the reference of each reported image and ignores characters. It is declared before the
  // run, which holds its address, so it is destroyed after it.
  struct Images final : RenderContentSink {
    std::vector<std::optional<ObjRef>> refs;
    void on_char(const CharReport&) override {}
    void on_image(const ImageReport& report) override { refs.push_back(report.ref); }
  } sink;
  interp_test::LayeredRun run("", kLayeredAnnotations, &sink);
  const std::vector<Object> square{Object::from_ref(14, 0)};
  run.interp->draw_annotations(square, Matrix::identity(), run.resources(), 0);
  EXPECT_EQ(run.interp->operator_count(), 0u) << "no appearance written for a scan";
  // Object 15 draws form 11, which has no Resources either, so Im is found as image 9 through
  // object 3.
  const std::vector<Object> image{Object::from_ref(15, 0)};
  run.interp->draw_annotations(image, Matrix::identity(), run.resources(), 0);
  // Guards the access to refs[0] below and shows that the image is reported once.
  ASSERT_EQ(sink.refs.size(), 1u);
  EXPECT_EQ(sink.refs[0], (ObjRef{9, 0}));
}

}  // namespace
}  // namespace kx
