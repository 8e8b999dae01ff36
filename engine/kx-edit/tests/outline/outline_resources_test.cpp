// Resources rewritten with their content: fonts gone, forms copied into
// new objects once per run, cycles and deep nesting stopped, Type 3 glyphs
// made into forms once per font, code and resources.
#include <gtest/gtest.h>

#include <set>

#include "kx/edit/content_entries.h"
#include "kx/edit/outline.h"
#include "outline_fixture.h"

namespace kx {
namespace {

using namespace outline_test;

// A form whose /BBox is the whole 300 by 300 page, so its content is not clipped within the page.
// `resources` is spliced in as dictionary text, key included; an empty string leaves the form
// without a /Resources entry, which the inheriting case below relies on.
std::string form(int num, std::string_view resources, std::string_view content) {
  return stream_object(num, "/Type /XObject /Subtype /Form /BBox [0 0 300 300] " + std::string(resources), content);
}

// Gives an empty Dict both for a form without /Resources and for an object that is not a stream;
// only the second also records a test failure. Lookups chained on the result then find nothing
// instead of dereferencing a missing stream.
Dict form_resources(const Document& doc, ObjRef ref) {
  Result<Object> stream = doc.object(ref.num);
  EXPECT_TRUE(stream && stream->is_stream());
  return stream && stream->is_stream() ? doc.get_dict(stream->as_stream()->dict, "Resources").value_or(Dict())
                                       : Dict();
}

// Calls outline_resources alone, with no content outlined first. The image shares the /XObject
// dictionary with forms but has nothing to rewrite, so it must still be reached as object 10.
TEST(OutlineResources, FontGoesAndEverythingElseStays) {
  DocPtr doc = make_doc("/Im Do",
                        "<< /Font << /F1 5 0 R >> /ExtGState << /G << /CA 0.5 >> >> /XObject << /Im 10 0 R >> >>",
                        stream_object(10, "/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                                          "/BitsPerComponent 8",
                                      "\x80"));
  ASSERT_TRUE(doc);
  OutlineContext context(*doc);
  const Dict out = outline_resources(context, doc->page(0)->resources, 0);
  EXPECT_FALSE(out.get("Font"));
  ASSERT_TRUE(out.get("ExtGState"));
  EXPECT_EQ(*out.get("ExtGState"), *doc->page(0)->resources.get("ExtGState"));
  EXPECT_EQ(xobject_ref(*doc, out, "Im"), (ObjRef{10, 0}));
}

// Both names refer to object 10, so the run must give them one shared copy. The page is rewritten
// in place, which is why the rendering and the form's text are taken before outline_page.
TEST(OutlineResources, FormsBecomeNewObjectsOncePerRun) {
  const std::string form_content = "BT /F1 30 Tf 20 100 Td (Form) Tj ET";
  DocPtr doc = make_doc("/Fm Do q 1 0 0 1 0 100 cm /Again Do Q",
                        "<< /XObject << /Fm 10 0 R /Again 10 0 R >> >>",
                        form(10, "/Resources << /Font << /F1 5 0 R >> >>", form_content));
  ASSERT_TRUE(doc);
  const std::vector<uint8_t> before = render(doc);
  const std::string original = stream_text(*doc, Object::from_ref(10, 0));

  const PageRun run = outline_page(doc);
  const std::optional<ObjRef> copy = xobject_ref(*doc, run.resources, "Fm");
  ASSERT_TRUE(copy);
  // A different number shows that the form was not rewritten under its old number, where other
  // users of object 10 would see the change.
  EXPECT_NE(copy->num, 10u);
  EXPECT_EQ(xobject_ref(*doc, run.resources, "Again"), copy);
  const std::string rewritten = stream_text(*doc, Object::from_ref(*copy));
  EXPECT_EQ(rewritten.find("BT"), std::string::npos);
  // The whole word ends in a single fill: the path building operators are dropped by painting_ops,
  // and no text, state or matrix operator may remain beside it.
  EXPECT_EQ(painting_ops(rewritten), "f");
  EXPECT_FALSE(form_resources(*doc, *copy).get("Font"));
  const Result<Object> copy_object = doc->object(copy->num);
  EXPECT_TRUE(copy_object->as_stream()->dict.get("BBox"));

  // The original form is untouched.
  EXPECT_EQ(stream_text(*doc, Object::from_ref(10, 0)), original);
  EXPECT_TRUE(doc->get_dict(form_resources(*doc, {10, 0}), "Font"));
  // Outlines need not match the drawn text pixel for pixel at the edges, so a gray difference up
  // to 96 is accepted, and a larger one in at most one value per thousand.
  EXPECT_LE(differing_pixels(before, render(doc), 96), before.size() / 1000);
}

// Each case: the page draws /A; the chain of references the rewrite gives,
// following /A then /B ... from the page's new resources.
TEST(OutlineResources, CyclesAndDeepNestingKeepTheirReference) {
  // Fourteen forms, numbers 10 to 23, each drawing the next. kMaxOutlineDepth has to stay below
  // 14, or the reference left at the limit would no longer be one of these forms; the last one
  // names object 24, which is not defined here.
  std::string chain;
  for (int i = 0; i < 14; ++i) {
    chain += form(10 + i, "/Resources << /Font << /F1 5 0 R >> /XObject << /A " + std::to_string(11 + i) + " 0 R >> >>",
                  "BT /F1 9 Tf (x) Tj ET /A Do");
  }
  struct Case {
    std::string objects;
    size_t rewritten;        // levels rewritten before an original is reached
    uint32_t first_original;  // the original form then referenced
    const char* why;
  };
  // With two forms drawing each other, 10 is copied, then 11 is copied inside it, and the /A met
  // there leads back to 10, still being rewritten. That reference is kept, giving two levels and
  // then the original 10.
  const Case cases[] = {
      {form(10, "/Resources << /XObject << /A 10 0 R >> >>", "/A Do"), 1, 10, "a form drawing itself"},
      {form(10, "/Resources << /XObject << /A 11 0 R >> >>", "/A Do") +
           form(11, "/Resources << /XObject << /A 10 0 R >> >>", "/A Do"),
       2, 10, "two forms drawing each other"},
      {chain, kMaxOutlineDepth, 10 + kMaxOutlineDepth, "nesting deeper than the limit"},
  };
  for (const Case& c : cases) {
    DocPtr doc = make_doc("/A Do", "<< /XObject << /A 10 0 R >> >>", c.objects);
    ASSERT_TRUE(doc);
    // Must be read before the rewrite: the walk below tells copies from originals by number alone,
    // counting as new whatever is numbered past the objects the document started with.
    const uint32_t first_new = doc->object_count() + 1;
    const PageRun run = outline_page(doc);
    std::optional<ObjRef> at = xobject_ref(*doc, run.resources, "A");
    size_t levels = 0;
    // The bound on `levels` ends the walk one step past the limit, so copies that wrongly referred
    // to each other would fail the count instead of looping forever.
    while (at && at->num >= first_new && levels <= kMaxOutlineDepth) {
      ++levels;
      at = xobject_ref(*doc, form_resources(*doc, *at), "A");
    }
    EXPECT_EQ(levels, c.rewritten) << c.why;
    ASSERT_TRUE(at) << c.why;
    EXPECT_EQ(at->num, c.first_original) << c.why;
  }
}

// The filter name is unknown, so the form's content cannot be read and no copy can be made. The
// entry must survive with its old reference, since dropping it would make the form disappear from
// the page.
TEST(OutlineResources, UndecodableFormKeepsItsReference) {
  DocPtr doc = make_doc("/A Do", "<< /XObject << /A 10 0 R >> >>",
                        stream_object(10, "/Type /XObject /Subtype /Form /BBox [0 0 9 9] /Filter /NoSuchFilter",
                                      "data"));
  ASSERT_TRUE(doc);
  OutlineContext context(*doc);
  const Dict out = outline_resources(context, doc->page(0)->resources, 0);
  EXPECT_EQ(xobject_ref(*doc, out, "A"), (ObjRef{10, 0}));
}

TEST(OutlineType3, AGlyphDrawnAHundredTimesIsOneForm) {
  struct Case {
    const char* font;
    const char* why;
  };
  // The two fonts take different routes to the same result: T3 has no resources of its own and
  // sets its width with d1, T3R brings an /ExtGState and uses d0.
  for (const Case& c : {Case{"T3", "d1, no resources of its own"}, Case{"T3R", "d0, resources of its own"}}) {
    DocPtr doc = make_doc("BT /" + std::string(c.font) + " 2 Tf 10 10 Td (" + std::string(100, 'a') + ") Tj ET");
    ASSERT_TRUE(doc);
    const PageRun run = outline_page(doc);
    // Fatal on failure, because the next line indexes the first entry.
    ASSERT_EQ(run.content.xobjects.size(), 1u) << c.why;
    const OutlineXObject& glyph = run.content.xobjects[0];
    // The name carries the form's object number, so forms made for different glyphs get different
    // names within one resource dictionary.
    EXPECT_EQ(glyph.name, "KxT3_" + std::to_string(glyph.ref.num) + "_0") << c.why;
    EXPECT_EQ(xobject_ref(*doc, run.resources, glyph.name), glyph.ref) << c.why;

    const std::vector<std::string> ops = ops_of(run.content.content);
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "Do"), 100) << c.why;
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "cm"), 100) << c.why;
    // Each use under its own matrix: the glyphs stand 2 units apart.
    EXPECT_NE(run.content.content.find("q\n2 0 0 2 10 10 cm\n/" + glyph.name + " Do\nQ\n"), std::string::npos);
    // The hundredth glyph: each advance is 1000 * 0.001 * 2 = 2 units, so it stands at 10 + 99 * 2
    // = 208.
    EXPECT_NE(run.content.content.find("q\n2 0 0 2 208 10 cm\n/" + glyph.name + " Do\nQ\n"), std::string::npos);
    // Read and written again entry by entry, as a second pass does, it stays.
    const Result<std::string> again = rewrite_content(as_bytes(run.content.content));
    ASSERT_TRUE(again.ok()) << c.why;
    EXPECT_EQ(*again, run.content.content) << c.why;

    const Result<Object> made = doc->object(glyph.ref.num);
    ASSERT_TRUE(made && made->is_stream());
    const Dict& dict = made->as_stream()->dict;
    // The font's /FontMatrix becomes the form's /Matrix, which leaves only text size and position
    // for the cm before each Do.
    EXPECT_EQ(dict.get("Matrix")->as_matrix(), (Matrix{0.001f, 0, 0, 0.001f, 0, 0})) << c.why;
    const std::optional<Rect> bbox = dict.get("BBox")->as_rect();
    // Far larger than the font's own 0 to 1000 box: under the 0.001 matrix it reaches 100 units of
    // text space each way, so it does not cut off a glyph drawing outside its declared box.
    EXPECT_EQ(bbox, (Rect{-100000, -100000, 100000, 100000})) << c.why;
    const std::string procedure = stream_text(*doc, Object::from_ref(glyph.ref));
    const std::vector<std::string> glyph_ops = ops_of(procedure);
    // d0 and d1 are only allowed in a Type 3 glyph procedure, so they must not be carried into a
    // form.
    EXPECT_EQ(std::count(glyph_ops.begin(), glyph_ops.end(), "d0") +
                  std::count(glyph_ops.begin(), glyph_ops.end(), "d1"),
              0)
        << c.why;
    EXPECT_EQ(std::count(glyph_ops.begin(), glyph_ops.end(), "re"), 1) << c.why;
    EXPECT_FALSE(form_resources(*doc, glyph.ref).get("Font")) << c.why;
  }
}

