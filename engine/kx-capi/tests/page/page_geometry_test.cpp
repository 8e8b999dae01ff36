// Page geometry through the C interface: sizes, boxes, bounds, rotation and
// the display transform of small documents, and the argument checks with
// their exact codes and messages.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <climits>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "page_test_support.h"

namespace page_geometry_test {
namespace {

using kx::capi_page_test::open_bytes;
using kx::capi_page_test::OwnedDoc;
using kx::capi_page_test::pages_pdf;

// Exact comparison. The expected numbers are whole or binary fractions such as 2.25, which a float
// holds without rounding.
bool same(const KxRect& x, const KxRect& y) { return x.x0 == y.x0 && x.y0 == y.y0 && x.x1 == y.x1 && x.y1 == y.y1; }
// Relative to the expected value but never tighter than 1e-4: an entry of 420 may be off by 0.042,
// an entry of 0 or 0.5 by 0.0001.
bool near(const KxMatrix& x, const KxMatrix& y) {
  auto close = [](float p, float q) { return std::fabs(p - q) <= 1e-4f * std::fmax(1.0f, std::fabs(q)); };
  return close(x.a, y.a) && close(x.b, y.b) && close(x.c, y.c) && close(x.d, y.d) && close(x.e, y.e) &&
         close(x.f, y.f);
}
std::string text(const KxRect& r) {
  return "(" + std::to_string(r.x0) + ", " + std::to_string(r.y0) + ", " + std::to_string(r.x1) + ", " +
         std::to_string(r.y1) + ")";
}
std::string text(const KxMatrix& m) {
  return "(" + std::to_string(m.a) + ", " + std::to_string(m.b) + ", " + std::to_string(m.c) + ", " +
         std::to_string(m.d) + ", " + std::to_string(m.e) + ", " + std::to_string(m.f) + ")";
}

const std::string kInvalid = "invalid argument: ";

TEST(PageGeometry, SizesBoundsBoxesAndRotationOfEachPage) {
  // Width and height are those of the shown page, after rotation and user unit. The two boxes stay
  // in plain page units, unturned and unscaled.
  struct Case {
    const char* entries;
    float width, height;  // display size
    KxRect media, crop;
    int rotation;
  };
  // Reversed corners are put in order. A crop box is cut to the media box, so [-100 100 300 900]
  // becomes 0 100 300 800, and one that misses it is replaced by it. User units of 0, -1, 1000 or
  // a name count as 1. Rotations go to the nearest quarter turn with halves upwards: 44 gives 0,
  // 45 gives 90, and -135 is the same as 225, which gives 270. A rotation that is a name or a
  // string counts as 0.
  const Case cases[] = {
      {"", 612, 792, {0, 0, 612, 792}, {0, 0, 612, 792}, 0},
      {"/MediaBox [0 0 600 800] /CropBox [50 50 550 750] /Rotate 90", 700, 500, {0, 0, 600, 800},
       {50, 50, 550, 750}, 90},
      {"/MediaBox [600 800 0 0]", 600, 800, {0, 0, 600, 800}, {0, 0, 600, 800}, 0},
      {"/MediaBox [0 0 600 800] /CropBox [700 900 800 1000]", 600, 800, {0, 0, 600, 800}, {0, 0, 600, 800}, 0},
      {"/MediaBox [0 0 600 800] /CropBox [-100 100 300 900]", 300, 700, {0, 0, 600, 800}, {0, 100, 300, 800}, 0},
      {"/MediaBox [0 0 200 100] /UserUnit 2", 400, 200, {0, 0, 200, 100}, {0, 0, 200, 100}, 0},
      {"/MediaBox [0 0 200 100] /UserUnit 2 /Rotate 270", 200, 400, {0, 0, 200, 100}, {0, 0, 200, 100}, 270},
      {"/MediaBox [0 0 200 100] /UserUnit 0", 200, 100, {0, 0, 200, 100}, {0, 0, 200, 100}, 0},
      {"/MediaBox [0 0 200 100] /UserUnit -1", 200, 100, {0, 0, 200, 100}, {0, 0, 200, 100}, 0},
      {"/MediaBox [0 0 200 100] /UserUnit 1000", 200, 100, {0, 0, 200, 100}, {0, 0, 200, 100}, 0},
      {"/MediaBox [0 0 200 100] /UserUnit /Big", 200, 100, {0, 0, 200, 100}, {0, 0, 200, 100}, 0},
      {"/MediaBox [0 0 200 100] /Rotate 45", 100, 200, {0, 0, 200, 100}, {0, 0, 200, 100}, 90},
      {"/MediaBox [0 0 200 100] /Rotate 44", 200, 100, {0, 0, 200, 100}, {0, 0, 200, 100}, 0},
      {"/MediaBox [0 0 200 100] /Rotate -90", 100, 200, {0, 0, 200, 100}, {0, 0, 200, 100}, 270},
      {"/MediaBox [0 0 200 100] /Rotate 450", 100, 200, {0, 0, 200, 100}, {0, 0, 200, 100}, 90},
      {"/MediaBox [0 0 200 100] /Rotate 135", 200, 100, {0, 0, 200, 100}, {0, 0, 200, 100}, 180},
      {"/MediaBox [0 0 200 100] /Rotate -135", 100, 200, {0, 0, 200, 100}, {0, 0, 200, 100}, 270},
      {"/MediaBox [0 0 200 100] /Rotate /R90", 200, 100, {0, 0, 200, 100}, {0, 0, 200, 100}, 0},
      {"/MediaBox [0 0 200 100] /Rotate (90)", 200, 100, {0, 0, 200, 100}, {0, 0, 200, 100}, 0},
      {"/MediaBox [0 0 200 100] /Rotate 60 0 R", 100, 200, {0, 0, 200, 100}, {0, 0, 200, 100}, 90},
  };
  std::vector<std::string> pages;
  for (const Case& c : cases) pages.push_back(c.entries);
  // Object 60 holds the number 90 for the last row, whose /Rotate is a reference to it.
  OwnedDoc doc = open_bytes(pages_pdf(pages, "", {{60, "90"}}));
  ASSERT_TRUE(doc);
  // Case i is read from page i below, so a page lost in opening would shift every later row.
  ASSERT_EQ(kx_doc_page_count(doc.get()), static_cast<int>(std::size(cases)));

  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.entries);
    // Starts at values no page can have, so an output left unwritten cannot pass.
    float w = -1, h = -1;
    ASSERT_EQ(kx_doc_page_size(doc.get(), i, &w, &h), 0) << kx_last_error();
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    KxRect bounds{}, media{}, crop{};
    ASSERT_EQ(kx_doc_page_bounds(doc.get(), i, &bounds), 0);
    EXPECT_TRUE(same(bounds, KxRect{0, 0, c.width, c.height})) << text(bounds);
    ASSERT_EQ(kx_doc_page_box(doc.get(), i, 0, &media), 0);
    EXPECT_TRUE(same(media, c.media)) << text(media);
    ASSERT_EQ(kx_doc_page_box(doc.get(), i, 1, &crop), 0);
    EXPECT_TRUE(same(crop, c.crop)) << text(crop);
    EXPECT_EQ(kx_doc_page_rotation(doc.get(), i), c.rotation);
    // The rotation call returns 0 on failure as well, so an empty error text is what shows that a
    // 0 was really read.
    EXPECT_STREQ(kx_last_error(), "");
  }
}

