#include "kx/render/page_snapshot.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kx/core/page.h"
#include "list_fixture.h"

namespace kx {
namespace {

using list_test::document_of;
using list_test::one_page;

PageSnapshot snapshot_of(const DocPtr& doc, uint64_t page = 0, bool annotations = true,
                         const AppearanceSynthesiser* synthesiser = nullptr) {
  Result<PageSnapshot> snap = build_page_snapshot(*doc, page, annotations, synthesiser);
  EXPECT_TRUE(snap.ok()) << snap.error().to_string();
  return snap.ok() ? std::move(snap).value() : PageSnapshot{};
}

Dict snapshot_page_dict(const PageSnapshot& snap) {
  Result<Page> page = snap.document->page(0);
  EXPECT_TRUE(page.ok());
  return page.ok() ? page->dict : Dict();
}

TEST(PageSnapshot, CopiesThePageAloneWithItsInheritedResources) {
  // Two pages under a Pages node that holds the resources; an annotation
  // of page 1 points back to it and to the page tree.
  const DocPtr doc = document_of({
      {1, "<< /Type /Catalog /Pages 2 0 R /Outlines 9 0 R >>"},
      {2, "<< /Type /Pages /Count 2 /Kids [3 0 R 5 0 R] /Resources << /Font << /F1 6 0 R >> >> >>"},
      {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R /Annots [7 0 R] >>"},
      {4, "<< >> stream\nBT /F1 12 Tf (x) Tj ET\nendstream"},
      {5, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] >>"},
      {6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
      {7, "<< /Type /Annot /Subtype /Text /Rect [0 0 10 10] /P 3 0 R /Parent 2 0 R /Popup 8 0 R /AP << /N 10 0 R >> >>"},
      {8, "<< /Type /Annot /Subtype /Popup /Parent 7 0 R >>"},
      {9, "<< /Type /Outlines >>"},
      {10, "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] >> stream\n0 g 0 0 5 5 re f\nendstream"},
  });
  const PageSnapshot snap = snapshot_of(doc);
  const Document& copy = *snap.document;
  EXPECT_EQ(copy.page_count(), 1u);
  const Dict page = snapshot_page_dict(snap);
  ASSERT_NE(page.get_dict("Resources"), nullptr);
  EXPECT_TRUE(page.get_dict("Resources")->get_dict("Font"));
  // What the page draws is there under its own numbers; what leads away is not.
  for (uint32_t num : {4u, 6u, 7u, 10u}) EXPECT_FALSE(copy.object(num)->is_null()) << num;
  for (uint32_t num : {5u, 8u, 9u}) EXPECT_TRUE(copy.object(num)->is_null()) << num;
  // Objects 2 and 3 exist only as the copy's own page and page tree (new numbers).
  const std::optional<ObjRef> parent = page.get_ref("Parent");
  ASSERT_TRUE(parent);
  EXPECT_GT(parent->num, 10u);
  EXPECT_EQ(snap.font_stamps.count(6), 1u);
}

TEST(PageSnapshot, PageEntriesAsTheSnapshotWritesThem) {
  struct Case {
    const char* extra;
    std::optional<double> user_unit;
  };
  const Case cases[] = {{"", std::nullopt}, {"/UserUnit 1", std::nullopt}, {"/UserUnit 2", 2.0}};
  for (const Case& c : cases) {
    const PageSnapshot snap = snapshot_of(one_page("0 g", "<< >>", c.extra));
    const Dict page = snapshot_page_dict(snap);
    EXPECT_EQ(page.get_number("UserUnit"), c.user_unit) << c.extra;
    EXPECT_EQ(page.get_name("Type"), "Page");
    EXPECT_EQ(page.get_int("Rotate"), 0);
    EXPECT_TRUE(page.get_array("CropBox"));
  }
}

TEST(PageSnapshot, CopiesEachObjectOnceAndBrokenReferencesAsNull) {
  // 5 and 6 refer to each other; 7 is missing from the file. The resource
  // names are keys that lead away from the page elsewhere: in a resource
  // dictionary they are only names.
  const DocPtr doc = one_page("0 g", "<< /XObject << /A 5 0 R >> /Pattern << /P 7 0 R >> >>", "", "0 0 200 100",
                              {{5, "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Other 6 0 R >> stream\n\nendstream"},
                               {6, "<< /Back 5 0 R >>"}});
  const PageSnapshot snap = snapshot_of(doc);
  // 4 (contents), 5, 6 and 7 (as null).
  EXPECT_EQ(snap.copied_objects, 4u);
  EXPECT_TRUE(snap.document->object(7)->is_null());
  EXPECT_TRUE(snap.document->object(6)->is_dict());
}

TEST(PageSnapshot, ReferenceGenerationsBecomeZero) {
  const DocPtr doc = document_of({
      {1, "<< /Type /Catalog /Pages 2 0 R >>"},
      {2, "<< /Type /Pages /Count 1 /Kids [3 0 R] >>"},
      {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources << /XObject << /X 5 0 R >> >> /Contents 4 0 R >>"},
      {4, "<< >> stream\n/X Do\nendstream"},
      {5, "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Resources << /XObject << /Y 6 0 R >> >> >> stream\n/Y Do\nendstream"},
      {6, "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] >> stream\n\nendstream"},
  });
  {
    // Through the document's edits, object 5 now refers to 6 3 R.
    Result<Object> five = doc->object(5);
    ASSERT_TRUE(five.ok());
    Object edited = *five;
    Dict resources;
    Dict xobjects;
    xobjects.set("Y", Object::from_ref(6, 3));
    resources.set("XObject", Object::from_dict(xobjects));
    edited.stream_mut()->dict.set("Resources", Object::from_dict(resources));
    ASSERT_TRUE(doc->set_object(5, 0, edited).ok());
  }
  const PageSnapshot snap = snapshot_of(doc);
  Result<Object> five = snap.document->object(5);
  ASSERT_TRUE(five.ok() && five->is_stream());
  const Dict* res = five->as_stream()->dict.get_dict("Resources");
  ASSERT_NE(res, nullptr);
  EXPECT_EQ(res->get_dict("XObject")->get_ref("Y"), (ObjRef{6, 0}));
  EXPECT_TRUE(snap.document->object(6)->is_stream());
}

TEST(PageSnapshot, AnnotationsCopiedSkippedAndSynthesised) {
  const DocPtr doc = one_page(
      "0 g", "<< >>", "/Annots [12 0 R << /Type /Annot /Subtype /Square /Rect [0 0 5 5] /AS /On >> 13 0 R 14 0 R]",
      "0 0 200 100",
      {{12, "<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /Dest [115 0 R /Fit] /A 116 0 R >>"},
       {13, "<< /Type /Annot /Subtype /Popup /Rect [0 0 10 10] >>"},
       {14, "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] /F 2 >>"},
       {115, "<< /Type /Page >>"},
       {116, "<< /S /URI /URI (x) >>"}});
  std::vector<std::optional<ObjRef>> asked;
  const AppearanceSynthesiser synthesiser = [&](const Document&, const AppearanceAsk& ask, const Dict&) {
    asked.push_back(ask.reference);
    SynthesisedAppearance ap;
    ap.bbox = {0, 0, 5, 5};
    ap.content = {'0', ' ', 'g'};
    return std::optional<SynthesisedAppearance>(ap);
  };
  const PageSnapshot snap = snapshot_of(doc, 0, true, &synthesiser);
  // The hidden square gets none, the link has its own appearance rule
  // (none here, so it is synthesised too); the direct square has no reference.
  EXPECT_EQ(asked, (std::vector<std::optional<ObjRef>>{ObjRef{12, 0}, std::nullopt}));
  const Dict page = snapshot_page_dict(snap);
  const Array* annots = page.get_array("Annots");
  ASSERT_NE(annots, nullptr);
  ASSERT_EQ(annots->size(), 3u);  // the popup is left out
  EXPECT_EQ((*annots)[0].as_ref(), (ObjRef{12, 0}));
  EXPECT_EQ((*annots)[2].as_ref(), (ObjRef{14, 0}));
  // The direct one gets a number of its own, taken by no other annotation.
  const uint32_t direct = (*annots)[1].as_ref()->num;
  EXPECT_TRUE(direct != 12 && direct != 14 && direct != 4) << direct;
  EXPECT_TRUE(snap.document->object(115)->is_null());
  EXPECT_TRUE(snap.document->object(116)->is_null());
  Result<Object> hidden = snap.document->object(14);
  ASSERT_TRUE(hidden.ok() && hidden->is_dict());
  EXPECT_EQ(hidden->as_dict()->get_int("F"), 2);
  Result<Object> square = snap.document->object(direct);
  ASSERT_TRUE(square.ok() && square->is_dict());
  EXPECT_EQ(square->as_dict()->get("AS"), nullptr);
  const Dict* ap = square->as_dict()->get_dict("AP");
  ASSERT_NE(ap, nullptr);
  Result<Object> n = snap.document->resolve(*ap->get("N"));
  ASSERT_TRUE(n.ok() && n->is_stream());
  EXPECT_EQ(n->as_stream()->dict.get_name("Subtype"), "Form");

  const PageSnapshot without = snapshot_of(doc, 0, false, &synthesiser);
  EXPECT_EQ(snapshot_page_dict(without).get("Annots"), nullptr);
}

TEST(PageSnapshot, NameMapsFollowEveryName) {
  // A Type 3 font whose glyphs are named A and P, and an annotation whose
  // appearance states are named V and B: all are copied.
  const DocPtr doc = one_page(
      "BT /T3 1 Tf (AP) Tj ET",
      "<< /Font << /T3 << /Type /Font /Subtype /Type3 /FontBBox [0 0 1 1] /FontMatrix [1 0 0 1 0 0] "
      "/CharProcs << /A 5 0 R /P 6 0 R >> /Encoding << /Differences [65 /A 80 /P] >> /FirstChar 65 /LastChar 80 >> >> >>",
      "/Annots [7 0 R]", "0 0 200 100",
      {{5, "<< >> stream\n1 0 0 0 1 1 d1 0 0 1 1 re f\nendstream"},
       {6, "<< >> stream\n1 0 0 0 1 1 d1 0 0 1 1 re f\nendstream"},
       {7, "<< /Type /Annot /Subtype /Widget /Rect [0 0 10 10] /AS /V /AP << /N << /V 8 0 R /B 9 0 R >> >> >>"},
       {8, "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] >> stream\n\nendstream"},
       {9, "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] >> stream\n\nendstream"}});
  const PageSnapshot snap = snapshot_of(doc);
  for (uint32_t num : {5u, 6u, 8u, 9u}) EXPECT_TRUE(snap.document->object(num)->is_stream()) << num;
}

TEST(PageSnapshot, CarriesTheLayersOfTheCatalog) {
  const DocPtr doc = document_of({
      {1, "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [5 0 R] /D << /OFF [5 0 R] >> >> >>"},
      {2, "<< /Type /Pages /Count 1 /Kids [3 0 R] >>"},
      {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R >>"},
      {4, "<< >> stream\n0 g\nendstream"},
      {5, "<< /Type /OCG /Name (Layer) >>"},
  });
  const PageSnapshot snap = snapshot_of(doc);
  Result<Dict> catalog = snap.document->catalog();
  ASSERT_TRUE(catalog.ok());
  const Dict* oc = catalog->get_dict("OCProperties");
  ASSERT_NE(oc, nullptr);
  EXPECT_TRUE(snap.document->object(5)->is_dict());
}

TEST(PageSnapshot, FailsPastTheObjectLimit) {
  // References to objects the file lacks: each is copied as null and
  // counts; one more than the limit fails the snapshot.
  for (const size_t refs : {SnapshotWalk::kMaxObjects - 1, SnapshotWalk::kMaxObjects}) {
    std::string list;
    list.reserve(refs * 10);
    for (size_t i = 0; i < refs; ++i) list += std::to_string(100 + i) + " 0 R ";
    // The contents stream is one more object.
    const DocPtr doc = one_page("0 g", "<< /Properties << /Many [" + list + "] >> >>");
    Result<PageSnapshot> snap = build_page_snapshot(*doc, 0, false, nullptr);
    if (refs + 1 <= SnapshotWalk::kMaxObjects) {
      ASSERT_TRUE(snap.ok()) << snap.error().to_string();
      EXPECT_EQ(snap->copied_objects, refs + 1);
    } else {
      ASSERT_FALSE(snap.ok());
      EXPECT_EQ(snap.error().message(), "page references more than 400000 objects");
    }
  }
}

}  // namespace
}  // namespace kx