// A Type 3 font written directly in the resources whose glyph draws itself
// three times: each selection of the font finds its glyph form again, and
// the glyph inside itself draws nothing, instead of 3^12 forms.
TEST(OutlineType3, AGlyphDrawingItselfMakesOneForm) {
  const std::string self = "BT /T 10 Tf (a) Tj ET ";
  // The font has no /Resources, so /T inside the glyph is looked up in the page's, which is how
  // the glyph reaches itself. The repeated /T 2 Tf selects the font a second time and must lead to
  // the form already made.
  DocPtr doc = make_doc("BT /T 2 Tf 10 10 Td (a) Tj /T 2 Tf (a) Tj ET",
                        "<< /Font << /T << /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] "
                        "/FontMatrix [0.001 0 0 0.001 0 0] /Encoding << /Type /Encoding /Differences [97 /sq] >> "
                        "/FirstChar 97 /LastChar 97 /Widths [1000] /CharProcs << /sq 10 0 R >> >> >> >>",
                        stream_object(10, "", "1000 0 d0 " + self + self + self + "100 100 800 800 re f"));
  ASSERT_TRUE(doc);
  const uint32_t before = doc->object_count();
  const PageRun run = outline_page(doc);
  ASSERT_EQ(run.content.xobjects.size(), 1u);
  const std::vector<std::string> ops = ops_of(run.content.content);
  EXPECT_EQ(std::count(ops.begin(), ops.end(), "Do"), 2);
  // The glyph form and the page's new content stream.
  EXPECT_LE(doc->object_count(), before + 2);
  const std::vector<std::string> glyph_ops = ops_of(stream_text(*doc, Object::from_ref(run.content.xobjects[0].ref)));
  // The three inner uses of the glyph are gone while its square stays, so the form neither refers
  // to itself nor loses its own drawing.
  EXPECT_EQ(std::count(glyph_ops.begin(), glyph_ops.end(), "Do"), 0);
  EXPECT_EQ(std::count(glyph_ops.begin(), glyph_ops.end(), "re"), 1);
}