// Page 0 has no entries of its own. It takes the 280 x 380 crop box and the quarter turn from the
// node, which gives 380 x 280. Had the node's user unit of 3 been inherited too, the size would be
// 1140 x 840.
TEST(PageGeometry, InheritedAttributesComeFromTheNodeButUserUnitDoesNot) {
  OwnedDoc doc = open_bytes(pages_pdf({"", "/Rotate 0 /MediaBox [0 0 50 60]"},
                                      "/MediaBox [0 0 300 400] /CropBox [10 10 290 390] /Rotate 90 /UserUnit 3"));
  ASSERT_TRUE(doc);
  float w = 0, h = 0;
  ASSERT_EQ(kx_doc_page_size(doc.get(), 0, &w, &h), 0);
  EXPECT_EQ(w, 380);
  EXPECT_EQ(h, 280);
  EXPECT_EQ(kx_doc_page_rotation(doc.get(), 0), 90);
  // The page's own /MediaBox wins; the inherited /CropBox no longer meets it.
  KxRect crop{};
  ASSERT_EQ(kx_doc_page_box(doc.get(), 1, 1, &crop), 0);
  // The node's crop box 10 10 290 390 cut to the page's own media box 0 0 50 60.
  EXPECT_TRUE(same(crop, KxRect{10, 10, 50, 60})) << text(crop);
  // A /Rotate 0 on the page overrides the node's 90. It is not treated as a missing entry.
  EXPECT_EQ(kx_doc_page_rotation(doc.get(), 1), 0);
}

