// Pages of clips nested very deep in one graphics state, rendered on the
// direct road and the display list's: the heap they take stays that of a
// few masks whatever the depth, and the pixels are those of the clips.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "../page/page_fixture.h"
#include "kx/render/display_list.h"
#include "kx/render/display_list_render.h"
#include "kx/render/renderer.h"
#include "kx/testing/heap_hooks.h"

namespace kx {
namespace {

// The page is 200 x 200 points, drawn at 2 pixels a point.
constexpr float kScale = 2;
const std::string kFill = "1 0 0 rg 0 0 200 200 re f\n";

std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  return buf;
}

std::string rect_clip(double x0, double y0, double x1, double y1) {
  return num(x0) + " " + num(y0) + " " + num(x1 - x0) + " " + num(y1 - y0) + " re W n\n";
}

// A diamond about the page's centre, `r` points from it to each corner,
// turned by `a` radians.
std::string diamond_clip(double r, double a) {
  std::string s;
  for (int k = 0; k < 4; ++k) {
    const double t = a + k * M_PI / 2;
    s += num(100 + r * std::cos(t)) + " " + num(100 + r * std::sin(t)) + (k == 0 ? " m " : " l ");
  }
  return s + "h W n\n";
}

// A circle of four Bezier curves about the page's centre.
std::string circle_clip(double r) {
  const double c = r * 0.5523;
  auto pt = [](double x, double y) { return num(100 + x) + " " + num(100 + y) + " "; };
  return pt(r, 0) + "m " + pt(r, c) + pt(c, r) + pt(0, r) + "c " + pt(-c, r) + pt(-r, c) + pt(-r, 0) + "c " +
         pt(-r, -c) + pt(-c, -r) + pt(0, -r) + "c " + pt(c, -r) + pt(r, -c) + pt(r, 0) + "c h W n\n";
}

struct Drawn {
  Result<Pixmap> direct = Error::internal("not drawn");
  Result<Pixmap> listed = Error::internal("not drawn");
  int64_t direct_peak = 0;
  int64_t listed_peak = 0;
};

// The page drawn on both roads, each road's heap peak measured alone.
Drawn draw_both(const std::string& content) {
  const DocPtr doc = page_test::page_document({{content, "0 0 200 200"}});
  Drawn d;
  RenderOptions options;
  options.scale = kScale;
  testing::reset_heap_peak();
  int64_t before = testing::heap_live_bytes();
  d.direct = render_page_once(doc, 0, options);
  d.direct_peak = testing::heap_peak_bytes() - before;

  testing::reset_heap_peak();
  before = testing::heap_live_bytes();
  {
    const DisplayListPtr list = DisplayList::build(doc, 0, false, false).value();
    d.listed = render_display_list(list, Matrix::scale(kScale, kScale), std::nullopt, RenderFlags{});
  }
  d.listed_peak = testing::heap_peak_bytes() - before;
  return d;
}

// Green byte of a device pixel of an RGB page: 0 where the red fill covers
// it fully, 255 where nothing covers it.
int green(const Pixmap& p, int x, int y) { return p.row(static_cast<uint32_t>(y))[static_cast<size_t>(x) * 3 + 1]; }

// 100,000 rectangles nested in one state take the heap of their items and
// a mask or two, never one mask each (a band of 400 x 128 pixels, 51 KB,
// times 100,000: 5 GB, past the clip-mask limit); and clipping to the same rectangle again or to a
// smaller one gives exactly the pixels of the innermost rectangle alone:
// the fractional edges are not multiplied into each other.
TEST(NestedClips, RectanglesNestedInOneStateTakeAFewMasksAndGiveTheInnermost) {
  constexpr int kClips = 100000;
  struct Case {
    const char* why;
    std::string content;
    std::string innermost;  // the same page clipped once
  };
  std::string same;
  std::string shrinking;
  for (int i = 0; i < kClips; ++i) {
    same += rect_clip(10.3, 10.3, 189.6, 189.6);
    const double d = 60.0 * i / kClips;
    shrinking += rect_clip(10.3 + d, 10.3 + d, 189.6 - d, 189.6 - d);
  }
  const double last = 60.0 * (kClips - 1) / kClips;
  const Case cases[] = {
      {"the same rectangle again and again", same + kFill, rect_clip(10.3, 10.3, 189.6, 189.6) + kFill},
      {"a smaller rectangle each time", shrinking + kFill,
       rect_clip(10.3 + last, 10.3 + last, 189.6 - last, 189.6 - last) + kFill},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const Drawn d = draw_both(c.content);
    const Drawn once = draw_both(c.innermost);
    ASSERT_TRUE(d.direct.ok()) << d.direct.error().to_string();
    ASSERT_TRUE(d.listed.ok()) << d.listed.error().to_string();
    ASSERT_TRUE(once.direct.ok());
    EXPECT_EQ(d.direct->data, once.direct->data) << "the pixels of the innermost rectangle";
    EXPECT_EQ(d.listed->data, d.direct->data);
    // 100,000 items of 64 bytes in a vector that doubles, with what the
    // recording and the band lists keep of each: about 330 bytes a clip.
    EXPECT_LT(d.direct_peak, int64_t{48} << 20) << "peak heap " << d.direct_peak;
    EXPECT_LT(d.listed_peak, int64_t{48} << 20) << "peak heap " << d.listed_peak;
  }
}

// Paths nested in one state, each a little different from the one before
// (so no mask equals its parent's), hold one or two masks at a time, on
// both roads; inside the innermost the fill shows, outside it does not.
TEST(NestedClips, PathsNestedInOneStateHoldAFewMasks) {
  constexpr int kClips = 3000;
  struct Case {
    const char* why;
    std::string content;
    int inside;   // a device x on the middle row inside the innermost clip
    int outside;  // one inside the outermost, outside the innermost
  };
  std::string diamonds;
  std::string circles;
  for (int i = 0; i < kClips; ++i) {
    diamonds += diamond_clip(90 - 40.0 * i / kClips, 0.3 * i / kClips);
    circles += circle_clip(90 - 40.0 * i / kClips);
  }
  const Case cases[] = {
      {"diamonds turning and shrinking", diamonds + kFill, 200 + 70, 200 + 90},
      {"circles shrinking", circles + kFill, 200 + 95, 200 + 110},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const Drawn d = draw_both(c.content);
    for (const Result<Pixmap>* p : {&d.direct, &d.listed}) {
      ASSERT_TRUE(p->ok()) << p->error().to_string();
      EXPECT_EQ(green(**p, c.inside, 200), 0) << "inside the innermost clip";
      EXPECT_EQ(green(**p, c.outside, 200), 255) << "outside it";
      EXPECT_EQ(green(**p, 200, 200), 0) << "at the centre";
    }
    EXPECT_EQ(d.listed->data, d.direct->data);
    // The items and their edges; a mask of a band (16 to 51 KB) for each
    // of the 3,000 clips would be 48 to 150 MB.
    EXPECT_LT(d.direct_peak, int64_t{16} << 20) << "peak heap " << d.direct_peak;
    EXPECT_LT(d.listed_peak, int64_t{16} << 20) << "peak heap " << d.listed_peak;
  }
}

// A rectangle holding the current clip region, clipped again and again
// inside a diamond, leaves the diamond's mask as the only one.
TEST(NestedClips, RectanglesHoldingAPathClipShareItsMask) {
  std::string content = diamond_clip(30, 0.1);
  for (int i = 0; i < 100000; ++i) content += "0 0 200 200 re W n\n";
  const Drawn d = draw_both(content + kFill);
  const Drawn once = draw_both(diamond_clip(30, 0.1) + kFill);
  ASSERT_TRUE(d.direct.ok()) << d.direct.error().to_string();
  ASSERT_TRUE(d.listed.ok()) << d.listed.error().to_string();
  EXPECT_EQ(d.direct->data, once.direct->data);
  EXPECT_EQ(d.listed->data, d.direct->data);
  EXPECT_LT(d.direct_peak, int64_t{48} << 20) << "peak heap " << d.direct_peak;
  EXPECT_LT(d.listed_peak, int64_t{48} << 20) << "peak heap " << d.listed_peak;
}

}  // namespace
}  // namespace kx