// Two forms draw the same Type 3 glyph; the glyph forms made, counted
// across both.
TEST(OutlineType3, GlyphFormsFollowTheResourcesTheyAreMadeUnder) {
  const std::string show = "BT /T 10 Tf (a) Tj ET";
  struct Case {
    std::string resources_a;
    std::string resources_b;
    size_t glyph_forms;
    const char* why;
  };
  const std::string plain = "<< /Font << /T 6 0 R >> /ExtGState << /G << /CA 1 >> >> >>";
  const std::string other = "<< /Font << /T 6 0 R >> /ExtGState << /G << /CA 0.5 >> >> >>";
  // Font 6 has no resources, so its glyph depends on those of the form showing it: /CA 1 against
  // /CA 0.5 needs two glyph forms, equal dictionaries share one. Font 7 brings its own, so the
  // extra /Pattern in the second form makes no difference.
  const Case cases[] = {
      {"/Resources " + plain, "/Resources " + other, 2, "different resources"},
      {"/Resources " + plain, "/Resources " + plain, 1, "equal resources"},
      {"/Resources << /Font << /T 7 0 R >> >>", "/Resources << /Font << /T 7 0 R >> /Pattern << >> >>", 1,
       "the font's own resources"},
  };
  for (const Case& c : cases) {
    DocPtr doc = make_doc("/A Do /B Do", "<< /XObject << /A 10 0 R /B 11 0 R >> >>",
                          form(10, c.resources_a, show) + form(11, c.resources_b, show));
    ASSERT_TRUE(doc);
    const PageRun run = outline_page(doc);
    std::set<uint32_t> glyph_forms;
    for (const char* name : {"A", "B"}) {
      const std::optional<ObjRef> copy = xobject_ref(*doc, run.resources, name);
      // Numbers up to 11 are the original forms; both must have been copied before their resources
      // can list glyph forms.
      ASSERT_TRUE(copy && copy->num > 11) << c.why;
      const std::optional<Dict> xobjects = doc->get_dict(form_resources(*doc, *copy), "XObject");
      ASSERT_TRUE(xobjects) << c.why;
      for (const DictEntry& e : *xobjects) {
        // Collecting object numbers in a set makes a glyph form shared by both copies count once.
        if (e.key.view().starts_with("KxT3_")) glyph_forms.insert(e.value.as_ref()->num);
      }
    }
    EXPECT_EQ(glyph_forms.size(), c.glyph_forms) << c.why;
  }
}