// The display matrix of each rotation, inverted: display corners land on the
// crop box corners the page shows there, also with a user unit.
TEST(PageCtm, MapsDisplaySpaceBackToPageSpaceForEveryRotation) {
  // These must stay equal to the /CropBox in the page text below. The sides differ, 300 and 400,
  // and so do the offsets, so a matrix that mixes up x and y is noticed.
  const float x0 = 10, y0 = 20, x1 = 310, y1 = 420;
  struct Case {
    int rotation;
    float unit;
    KxPoint top_left;  // the page point shown at display (0, 0)
  };
  const Case cases[] = {
      {0, 1, {x0, y1}},   {90, 1, {x0, y0}},  {180, 1, {x1, y0}},  {270, 1, {x1, y1}},
      {0, 2, {x0, y1}},   {90, 2, {x0, y0}},  {180, 2, {x1, y0}},  {270, 2, {x1, y1}},
  };
  std::vector<std::string> pages;
  for (const Case& c : cases) {
    pages.push_back("/MediaBox [0 0 400 500] /CropBox [10 20 310 420] /Rotate " + std::to_string(c.rotation) +
                    " /UserUnit " + std::to_string(static_cast<int>(c.unit)));
  }
  OwnedDoc doc = open_bytes(pages_pdf(pages));
  ASSERT_TRUE(doc);
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE("rotation " + std::to_string(c.rotation) + " unit " + std::to_string(c.unit));
    // A user unit of 2 makes the shown page twice as large, so the way back to page space scales
    // by one half.
    const float k = 1 / c.unit;
    // The inverse of the display matrix of each rotation, worked out by hand.
    KxMatrix expected{};
    // A point maps to x = a*x + c*y + e and y = b*x + d*y + f. With rotation 90 and unit 2 the
    // page is shown as 800 x 600, and its far corner goes to 0.5 * 600 + 10 = 310 and 0.5 * 800 +
    // 20 = 420, the upper right corner of the crop box. The default case is 270.
    switch (c.rotation) {
      case 0: expected = {k, 0, 0, -k, x0, y1}; break;
      case 90: expected = {0, k, k, 0, x0, y0}; break;
      case 180: expected = {-k, 0, 0, k, x1, y0}; break;
      default: expected = {0, -k, -k, 0, x1, y1}; break;
    }
    KxMatrix ctm{};
    ASSERT_EQ(kx_doc_page_ctm(doc.get(), i, &ctm), 0) << kx_last_error();
    EXPECT_TRUE(near(ctm, expected)) << text(ctm);

    float w = 0, h = 0;
    ASSERT_EQ(kx_doc_page_size(doc.get(), i, &w, &h), 0);
    // The checks from here on do not use the matrix written out above. They tie the engine's
    // matrix to the size it reports, so the two cannot drift apart.
    const KxPoint origin = kx_transform_point(&ctm, KxPoint{0, 0});
    EXPECT_NEAR(origin.x, c.top_left.x, 1e-3);
    EXPECT_NEAR(origin.y, c.top_left.y, 1e-3);
    // The far display corner is the opposite page corner.
    const KxPoint far = kx_transform_point(&ctm, KxPoint{w, h});
    EXPECT_NEAR(far.x, x0 + x1 - c.top_left.x, 1e-3);
    EXPECT_NEAR(far.y, y0 + y1 - c.top_left.y, 1e-3);
    // The whole display rectangle maps back onto the crop box.
    const KxRect shown{0, 0, w, h};
    // The matrices flip or swap axes, yet the rectangle has to come back with its smaller
    // coordinates first.
    const KxRect back = kx_transform_rect(&ctm, &shown);
    EXPECT_NEAR(back.x0, x0, 1e-3);
    EXPECT_NEAR(back.y0, y0, 1e-3);
    EXPECT_NEAR(back.x1, x1, 1e-3);
    EXPECT_NEAR(back.y1, y1, 1e-3);
  }
}

