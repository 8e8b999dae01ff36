// Page records: boxes, rotation, user unit, resources and annotations
// settled from damaged and inherited values; the device transform; pages
// beyond the tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page_test_support.h"

namespace kx {
namespace {

using test::obj;

// A one-page document: the root node carries `root_keys`, the page (object
// 3) `page_keys`; `extra` adds objects from 7 on.
DocPtr one_page_doc(std::string_view root_keys, std::string_view page_keys, std::string_view extra = "") {
  // The fixed /Kids and /Parent entries link objects 2 and 3, so callers supply only the keys
  // under test. Those land inside the same dictionaries, which lets a case put a key on the root,
  // on the page or on both.
  return test::open_objects(obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                            obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 " + std::string(root_keys) + " >>") +
                            obj(3, "<< /Type /Page /Parent 2 0 R " + std::string(page_keys) + " >>") +
                            std::string(extra));
}

// A document that fails to open has already recorded a test failure in open_bytes, so the default
// Page returned here only lets the caller's remaining checks run without a null dereference. The
// DocPtr is local, so callers compare only what the Page itself holds.
Page one_page(std::string_view root_keys, std::string_view page_keys, std::string_view extra = "") {
  DocPtr doc = one_page_doc(root_keys, page_keys, extra);
  if (!doc) return Page();
  auto page = doc->page(0);
  EXPECT_TRUE(page.ok());
  return page.ok() ? std::move(page).value() : Page();
}

// The box a page gets when no usable MediaBox is found on it or above it.
constexpr Rect kLetter{0, 0, 612, 792};

// An unusable MediaBox falls back to kLetter as a whole; its good coordinates are not kept. A
// CropBox is intersected with the settled MediaBox: [100 100 700 900] against 612 x 792 leaves
// {100, 100, 612, 792}. If the intersection has no area, as with [612 0 700 792], where x runs
// from 612 to 612, the crop box becomes the MediaBox.
TEST(PageRecord, MediaAndCropBoxes) {
  struct Case {
    const char* name;
    const char* root_keys;
    const char* page_keys;
    Rect media;
    Rect crop;
  };
  // Object 7 stands in for one coordinate and object 8 for a whole box, so references are
  // exercised at both levels. Every case's document holds both, used or not.
  const std::string extra = obj(7, "300") + obj(8, "[0 0 200 100]");
  const Case cases[] = {
      {"no MediaBox anywhere", "", "", kLetter, kLetter},
      {"corners swapped", "", "/MediaBox [612 792 0 0]", kLetter, kLetter},
      {"zero height", "", "/MediaBox [0 0 612 0]", kLetter, kLetter},
      {"a coordinate beyond 2^24", "", "/MediaBox [0 0 20000000 792]", kLetter, kLetter},
      {"a coordinate of exactly 2^24", "", "/MediaBox [0 0 16777216 792]", {0, 0, 16777216, 792}, {0, 0, 16777216, 792}},
      {"three numbers", "", "/MediaBox [0 0 612]", kLetter, kLetter},
      {"a string among the numbers", "", "/MediaBox [0 0 (612) 792]", kLetter, kLetter},
      {"an element given by reference", "", "/MediaBox [0 0 7 0 R 500]", {0, 0, 300, 500}, {0, 0, 300, 500}},
      {"the box given by reference", "", "/MediaBox 8 0 R", {0, 0, 200, 100}, {0, 0, 200, 100}},
      {"reals", "", "/MediaBox [-10.5 0 10.25 20]", {-10.5f, 0, 10.25f, 20}, {-10.5f, 0, 10.25f, 20}},
      {"inherited from the root", "/MediaBox [0 0 100 200]", "", {0, 0, 100, 200}, {0, 0, 100, 200}},
      {"the page's own box wins", "/MediaBox [0 0 100 200]", "/MediaBox [0 0 50 60]", {0, 0, 50, 60}, {0, 0, 50, 60}},
      {"CropBox clipped to the MediaBox", "", "/CropBox [100 100 700 900]", kLetter, {100, 100, 612, 792}},
      {"CropBox outside the MediaBox", "", "/CropBox [700 0 800 100]", kLetter, kLetter},
      {"CropBox touching the right edge only", "", "/CropBox [612 0 700 792]", kLetter, kLetter},
      {"CropBox inherited", "/CropBox [10 20 30 40]", "", kLetter, {10, 20, 30, 40}},
      {"CropBox invalid", "", "/CropBox [10 20 10 40]", kLetter, kLetter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Page page = one_page(c.root_keys, c.page_keys, extra);
    EXPECT_EQ(page.media_box, c.media);
    EXPECT_EQ(page.crop_box, c.crop);
  }
}

// The angle is rounded to the nearest multiple of 90, halves going up, then reduced to 0 to 270.
// So 45 (half a turn step) gives 90 but -45 gives 0, while -46 rounds to -90 and becomes 270. For
// -810, nine quarter turns backwards leave three forwards, 270. Values that are not numbers count
// as 0.
TEST(PageRecord, RotationRoundsToQuarterTurns) {
  struct Case {
    const char* rotate;
    int32_t rotation;
  };
  // The very large angles check that the reduction neither overflows nor loses the quarter:
  // 2147483647 is 23860929 quarter turns and 37 degrees, and 23860929 modulo 4 is 1, hence 90.
  const Case cases[] = {
      {"45", 90},   {"44", 0},       {"-45", 0},      {"-46", 270},  {"-90", 270},   {"360", 0},
      {"135", 180}, {"270.5", 270},  {"(90)", 0},     {"7 0 R", 180}, {"-810", 270},
      {"9 0 R", 0}, {"/R90", 0},     {"2147483647", 90}, {"-9223372036854775807", 0},
      // 2^53 + 2 quarter turns and its negation, then 2^54 + 4 and 1e30 degrees,
      // as fmod gave them.
      {"810647932926689460", 180}, {"-810647932926689460", 180}, {"1621295865853378750", 0},
      {"1000000000000000000000000000000", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotate);
    // Object 7 holds the angle for the "7 0 R" case. No object 9 is defined, so "9 0 R" resolves
    // to no number and gives 0.
    EXPECT_EQ(one_page("", std::string("/Rotate ") + c.rotate, obj(7, "180")).rotation, c.rotation);
  }
  EXPECT_EQ(one_page("/Rotate 90", "").rotation, 90) << "inherited";
  EXPECT_EQ(one_page("", "").rotation, 0) << "absent";
}

// A value counts only when it is above 0 and below 1000: 999.9 is kept, 1000 is not. Everything
// else, including the huge and the tiny positive number, gives 1. Unlike /Rotate and the boxes,
// the key is ignored on the root, so "/UserUnit 2" there still yields 1.
TEST(PageRecord, UserUnitOnlyFromThePageItself) {
  struct Case {
    const char* root_keys;
    const char* page_keys;
    float user_unit;
  };
  const Case cases[] = {
      {"", "/UserUnit 0", 1},      {"", "/UserUnit -1", 1},       {"", "/UserUnit 1000", 1},
      {"", "/UserUnit 999.9", 999.9f}, {"", "/UserUnit 2", 2},    {"/UserUnit 2", "", 1},
      {"", "/UserUnit 1000000000000000000000000000000000000000.0", 1},   {"", "/UserUnit 7 0 R", 0.5f}, {"", "/UserUnit /Two", 1},
      {"", "/UserUnit 0.0000000000000000000000000000000000000000000001", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.root_keys) + c.page_keys);
    EXPECT_EQ(one_page(c.root_keys, c.page_keys, obj(7, "0.5")).user_unit, c.user_unit);
  }
}

// Both entries are resolved one level deep. A reference to the dictionary or array is followed,
// but references inside it, such as /F1 8 0 R, stay as they are. Missing or wrongly typed values
// become an empty dictionary or array, never an error.
TEST(PageRecord, ResourcesAndAnnotations) {
  // Object 10 is a stream whose body is the single byte "x", which is why the expected dictionary
  // shows /Length 1.
  const std::string extra = obj(7, "<< /Font << /F1 8 0 R >> >>") + obj(8, "<< /Type /Font >>") +
                            obj(9, "[8 0 R 10 0 R]") +
                            obj(10, "<< /ProcSet [/PDF] /Length {{streamlen}} >>\nstream\nx\nendstream");
  struct Case {
    const char* name;
    const char* root_keys;
    const char* page_keys;
    const char* resources;
    const char* annots;
  };
  const Case cases[] = {
      {"inherited resources by reference", "/Resources 7 0 R", "", "<< /Font << /F1 8 0 R >> >>", "[]"},
      {"a stream's dictionary counts", "", "/Resources 10 0 R", "<< /ProcSet [/PDF] /Length 1 >>", "[]"},
      {"resources of another kind", "", "/Resources [1]", "<< >>", "[]"},
      {"unresolvable resources", "", "/Resources 99 0 R", "<< >>", "[]"},
      {"annotations by reference keep their references", "", "/Annots 9 0 R", "<< >>", "[8 0 R 10 0 R]"},
      {"annotations that are no array", "", "/Annots 8 0 R", "<< >>", "[]"},
      {"annotations are not inherited", "/Annots [8 0 R]", "", "<< >>", "[]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Page page = one_page(c.root_keys, c.page_keys, extra);
    // Wrapping the dictionary and the array in an Object lets them be compared by value with
    // parsed text.
    EXPECT_EQ(Object::from_dict(page.resources), test::parse(c.resources));
    EXPECT_EQ(Object::from_array(page.annots), test::parse(c.annots));
  }
}

TEST(PageRecord, CarriesDictionaryReferenceAndIndex) {
  // The root has no /Count, so the number of pages has to come from the kids: a reference, a
  // dictionary written directly in /Kids, and a reference to object 9, which is not defined.
  DocPtr doc = test::open_objects(obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                                  obj(2, "<< /Type /Pages /Kids [3 0 R << /Type /Page /Q 1 >> 9 0 R] >>") +
                                  obj(3, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>") + obj(4, "null"));
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->page_count(), 3u);
  auto first = doc->page(0);
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first->index, 0u);
  EXPECT_EQ(first->reference, (ObjRef{3, 0}));
  // The page dictionary is carried unresolved: /Contents remains a reference even though object 4
  // is null.
  EXPECT_EQ(Object::from_dict(first->dict), test::parse("<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>"));
  auto direct = doc->page(1);
  ASSERT_TRUE(direct.ok());
  EXPECT_EQ(direct->index, 1u);
  EXPECT_FALSE(direct->reference.has_value());
  EXPECT_EQ(direct->dict.get_int("Q"), 1);
  // The unresolvable kid still takes up an index, so later pages would not shift. Its reference is
  // kept while its dictionary is empty, and with no box on the root it gets the default one.
  auto placeholder = doc->page(2);
  ASSERT_TRUE(placeholder.ok());
  EXPECT_EQ(placeholder->reference, (ObjRef{9, 0}));
  EXPECT_TRUE(placeholder->dict.empty());
  EXPECT_EQ(placeholder->media_box, kLetter);
}

TEST(PageRecord, IndexesBeyondTheTree) {
  // The root's /Count of 5 is trusted (kids declare 1 + 1 + 3); the tree holds 3 pages.
  DocPtr doc = test::open_objects(
      obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
      obj(2, "<< /Type /Pages /Count 5 /Kids [3 0 R 4 0 R 6 0 R] /MediaBox [0 0 10 20] /Rotate 90 >>") +
      obj(3, "<< /Type /Page >>") + obj(4, "<< /Type /Page >>") + obj(5, "<< /Type /Page >>") +
      obj(6, "<< /Type /Pages /Count 3 /Kids [5 0 R] >>"));
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->page_count(), 5u);
  EXPECT_EQ(doc->page_list()->size(), 5u) << "the stand-ins are listed too, so page edits see five pages";
  // Indexes 0 to 2 are objects 3, 4 and 5; the last two exist only through the root's /Count.
  for (uint64_t i : {3u, 4u}) {
    auto page = doc->page(i);
    ASSERT_TRUE(page.ok()) << i;
    EXPECT_EQ(page->index, i);
    EXPECT_FALSE(page->reference.has_value());
    EXPECT_TRUE(page->dict.empty());
    EXPECT_EQ(page->media_box, (Rect{0, 0, 10, 20})) << "the root's attributes";
    EXPECT_EQ(page->rotation, 90);
  }
  // Comparing the whole list shows that the count, the page list and the page loads above raised
  // the warning once between them.
  EXPECT_EQ(doc->warnings(), std::vector<std::string>{"the page tree declares 5 page(s) but fewer could be found: "
                                                      "empty pages stand in for the rest"});
  struct Case {
    uint64_t index;
    const char* message;
  };
  // Messages number pages from 1, so index 5 reads "page 6". UINT64_MAX has no successor and is
  // printed unchanged instead of wrapping to page 0.
  const Case cases[] = {
      {5, "page 6 out of range (document has 5 pages)"},
      {UINT64_MAX, "page 18446744073709551615 out of range (document has 5 pages)"},
  };
  for (const Case& c : cases) {
    auto page = doc->page(c.index);
    ASSERT_FALSE(page.ok());
    EXPECT_EQ(page.error().kind(), ErrorKind::InvalidArgument);
    EXPECT_EQ(page.error().message(), c.message);
  }
}

// A node listing itself among its kids: the walk cuts the cycle, and the
// pages the trusted /Count promises stay pages, whichever is asked first.
TEST(PageRecord, CycleCutKeepsTheDeclaredPages) {
  // Node 4's only kid is itself, so it yields no real page, yet its /Count of 2 plus page 3
  // matches the root's 3.
  const std::string objects = obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                              obj(2, "<< /Type /Pages /Count 3 /Kids [3 0 R 4 0 R] /MediaBox [0 0 10 20] >>") +
                              obj(3, "<< /Type /Page /Parent 2 0 R >>") +
                              obj(4, "<< /Type /Pages /Parent 2 0 R /Count 2 /Kids [4 0 R] >>");
  // Each order gets a freshly opened document, so an answer cached by the first pass cannot hide a
  // difference in the second.
  for (const bool list_first : {false, true}) {
    SCOPED_TRACE(list_first ? "list first" : "count first");
    DocPtr doc = test::open_objects(objects);
    ASSERT_TRUE(doc);
    if (list_first) {
      EXPECT_EQ(doc->page_list()->size(), 3u);
    }
    EXPECT_EQ(doc->page_count(), 3u);
    EXPECT_EQ(doc->page_list()->size(), 3u);
    ASSERT_TRUE(doc->page(0).ok());
    EXPECT_EQ(doc->page(0)->reference, (ObjRef{3, 0}));
    for (uint64_t i : {1u, 2u}) {
      auto page = doc->page(i);
      ASSERT_TRUE(page.ok()) << i;
      EXPECT_FALSE(page->reference.has_value());
      EXPECT_EQ(page->media_box, (Rect{0, 0, 10, 20}));
    }
  }
}

TEST(PageRecord, DeviceMatrixTurnsThePageClockwise) {
  struct Case {
    int32_t rotation;
    Matrix m;
  };
  // With {a, b, c, d, e, f}, x' = ax + cy + e and y' = bx + dy + f. At 90 degrees the lower left
  // corner (10, 20) goes to (0, 0), the top left in device space, and (110, 220) goes to (400,
  // 200).
  const Case cases[] = {
      {0, {2, 0, 0, -2, -20, 440}},
      {90, {0, 2, 2, 0, -40, -20}},
      {180, {-2, 0, 0, 2, 220, -40}},
      {270, {0, -2, -2, 0, 440, 220}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation);
    Page page;
    // The box starts away from the origin and is not square, so a wrong offset or swapped sides
    // would show.
    page.crop_box = {10, 20, 110, 220};
    page.rotation = c.rotation;
    const Matrix m = page.device_matrix(2);
    EXPECT_EQ(m, c.m);
    // The crop box lands on (0, 0) .. device size, whatever the rotation.
    const Rect device = m.transform_rect(page.crop_box);
    const bool turned = c.rotation == 90 || c.rotation == 270;
    // The 100 x 200 box at scale 2 measures 200 x 400, with the sides exchanged on quarter and
    // three-quarter turns.
    EXPECT_EQ(device, (Rect{0, 0, turned ? 400.f : 200.f, turned ? 200.f : 400.f}));
  }
  Page page;
  page.crop_box = {0, 0, 100, 100};
  page.user_unit = 3;
  // 0.5 x 3 gives 1.5 per unit, and the flipped y axis needs an offset of 100 x 1.5 = 150.
  EXPECT_EQ(page.device_matrix(0.5f), (Matrix{1.5f, 0, 0, -1.5f, 0, 150})) << "one unit is scale x user unit";
}

}  // namespace
}  // namespace kx
