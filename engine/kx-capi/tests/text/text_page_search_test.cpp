// Search, selection and snapping on text pages through the C interface:
// hits and their quads in the caller's arrays, the flags, the capacities,
// the selection modes and the argument checks.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <functional>
#include <string>
#include <vector>

#include "text_fixtures.h"

namespace {

using namespace kx::capi_text_test;

std::string line_page(const std::string& text) { return "BT /F1 20 Tf 20 150 Td (" + text + ") Tj ET"; }

TEST(TextPageSearch, CountsHitsByFlagsAndCapacity) {
  struct Case {
    const char* page;
    const char* needle;
    int flags;
    int hit_cap;  // 0: count only
    int hits;
  };
  const Case cases[] = {
      {"ab ab", "ab", 0, 0, 2},
      {"ab ab", "ab", 0, 1, 1},   // looks for no more hits than the array holds
      {"ab ab", "AB", 0, 8, 2},   // folded
      {"ab ab", "AB", 1, 8, 0},   // match case
      {"ab ab", "  ab  ", 0, 8, 2},  // trimmed
      {"ab ab", "   ", 0, 8, 0},
      {"ab ab", "", 0, 8, 0},
      {"abc", "ab", 2, 8, 0},     // whole words
      {"ab, c", "ab", 2, 8, 1},
      {"abc", "ab", -5, 8, 1},    // negative flags count as 0
      {"ab  ab", "b a", 0, 8, 1}, // one needle space matches several
  };
  for (const Case& c : cases) {
    OwnedDoc doc = open_bytes(text_pdf({line_page(c.page)}));
    OwnedTextPage tp = text_page(doc.get(), 0);
    std::vector<KxSearchHit> hits(8);
    std::vector<KxQuad> quads(8);
    const int n = kx_textpage_search(tp.get(), c.needle, c.flags, c.hit_cap > 0 ? hits.data() : nullptr, c.hit_cap,
                                     quads.data(), 8);
    EXPECT_EQ(n, c.hits) << c.page << " / " << c.needle << " / " << c.flags;
    EXPECT_STREQ(kx_last_error(), "");
  }
}

TEST(TextPageSearch, HitsGiveQuadsAndPositionsAcrossLinesButNeverAcrossBlocks) {
  // One block of two lines, then a block far below.
  OwnedDoc doc = open_bytes(text_pdf(
      {"BT /F1 20 Tf 20 150 Td (x a) Tj 0 -22 Td (b y) Tj ET BT /F1 20 Tf 20 30 Td (z) Tj ET"}));
  OwnedTextPage tp = text_page(doc.get(), 0);
  ASSERT_EQ(kx_textpage_block_count(tp.get()), 2);
  ASSERT_EQ(kx_textpage_line_count(tp.get(), 0), 2);
  KxSearchHit hit{};
  KxQuad quads[4] = {};
  ASSERT_EQ(kx_textpage_search(tp.get(), "a b", 0, &hit, 1, quads, 4), 1);
  EXPECT_EQ(hit.quad_start, 0);
  EXPECT_EQ(hit.quad_count, 2);
  EXPECT_EQ(hit.block, 0);
  EXPECT_EQ(hit.line, 0);
  EXPECT_EQ(hit.char_index, 2);
  // The first quad covers "a" on the upper line, the second "b" below it.
  KxChar a{};
  ASSERT_EQ(kx_textpage_char(tp.get(), 0, 0, 2, &a), 0);
  EXPECT_NEAR(quads[0].p1.x, a.quad.p1.x, 0.01);
  EXPECT_NEAR(quads[0].p2.x, a.quad.p2.x, 0.01);
  EXPECT_NEAR(quads[0].p1.y, a.quad.p1.y, 0.01);
  EXPECT_NEAR(quads[0].p3.y, a.quad.p3.y, 0.01);
  EXPECT_GT(quads[1].p1.y, quads[0].p1.y);
  EXPECT_EQ(kx_textpage_search(tp.get(), "y z", 0, nullptr, 0, nullptr, 0), 0);
  // A hit in the second block reports that block's reading-order position.
  ASSERT_EQ(kx_textpage_search(tp.get(), "z", 0, &hit, 1, nullptr, 0), 1);
  EXPECT_EQ(hit.block, 1);
  EXPECT_EQ(hit.quad_start, 0);
  EXPECT_EQ(hit.quad_count, 0) << "no quad array";
}

TEST(TextPageSearch, QuadsStopAtTheirCapacityWhileHitsGoOn) {
  OwnedDoc doc = open_bytes(text_pdf({line_page("ab ab")}));
  OwnedTextPage tp = text_page(doc.get(), 0);
  KxSearchHit hits[2] = {};
  KxQuad quad{};
  ASSERT_EQ(kx_textpage_search(tp.get(), "ab", 0, hits, 2, &quad, 1), 2);
  EXPECT_EQ(hits[0].quad_start, 0);
  EXPECT_EQ(hits[0].quad_count, 1);
  EXPECT_EQ(hits[1].quad_start, 1);
  EXPECT_EQ(hits[1].quad_count, 0);
  EXPECT_EQ(hits[1].char_index, 3);
}

TEST(TextPageSearch, ArgumentChecks) {
  OwnedDoc doc = open_bytes(text_pdf({line_page("ab")}));
  OwnedTextPage tp = text_page(doc.get(), 0);
  KxTextPage* t = tp.get();
  KxPoint a{0, 0}, b{1, 1};
  KxSearchHit hit{};
  struct Case {
    std::function<int()> call;  // minus the code
    const char* message;
  };
  const Case cases[] = {
      {[&] { return kx_textpage_search(nullptr, "ab", 0, nullptr, 0, nullptr, 0); }, "text page handle must not be NULL"},
      {[&] { return kx_textpage_search(t, nullptr, 0, nullptr, 0, nullptr, 0); }, "needle must not be NULL"},
      {[&] { return kx_textpage_search(t, "a\xff", 0, &hit, 1, nullptr, 0); }, "needle is not valid UTF-8"},
      {[&] { return kx_textpage_select_quads(nullptr, a, b, 0, nullptr, 0); }, "text page handle must not be NULL"},
      {[&] { return kx_textpage_snap(nullptr, &a, &b, 0, nullptr); }, "text page handle must not be NULL"},
      {[&] { return kx_textpage_snap(t, nullptr, &b, 0, nullptr); }, "a and b must not be NULL"},
      {[&] { return kx_textpage_snap(t, &a, nullptr, 0, nullptr); }, "a and b must not be NULL"},
      {[&] { return kx_textpage_select_text(nullptr, a, b, 0) ? 0 : -KX_ERR_ARGUMENT; },
       "text page handle must not be NULL"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.call(), -KX_ERR_ARGUMENT) << c.message;
    EXPECT_EQ(std::string(kx_last_error()), std::string("invalid argument: ") + c.message);
  }
  EXPECT_EQ(hit.quad_count, 0) << "nothing written on failure";
}

TEST(TextPageSelection, TextQuadsAndSnapByMode) {
  OwnedDoc doc = open_bytes(text_pdf({"BT /F1 20 Tf 20 150 Td (Hello world) Tj 0 -22 Td (second line) Tj ET", ""}));
  OwnedTextPage tp = text_page(doc.get(), 0);
  KxRect line0{}, line1{};
  ASSERT_EQ(kx_textpage_line_bbox(tp.get(), 0, 0, &line0), 0);
  ASSERT_EQ(kx_textpage_line_bbox(tp.get(), 0, 1, &line1), 0);
  const float mid0 = (line0.y0 + line0.y1) / 2, mid1 = (line1.y0 + line1.y1) / 2;
  KxChar w{};
  ASSERT_EQ(kx_textpage_char(tp.get(), 0, 0, 7, &w), 0);  // the "o" of world
  const KxPoint in_world{(w.quad.p1.x + w.quad.p2.x) / 2, mid0};

  struct Case {
    KxPoint a, b;
    int mode;
    const char* text;
    int quads;
  };
  const Case cases[] = {
      {{0, mid0}, {300, mid0}, 0, "Hello world", 1},
      {{300, mid1}, {0, mid0}, 0, "Hello world\nsecond line", 2},  // the earlier point starts
      {in_world, in_world, 0, "", 0},                               // an empty range
      {in_world, in_world, 1, "world", 1},
      {in_world, in_world, 7, "", 0},  // unknown modes are characters
      {in_world, {in_world.x, mid1}, 2, "Hello world\nsecond line", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(take_text(kx_textpage_select_text(tp.get(), c.a, c.b, c.mode)), c.text) << c.text << " " << c.mode;
    EXPECT_EQ(kx_textpage_select_quads(tp.get(), c.a, c.b, c.mode, nullptr, 0), c.quads) << c.text;
  }
  // Copies no more than the capacity, returns the total.
  KxQuad one[1] = {};
  EXPECT_EQ(kx_textpage_select_quads(tp.get(), KxPoint{300, mid1}, KxPoint{0, mid0}, 0, one, 1), 2);
  EXPECT_NEAR(one[0].p1.y, line0.y0, 2);

  // Word mode snaps to the word's ends and gives its box.
  KxPoint a = in_world, b = in_world;
  KxRect box{};
  ASSERT_EQ(kx_textpage_snap(tp.get(), &a, &b, 1, &box), 1);
  KxChar first{}, last{};
  ASSERT_EQ(kx_textpage_char(tp.get(), 0, 0, 6, &first), 0);
  ASSERT_EQ(kx_textpage_char(tp.get(), 0, 0, 10, &last), 0);
  EXPECT_NEAR(a.x, (first.quad.p1.x + first.quad.p3.x) / 2, 0.01);
  EXPECT_NEAR(b.x, (last.quad.p2.x + last.quad.p4.x) / 2, 0.01);
  EXPECT_NEAR(box.x0, first.quad.p1.x, 0.01);
  EXPECT_NEAR(box.x1, last.quad.p2.x, 0.01);
  // Nothing selected: the points stay, the box is zeroed.
  a = b = in_world;
  box = KxRect{1, 2, 3, 4};
  EXPECT_EQ(kx_textpage_snap(tp.get(), &a, &b, 0, &box), 0);
  EXPECT_EQ(a.x, in_world.x);
  EXPECT_EQ(box.x0, 0);
  EXPECT_EQ(box.y1, 0);
  OwnedTextPage empty = text_page(doc.get(), 1);
  box = KxRect{1, 2, 3, 4};
  EXPECT_EQ(kx_textpage_snap(empty.get(), &a, &b, 2, &box), 0);
  EXPECT_EQ(box.x1, 0);
  EXPECT_EQ(take_text(kx_textpage_select_text(empty.get(), KxPoint{0, 0}, KxPoint{200, 200}, 0)), "");
}

}  // namespace