TEST(PageCtm, RotatedCroppedPageShowsItsLowerLeftCornerAtTheOrigin) {
  OwnedDoc doc = open_bytes(pages_pdf({"/MediaBox [0 0 600 800] /CropBox [50 50 550 750] /Rotate 90"}));
  ASSERT_TRUE(doc);
  KxMatrix ctm{};
  ASSERT_EQ(kx_doc_page_ctm(doc.get(), 0, &ctm), 0);
  // Only the offset part of the matrix acts on (0, 0), so this is the crop box corner itself. A
  // transform that forgot the crop box would give a coordinate of the media box.
  const KxPoint p = kx_transform_point(&ctm, KxPoint{0, 0});
  EXPECT_EQ(p.x, 50);
  EXPECT_EQ(p.y, 50);
}

TEST(PageBox, BleedTrimAndArtBoxesAreTheirOwnClippedToTheMediaBoxOrTheCropBox) {
  // The crop box is what a page gives for a box it lacks or whose entry cannot be used. It is
  // smaller than the media box so that the two outcomes can be told apart.
  const KxRect crop{10, 10, 590, 790};
  const KxRect media{0, 0, 600, 800};
  // The box asked for is 2 for BleedBox, 3 for TrimBox and 4 for ArtBox. In the last two rows it
  // is not the one the page defines, so one box must not stand in for another.
  struct Case {
    const char* entries;
    int which;
    KxRect expected;
  };
  const std::string base = "/MediaBox [0 0 600 800] /CropBox [10 10 590 790] ";
  // A usable box is cut to the media box, not the crop box, so a huge TrimBox gives all of 0 0 600
  // 800. Three or five numbers, a string among them, a missing object, no width or no overlap with
  // the media box give the crop box. A reference to the whole array is followed (object 60), but a
  // reference inside the array is not: with object 61 read as 3 the result would have been 0 0 3
  // 4.
  const Case cases[] = {
      {"", 2, crop},
      {"", 3, crop},
      {"", 4, crop},
      {"/TrimBox [0 0 10000 10000]", 3, media},
      {"/TrimBox [0 0 10]", 3, crop},
      {"/TrimBox [0 0 10 20 30]", 3, crop},
      {"/BleedBox [550 750 50 50]", 2, {50, 50, 550, 750}},
      {"/ArtBox [-10 -10 100 100]", 4, {0, 0, 100, 100}},
      {"/ArtBox [700 0 800 100]", 4, crop},
      {"/ArtBox [100 100 100 200]", 4, crop},
      {"/BleedBox 60 0 R", 2, {1, 2, 3, 4}},
      {"/BleedBox 99 0 R", 2, crop},
      {"/BleedBox [0 0 (a) 4]", 2, crop},
      {"/BleedBox [0 0 61 0 R 4]", 2, crop},
      {"/TrimBox [1.5 2.25 300.75 400]", 3, {1.5f, 2.25f, 300.75f, 400}},
      {"/TrimBox [1 1 2 2]", 2, crop},
      {"/ArtBox [1 1 2 2]", 3, crop},
  };
  std::vector<std::string> pages;
  for (const Case& c : cases) pages.push_back(base + c.entries);
  // A box on the node is not inherited.
  OwnedDoc doc = open_bytes(pages_pdf(pages, "/TrimBox [20 20 40 40]", {{60, "[1 2 3 4]"}, {61, "3"}}));
  ASSERT_TRUE(doc);
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::string(c.entries) + " which " + std::to_string(c.which));
    // Preset to values that are in no expected box, so an untouched output fails.
    KxRect out{-1, -1, -1, -1};
    ASSERT_EQ(kx_doc_page_box(doc.get(), i, c.which, &out), 0) << kx_last_error();
    EXPECT_TRUE(same(out, c.expected)) << text(out);
  }
}