// A form without resources of its own is copied once per set of resources
// it is drawn under.
TEST(OutlineResources, InheritingFormIsCopiedPerParentResources) {
  const std::string inner = form(12, "", "BT /F1 9 Tf (x) Tj ET");
  // The parents differ only by an empty /Pattern, which has no effect on the drawing but is enough
  // to make their resources unequal and so to need a second copy of form 12.
  DocPtr doc = make_doc("/A Do /B Do", "<< /XObject << /A 10 0 R /B 11 0 R >> >>",
                        form(10, "/Resources << /Font << /F1 5 0 R >> /XObject << /I 12 0 R >> >>", "/I Do") +
                            form(11, "/Resources << /Font << /F1 5 0 R >> /XObject << /I 12 0 R >> /Pattern << >> >>",
                                 "/I Do") +
                            inner);
  ASSERT_TRUE(doc);
  const PageRun run = outline_page(doc);
  const std::optional<ObjRef> a = xobject_ref(*doc, form_resources(*doc, *xobject_ref(*doc, run.resources, "A")), "I");
  const std::optional<ObjRef> b = xobject_ref(*doc, form_resources(*doc, *xobject_ref(*doc, run.resources, "B")), "I");
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->num, 12u);
  EXPECT_NE(b->num, 12u);
  EXPECT_NE(a->num, b->num);
  // The inner form can get /F1 only from its parent, so a fill here shows that its text was
  // outlined with the inherited font.
  EXPECT_EQ(painting_ops(stream_text(*doc, Object::from_ref(*a))), "f");
}

}  // namespace
}  // namespace kx
