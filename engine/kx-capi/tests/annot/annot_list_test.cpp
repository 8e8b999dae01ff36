// Listing a page's annotations, their types, the hit test and display space.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "annot_doc.h"

namespace kx::capi_test {
namespace {

std::vector<unsigned> listed(KxDocument* doc, int cap) {
  std::vector<unsigned> ids(4, 0);
  const int count = kx_page_annots(doc, 0, ids.data(), cap);
  ids.resize(static_cast<size_t>(std::max(0, std::min(count, cap))));
  return ids;
}

TEST(AnnotList, RepeatsAndPopupsAreLeftOutAndDirectOnesGetPositions) {
  OwnedDoc doc = open_annot_pages(
      {"[5 0 R 5 0 R << /Subtype /Text /Rect [0 0 1 1] >> 7 0 R]",
       "{{object 5 0}} << /Type /Annot /Subtype /Square /Rect [0 0 10 10] >> endobj\n"
       "{{object 7 0}} << /Type /Annot /Subtype /Popup /Rect [0 0 10 10] >> endobj\n"});
  EXPECT_EQ(kx_page_annot_count(doc.get(), 0), 2);
  EXPECT_EQ(listed(doc.get(), 4), (std::vector<unsigned>{5, 2130706434}));
  EXPECT_EQ(listed(doc.get(), 1), (std::vector<unsigned>{5}));
  EXPECT_EQ(kx_page_annots(doc.get(), 0, nullptr, 0), 2);
  EXPECT_EQ(kx_annot_type(doc.get(), 0, 2130706434), KX_ANNOT_TEXT);
}

TEST(AnnotList, TypeNamesBothWays) {
  struct {
    const char* name;
    int type;
    const char* error;
  } names[] = {{"//Ink", 15, ""}, {"Highlight", 8, ""}, {"ink", -1, ""}, {"3D", 26, ""},
               {"\xFF", -1, "invalid argument: subtype is not valid UTF-8"}};
  for (const auto& n : names) {
    EXPECT_EQ(kx_annot_type_from_string(n.name), n.type) << n.name;
    EXPECT_EQ(last_error(), n.error) << n.name;
  }
  EXPECT_EQ(kx_annot_type_from_string(nullptr), -1);
  EXPECT_EQ(last_error(), "invalid argument: subtype must not be NULL");
  EXPECT_STREQ(kx_annot_type_string(21), "Widget");
  EXPECT_STREQ(kx_annot_type_string(28), "");
  EXPECT_STREQ(kx_annot_type_string(-1), "");
  for (int t = 0; t < 28; ++t) EXPECT_EQ(kx_annot_type_from_string(kx_annot_type_string(t)), t);
}

TEST(AnnotList, MissingOrUnknownSubtypeIsMinusOneWithoutError) {
  OwnedDoc doc = open_annot_pages({"[10 0 R 11 0 R]",
                                   "{{object 10 0}} << /Type /Annot /Rect [0 0 1 1] >> endobj\n"
                                   "{{object 11 0}} << /Type /Annot /Subtype /Fancy >> endobj\n"});
  for (int id : {10, 11}) {
    EXPECT_EQ(kx_annot_type(doc.get(), 0, id), -1);
    EXPECT_EQ(last_error(), "");
  }
}

TEST(AnnotHitTest, TopmostVisibleAnnotationInDisplaySpace) {
  // Square 10 [0 0 100 50]; a hidden Square 11 and a Link 12 over it.
  OwnedDoc doc = open_annot_pages(
      {"[10 0 R 11 0 R 12 0 R]",
       "{{object 10 0}} << /Type /Annot /Subtype /Square /Rect [0 0 100 50] >> endobj\n"
       "{{object 11 0}} << /Type /Annot /Subtype /Square /Rect [0 0 100 50] /F 2 >> endobj\n"
       "{{object 12 0}} << /Type /Annot /Subtype /Link /Rect [0 0 20 20] >> endobj\n"});
  struct {
    KxPoint p;
    int flags;
    int id;
  } hits[] = {
      {{0, 792}, 1, 10},      // the lower-left corner counts
      {{99.9f, 742.1f}, 0, 10},
      {{100, 767}, 0, 0},     // the right edge does not
      {{50, 742}, 0, 0},      // nor the top edge
      {{5, 785}, 0, 12},      // the link is on top
      {{5, 785}, 1, 10},      // flags 1 pass over it; the hidden one never counts
  };
  for (const auto& h : hits) {
    EXPECT_EQ(kx_annot_at(doc.get(), 0, h.p, h.flags), h.id) << h.p.x << "," << h.p.y << " flags " << h.flags;
  }
}

TEST(AnnotHitTest, TextMarkupsAreHitOnlyInsideTheirQuads) {
  OwnedDoc doc = one_annot(
      "<< /Type /Annot /Subtype /Highlight /Rect [0 0 200 200] /QuadPoints [0 200 50 200 0 150 50 150] >>");
  EXPECT_EQ(kx_annot_at(doc.get(), 0, KxPoint{25, 617}, 0), 10);
  EXPECT_EQ(kx_annot_at(doc.get(), 0, KxPoint{150, 742}, 0), 0);
}

TEST(AnnotDisplaySpace, RectanglesAndPointsAreMappedBothWays) {
  OwnedDoc doc = one_annot("<< /Type /Annot /Subtype /Square /Rect [100 700 200 750] >>");
  KxRect r{};
  ASSERT_EQ(kx_annot_rect(doc.get(), 0, 10, &r), 0) << last_error();
  EXPECT_EQ((std::vector<float>{r.x0, r.y0, r.x1, r.y1}), (std::vector<float>{100, 42, 200, 92}));
  const KxRect moved{100, 42, 200, 92};
  ASSERT_EQ(kx_annot_set_rect(doc.get(), 0, 10, &moved), 0) << last_error();
  EXPECT_NE(stored_object(doc.get(), 10).find("/Rect [ 100 700 200 750 ]"), std::string::npos)
      << stored_object(doc.get(), 10);

  OwnedDoc ink = one_annot("<< /Type /Annot /Subtype /Ink /InkList [] >>");
  const KxPoint point{100, 100};
  ASSERT_EQ(kx_annot_ink_add_stroke(ink.get(), 0, 10, &point, 1), 0) << last_error();
  EXPECT_NE(stored_object(ink.get(), 10).find("/InkList [ [ 100 692 ] ]"), std::string::npos)
      << stored_object(ink.get(), 10);
}

TEST(AnnotDisplaySpace, QuadsOnATurnedPageStoreTheUpperPairFirst) {
  OwnedDoc doc = one_annot("<< /Type /Annot /Subtype /Highlight /Rect [0 0 1 1] >>", 90);
  // On a page turned by 90 degrees, display x runs along PDF y.
  const KxQuad quad{{10, 10}, {10, 60}, {30, 10}, {30, 60}};
  ASSERT_EQ(kx_annot_set_quads(doc.get(), 0, 10, &quad, 1), 0) << last_error();
  std::vector<KxQuad> back(1);
  ASSERT_EQ(kx_annot_quads(doc.get(), 0, 10, back.data(), 1), 1);
  // The stored first pair is the one higher up in PDF space.
  const std::string object = stored_object(doc.get(), 10);
  const size_t at = object.find("/QuadPoints [ ");
  ASSERT_NE(at, std::string::npos) << object;
  std::istringstream numbers(object.substr(at + 14));
  float v[8];
  for (float& x : v) numbers >> x;
  EXPECT_GE(v[1], v[5]) << object;
}

}  // namespace
}  // namespace kx::capi_test