// The call under test has already run when this is entered, as its result is an argument. The last
// error is therefore that call's, as long as no other engine call is made in the argument list.
void expect_failure(int result, int expected_result, const std::string& message, const std::string& what) {
  EXPECT_EQ(result, expected_result) << what;
  EXPECT_EQ(std::string(kx_last_error()), message) << what;
}

// Failure looks different by function: 10 where the result goes through an output pointer, -10 for
// the count, 0 for the rotation, and -1 for index and revision.
TEST(PageChecks, NullDocumentFailsInEveryFunctionWithItsFallback) {
  const std::string message = kInvalid + "document handle must not be NULL";
  // Recognisable values that are compared again at the end, to show that a failed call leaves its
  // outputs alone.
  float w = 7;
  KxRect r{1, 2, 3, 4};
  KxMatrix m{1, 2, 3, 4, 5, 6};
  struct Case {
    const char* what;
    // Wraps functions of different signatures into one shape, so that the table can hold them all.
    std::function<int()> call;
    int expected;
  };
  const Case cases[] = {
      {"count", [] { return kx_doc_page_count(nullptr); }, -10},
      {"size", [&] { return kx_doc_page_size(nullptr, 0, &w, &w); }, 10},
      {"box", [&] { return kx_doc_page_box(nullptr, 0, 0, &r); }, 10},
      {"bounds", [&] { return kx_doc_page_bounds(nullptr, 0, &r); }, 10},
      {"ctm", [&] { return kx_doc_page_ctm(nullptr, 0, &m); }, 10},
      {"rotation", [] { return kx_doc_page_rotation(nullptr, 0); }, 0},
      {"index", [] { return kx_doc_page_index(nullptr, 3); }, -1},
      {"revision", [] { return kx_doc_page_revision(nullptr, 0); }, -1},
  };
  for (const Case& c : cases) expect_failure(c.call(), c.expected, message, c.what);
  // Nothing was written on failure.
  EXPECT_EQ(w, 7);
  EXPECT_TRUE(same(r, KxRect{1, 2, 3, 4}));
  EXPECT_EQ(m.f, 6);
}

TEST(PageChecks, PageIndexOutOfRangeNamesTheIndexAndTheCount) {
  OwnedDoc doc = open_bytes(pages_pdf({"", "", ""}));
  ASSERT_TRUE(doc);
  KxDocument* d = doc.get();
  // One below and one above the valid 0 to 2, then both ends of int, which must be refused and
  // printed without wrapping.
  for (int page : {-1, 3, INT_MIN, INT_MAX}) {
    const std::string message =
        kInvalid + "page " + std::to_string(page) + " out of range (document has 3 pages)";
    float w = 7;
    KxRect r{1, 2, 3, 4};
    KxMatrix m{1, 2, 3, 4, 5, 6};
    // A null height is allowed, so the page number is the one thing wrong in this call.
    expect_failure(kx_doc_page_size(d, page, &w, nullptr), 10, message, "size");
    expect_failure(kx_doc_page_box(d, page, 0, &r), 10, message, "box");
    // The page check comes before the out and box checks.
    expect_failure(kx_doc_page_box(d, page, 9, nullptr), 10, message, "box with bad which and NULL out");
    expect_failure(kx_doc_page_bounds(d, page, nullptr), 10, message, "bounds with NULL out");
    expect_failure(kx_doc_page_ctm(d, page, nullptr), 10, message, "ctm with NULL out");
    expect_failure(kx_doc_page_ctm(d, page, &m), 10, message, "ctm");
    // 0 is also the answer for an unrotated page, so only the message tells this failure from a
    // result.
    expect_failure(kx_doc_page_rotation(d, page), 0, message, "rotation");
    expect_failure(kx_doc_page_revision(d, page), -1, message, "revision");
    EXPECT_EQ(w, 7);
    EXPECT_TRUE(same(r, KxRect{1, 2, 3, 4}));
    EXPECT_EQ(m.f, 6);
  }
  // A new document has no pages, so even page 0 is out of range.
  OwnedDoc empty = kx::capi_page_test::new_doc();
  ASSERT_TRUE(empty);
  EXPECT_EQ(kx_doc_page_count(empty.get()), 0);
  expect_failure(kx_doc_page_rotation(empty.get(), 0), 0, kInvalid + "page 0 out of range (document has 0 pages)",
                 "new document");
}

