/*
 * Checks where a page's images are drawn: image_placements walks the content and the forms it
 * draws and gives each drawing's matrix, and page_images gives bounds in device space. Most tests
 * build a one-page document from a content string, an XObject list and extra form objects, then
 * compare the placements in drawing order. The others cover what the walk passes over, how it
 * copes with forms that nest or draw themselves, and the two limits: one cuts the list of
 * placements, the other fails the walk.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/edit/page_images.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/zlib_deflate.h"

namespace kx {
namespace {

// Page 1 (200 x 100) draws `content` with `xobjects` as its /XObject
// resources; `objects` are numbered from 10. Object 5 is a 1 x 1 image.
DocPtr open_page(const std::string& content, const std::string& xobjects, const std::string& objects = "",
                 const std::string& page_extra = "") {
  // The content length varies by test, so the template's {{streamlen}} stands in the dictionary
  // instead of a fixed number.
  const auto fixture = testing::PdfFixture::from_template(
      "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
      "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
      "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] " + page_extra +
      " /Resources << /XObject << " + xobjects + " >> >> /Contents 4 0 R >> endobj\n"
      "{{object 4 0}} << /Length {{streamlen}} >>\nstream\n" + content + "\nendstream\nendobj\n"
      "{{object 5 0}} << /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
      "/BitsPerComponent 8 /Length 1 >>\nstream\n\x80\nendstream\nendobj\n" +
      objects + "{{xref}}\n{{trailer}}\n{{startxref}}\n");
  auto src = Source::open(FileData::from_bytes(as_bytes(fixture.bytes)), "", Limits{}, false);
  EXPECT_TRUE(src.ok()) << src.error().to_string();
  return src.ok() ? Document::from_source(std::move(src).value()) : nullptr;
}

// `extra` carries the form's Matrix and Resources entries; left empty, the form has no resources
// of its own.
std::string form(int num, const std::string& content, const std::string& extra = "") {
  return "{{object " + std::to_string(num) + " 0}} << /Type /XObject /Subtype /Form /BBox [0 0 1000 1000] " + extra +
         " /Length {{streamlen}} >>\nstream\n" + content + "\nendstream\nendobj\n";
}

// A failed walk is recorded as a test failure and gives an empty list, so a test that expects no
// placements still fails on an error.
std::vector<ImagePlacement> placements(const DocPtr& doc) {
  Result<std::vector<ImagePlacement>> found = image_placements(*doc, 0);
  EXPECT_TRUE(found.ok()) << found.error().to_string();
  return found.ok() ? *found : std::vector<ImagePlacement>();
}

TEST(ImagePlacements, EachDrawingInOrderWithItsMatrix) {
  // The image drawn twice, then inside a form inside a form (form matrices
  // and cm applied innermost first), then through a form without resources
  // of its own, then inline.
  const DocPtr doc = open_page(
      "q 10 0 0 20 1 2 cm /Im Do Q q 30 0 0 40 5 6 cm /Im Do Q "
      "q 2 0 0 2 0 0 cm /Outer Do Q /Plain Do BI /W 1 /H 1 /BPC 8 /CS /G ID \x80 EI",
      "/Im 5 0 R /Outer 10 0 R /Plain 12 0 R",
      form(10, "1 0 0 1 7 0 cm /Inner Do", "/Matrix [3 0 0 3 0 0] /Resources << /XObject << /Inner 11 0 R >> >>") +
          form(11, "/Pic Do", "/Matrix [1 0 0 1 0 5] /Resources << /XObject << /Pic 5 0 R >> >>") +
          form(12, "4 0 0 4 0 0 cm /Im Do"));
  ASSERT_TRUE(doc);
  const std::vector<ImagePlacement> found = placements(doc);
  // The third drawing's offset adds up from the inside out: (0, 5) moved by (7, 0) is (7, 5), the
  // outer form's Matrix makes it (21, 15), and the page's scale of 2 makes it (42, 30).
  ASSERT_EQ(found.size(), 5u);
  EXPECT_EQ(found[0].matrix, (Matrix{10, 0, 0, 20, 1, 2}));
  EXPECT_EQ(found[1].matrix, (Matrix{30, 0, 0, 40, 5, 6}));
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(found[i].indirect) << i;
    EXPECT_EQ(found[i].ref, (ObjRef{5, 0})) << i;
    EXPECT_TRUE(found[i].image.is_stream()) << i;
  }
  // (0 5) of the inner form, then (7 0) under the outer's 3x, then 2x: x 2 x 3 = 6.
  EXPECT_EQ(found[2].matrix, (Matrix{6, 0, 0, 6, 42, 30}));
  // Object 12 has no Resources, so its /Im is found in the page's.
  EXPECT_EQ(found[3].matrix, (Matrix{4, 0, 0, 4, 0, 0}));
  // An inline image is no object of the document: it has no reference, and its `image` stays null.
  EXPECT_FALSE(found[4].indirect);
  EXPECT_TRUE(found[4].image.is_null());
}

// The first cm has five operands and the second a name among its six, so both are ignored and the
// first two drawings keep the identity matrix. The Q operators have nothing to restore, and a
// missing name, a string entry and a number operand draw nothing. The walk still goes on to the
// last cm and its image.
TEST(ImagePlacements, MalformedOperatorsAndEntriesArePassedOver) {
  const DocPtr doc = open_page(
      "1 0 0 1 0 cm /Im Do 1 0 0 1 /X 0 cm /Im Do Q Q /Missing Do /Str Do 42 Do 2 0 0 2 0 0 cm /Im Do",
      "/Im 5 0 R /Str (a string)");
  ASSERT_TRUE(doc);
  const std::vector<ImagePlacement> found = placements(doc);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].matrix, Matrix());
  EXPECT_EQ(found[1].matrix, Matrix());
  EXPECT_EQ(found[2].matrix, (Matrix{2, 0, 0, 2, 0, 0}));
}

// The form draws the image and then itself. The inner draw must be skipped, which leaves one
// placement and lets the walk end.
TEST(ImagePlacements, AFormDrawingItselfIsWalkedOnce) {
  const DocPtr doc = open_page("/F Do", "/F 10 0 R",
                               form(10, "/Im Do /F Do", "/Resources << /XObject << /F 10 0 R /Im 5 0 R >> >>"));
  ASSERT_TRUE(doc);
  EXPECT_EQ(placements(doc).size(), 1u);
}

// Seven levels of forms each drawing the next ten times: 10^7 leaf draws,
// each form walked once.
std::string nested_forms(bool image_at_the_leaf) {
  std::string objects;
  for (int level = 0; level < 7; ++level) {
    std::string content;
    for (int i = 0; i < 10; ++i) content += level < 6 ? "/N Do " : (image_at_the_leaf ? "/Im Do " : "0 0 1 1 re f ");
    // The forms are objects 10 to 16: level 0 names object 11, level 5 names object 16, and level
    // 6 has no next form and names the image.
    const std::string next = level < 6 ? "/N " + std::to_string(11 + level) + " 0 R" : "/Im 5 0 R";
    objects += form(10 + level, content, "/Resources << /XObject << " + next + " >> >>");
  }
  return objects;
}

// Expanding each draw would take 1 + 10 + ... + 10^6 = 1,111,111 form draws, past the budget of a
// million, yet the blank nest succeeds with no placements. With an image at the leaf the list
// stops at kMaxImagePlacements, and that is a success, not an error.
TEST(ImagePlacements, NestedFormsAreWalkedOnceEach) {
  const DocPtr blank = open_page("/N Do", "/N 10 0 R", nested_forms(false));
  ASSERT_TRUE(blank);
  EXPECT_TRUE(placements(blank).empty());
  const DocPtr drawn = open_page("/N Do", "/N 10 0 R", nested_forms(true));
  ASSERT_TRUE(drawn);
  EXPECT_EQ(placements(drawn).size(), kMaxImagePlacements);
}

TEST(ImagePlacements, WalksPastTheirBudgetAreRefused) {
  // An empty form drawn once more than a walk may draw forms, in a few
  // kilobytes of compressed content.
  std::string draws;
  // `<=` makes one draw more than the budget, the smallest count that must be refused.
  for (uint64_t i = 0; i <= kMaxImageWalkFormDraws; ++i) draws += "/F Do\n";
  const std::string packed = testing::zlib_deflate(draws);
  // open_page writes its content stream without a Filter, so this test builds its own document
  // around the compressed data.
  const auto fixture = testing::PdfFixture::from_template(
      "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
      "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
      "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] "
      "/Resources << /XObject << /F 10 0 R >> >> /Contents 4 0 R >> endobj\n"
      "{{object 4 0}} << /Filter /FlateDecode /Length {{streamlen}} >>\nstream\n" +
      packed + "\nendstream\nendobj\n" + form(10, "") + "{{xref}}\n{{trailer}}\n{{startxref}}\n");
  auto src = Source::open(FileData::from_bytes(as_bytes(fixture.bytes)), "", Limits{}, false);
  ASSERT_TRUE(src.ok());
  const DocPtr doc = Document::from_source(std::move(src).value());
  Result<std::vector<ImagePlacement>> found = image_placements(*doc, 0);
  ASSERT_FALSE(found.ok());
  EXPECT_EQ(found.error().kind(), ErrorKind::LimitExceeded);
  // The message counts pages from 1, so index 0 is "page 1".
  EXPECT_EQ(found.error().message(), "page 1: more than 1000000 form draws to walk for its images");
}

TEST(ImagePlacements, DeviceBoundsFollowTheRotatedPage) {
  const DocPtr doc = open_page("q 20 0 0 10 30 40 cm /Im Do Q", "/Im 5 0 R", "", "/Rotate 90");
  ASSERT_TRUE(doc);
  Result<std::vector<PageImage>> images = page_images(*doc, 0);
  ASSERT_TRUE(images.ok());
  ASSERT_EQ(images->size(), 1u);
  // Turned a quarter clockwise: page (x, y) shows at (y, x) from the top left.
  const Rect b = (*images)[0].bounds;
  // On the page the image covers x 30 to 50 and y 40 to 50; the rotation swaps the axes, so the
  // bounds run 40 to 50 across and 30 to 50 down.
  EXPECT_FLOAT_EQ(b.x0, 40);
  EXPECT_FLOAT_EQ(b.y0, 30);
  EXPECT_FLOAT_EQ(b.x1, 50);
  EXPECT_FLOAT_EQ(b.y1, 50);
  // The document has one page, so index 1 is past the end and must give an error, not an empty
  // list.
  EXPECT_FALSE(page_images(*doc, 1).ok());
}

}  // namespace
}  // namespace kx