TEST(PageChecks, BoxNumberIsCheckedAfterThePageAndOutLast) {
  OwnedDoc doc = open_bytes(pages_pdf({"/MediaBox [0 0 100 100]"}));
  ASSERT_TRUE(doc);
  KxRect r{1, 2, 3, 4};
  // 5 is the first number after ArtBox.
  for (int which : {5, -1, INT_MIN}) {
    expect_failure(kx_doc_page_box(doc.get(), 0, which, &r), 10,
                   kInvalid + "box " + std::to_string(which) + ": expected 0..=4", "which " + std::to_string(which));
    // The same message as with a valid output, which shows that the box number is checked before
    // the output pointer.
    expect_failure(kx_doc_page_box(doc.get(), 0, which, nullptr), 10,
                   kInvalid + "box " + std::to_string(which) + ": expected 0..=4", "which with NULL out");
  }
  EXPECT_TRUE(same(r, KxRect{1, 2, 3, 4}));
  const std::string out_message = kInvalid + "out must not be NULL";
  // Page and box number are valid here, so the null output is the only thing left to refuse.
  expect_failure(kx_doc_page_box(doc.get(), 0, 0, nullptr), 10, out_message, "box");
  expect_failure(kx_doc_page_bounds(doc.get(), 0, nullptr), 10, out_message, "bounds");
  expect_failure(kx_doc_page_ctm(doc.get(), 0, nullptr), 10, out_message, "ctm");
}

// "Not found" from the index function is an ordinary answer: it returns -1 like a failure, but has
// to leave the error text empty.
TEST(PageChecks, SuccessClearsTheLastErrorAndSizeTakesNullOutputs) {
  OwnedDoc doc = open_bytes(pages_pdf({"/MediaBox [0 0 100 50]"}));
  ASSERT_TRUE(doc);
  struct Case {
    const char* what;
    std::function<int()> call;
    int expected;
  };
  KxRect r{};
  KxMatrix m{};
  float w = 0;
  const Case cases[] = {
      {"count", [&] { return kx_doc_page_count(doc.get()); }, 1},
      {"size, both NULL", [&] { return kx_doc_page_size(doc.get(), 0, nullptr, nullptr); }, 0},
      {"size, width only", [&] { return kx_doc_page_size(doc.get(), 0, &w, nullptr); }, 0},
      {"box", [&] { return kx_doc_page_box(doc.get(), 0, 4, &r); }, 0},
      {"bounds", [&] { return kx_doc_page_bounds(doc.get(), 0, &r); }, 0},
      {"ctm", [&] { return kx_doc_page_ctm(doc.get(), 0, &m); }, 0},
      {"rotation", [&] { return kx_doc_page_rotation(doc.get(), 0); }, 0},
      {"index of a non-page", [&] { return kx_doc_page_index(doc.get(), 1); }, -1},
      {"index of a negative number", [&] { return kx_doc_page_index(doc.get(), -5); }, -1},
  };
  for (const Case& c : cases) {
    // Provokes an error before each case. Without it the empty text checked below could simply be
    // left from the case before.
    ASSERT_EQ(kx_doc_page_count(nullptr), -10);
    ASSERT_STRNE(kx_last_error(), "");
    EXPECT_EQ(c.call(), c.expected) << c.what;
    EXPECT_STREQ(kx_last_error(), "") << c.what;
  }
  // Written by the width-only call, so a null height does not keep the width from being filled in.
  EXPECT_EQ(w, 100);
  // A matrix function has no failure path and leaves the last error alone.
  ASSERT_EQ(kx_doc_page_count(nullptr), -10);
  (void)kx_matrix_invert(&m);
  (void)kx_transform_rect(&m, &r);
  // Still the message of the failed count above, after two matrix calls.
  EXPECT_EQ(std::string(kx_last_error()), kInvalid + "document handle must not be NULL");
}

TEST(PageIndex, FindsPagesByObjectNumberOnly) {
  // Pages are objects 3, 4 and 5; object 6 sits in /Kids as a direct dictionary.
  const std::string pdf = pages_pdf({"", "", ""}, "", {{50, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}});
  OwnedDoc doc = open_bytes(pdf);
  ASSERT_TRUE(doc);
  struct Case {
    int object_number;
    int expected;
  };
  // Object 50 exists but is a font. Zero, negative and huge numbers are answered with -1 as well,
  // and none of them counts as an error.
  const Case cases[] = {{3, 0}, {4, 1}, {5, 2}, {50, -1}, {1, -1}, {2, -1}, {0, -1}, {-5, -1}, {INT_MAX, -1}};
  for (const Case& c : cases) {
    // Leaves an error text behind, so that the empty one below is the index call's own doing.
    ASSERT_EQ(kx_doc_page_count(nullptr), -10);
    EXPECT_EQ(kx_doc_page_index(doc.get(), c.object_number), c.expected) << c.object_number;
    EXPECT_STREQ(kx_last_error(), "") << c.object_number;
  }
}

TEST(PageIndex, DirectPageDictionariesNeverMatch) {
  // The first kid is written straight into the array and has no object number. The second is
  // object 3.
  const std::string pdf = kx::testing::PdfFixture::from_template(R"({{header}}
{{object 1 0}} << /Type /Catalog /Pages 2 0 R >>
endobj
{{object 2 0}} << /Type /Pages /Kids [<< /Type /Page /Parent 2 0 R >> 3 0 R] /Count 2 >>
endobj
{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 10 20] >>
endobj
{{xref}}{{trailer}}{{startxref}})")
                              .bytes;
  OwnedDoc doc = open_bytes(pdf);
  ASSERT_TRUE(doc);
  ASSERT_EQ(kx_doc_page_count(doc.get()), 2);
  // The direct page still takes position 0, so object 3 is the second page.
  EXPECT_EQ(kx_doc_page_index(doc.get(), 3), 1);
  // Object 2 is the page tree node, which is part of the tree but not a page.
  EXPECT_EQ(kx_doc_page_index(doc.get(), 2), -1);
  float w = 0, h = 0;
  // Neither the direct page nor its node has a /MediaBox, so the size is the default 612 x 792.
  ASSERT_EQ(kx_doc_page_size(doc.get(), 0, &w, &h), 0);
  EXPECT_EQ(w, 612);
  EXPECT_EQ(h, 792);
}

TEST(PageRevision, StampIsStableWhileNothingChanges) {
  OwnedDoc doc = open_bytes(pages_pdf({"", ""}));
  ASSERT_TRUE(doc);
  for (int page : {0, 1}) {
    // The value itself is not fixed by the test. It must not be negative, as -1 means failure, and
    // a second reading must give the same.
    const int first = kx_doc_page_revision(doc.get(), page);
    EXPECT_GE(first, 0);
    EXPECT_STREQ(kx_last_error(), "");
    EXPECT_EQ(kx_doc_page_revision(doc.get(), page), first);
  }
}

}  // namespace
}  // namespace page_geometry_test
