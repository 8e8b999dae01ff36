// Paths with coordinates near a billion units and paths of a million
// segments, on both roads (the page renderer and a display list): what the
// page shows of them lies where it should, and the work stays with what the
// page shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "../page/page_fixture.h"
#include "kx/render/display_list.h"
#include "kx/render/display_list_render.h"
#include "kx/render/renderer.h"
#include "kx/testing/heap_hooks.h"

namespace kx {
namespace {

// The 200 x 100 page at one pixel a point on both roads.
std::vector<Pixmap> both_roads(const std::string& content) {
  const DocPtr doc = page_test::page_document({{content}});
  std::vector<Pixmap> out;
  Result<Pixmap> page = render_page_once(doc, 0, RenderOptions{});
  EXPECT_TRUE(page.ok()) << page.error().to_string();
  if (page.ok()) out.push_back(std::move(page).value());
  const DisplayListPtr list = DisplayList::build(doc, 0, false, false).value();
  Result<Pixmap> listed = render_display_list(list, Matrix::identity(), std::nullopt, RenderFlags{});
  EXPECT_TRUE(listed.ok()) << listed.error().to_string();
  if (listed.ok()) out.push_back(std::move(listed).value());
  return out;
}

// Whether pixel (x, y) of the page has ink (its red below white).
bool inked(const Pixmap& p, uint32_t x, uint32_t y) { return p.row(y)[x * p.channels] < 128; }

// The page point at the centre of pixel (x, y) (the page's y goes up).
double page_x(uint32_t x) { return x + 0.5; }
double page_y(uint32_t y) { return 100 - (y + 0.5); }

// Every pixel more than `margin` from the boundary has ink exactly where
// `inside` says; the others may be anything.
void expect_region(const std::vector<Pixmap>& renders, const std::function<double(double, double)>& signed_distance,
                   double margin, const char* why) {
  ASSERT_EQ(renders.size(), 2u) << why;
  for (size_t road = 0; road < renders.size(); ++road) {
    const Pixmap& p = renders[road];
    int wrong = 0;
    for (uint32_t y = 0; y < p.height; ++y) {
      for (uint32_t x = 0; x < p.width; ++x) {
        const double d = signed_distance(page_x(x), page_y(y));
        if (std::fabs(d) <= margin) continue;
        wrong += inked(p, x, y) != (d < 0);
      }
    }
    EXPECT_EQ(wrong, 0) << why << (road == 0 ? " (page road)" : " (display list)");
  }
}

// The four quarter arcs of a circle of radius r round (cx, cy), filled.
std::string circle(double cx, double cy, double r) {
  const double k = 0.5522847498 * r;
  char buf[512];
  std::snprintf(buf, sizeof buf,
                "%.1f %.1f m %.1f %.1f %.1f %.1f %.1f %.1f c %.1f %.1f %.1f %.1f %.1f %.1f c "
                "%.1f %.1f %.1f %.1f %.1f %.1f c %.1f %.1f %.1f %.1f %.1f %.1f c h f",
                cx + r, cy, cx + r, cy + k, cx + k, cy + r, cx, cy + r, cx - k, cy + r, cx - r, cy + k, cx - r, cy,
                cx - r, cy - k, cx - k, cy - r, cx, cy - r, cx + k, cy - r, cx + r, cy - k, cx + r, cy);
  return buf;
}

TEST(HugePaths, CoordinatesNearABillionDrawTheirVisiblePartInPlace) {
  const double root2 = std::sqrt(2.0);
  // Below the diagonal y = x: negative inside.
  auto below_diagonal = [&](double x, double y) { return (y - x) / root2; };
  auto near_diagonal = [&](double half) { return [=](double x, double y) { return std::fabs(y - x) / root2 - half; }; };
  const double r = 1e9;
  // A circle whose top crosses the page at y = 50.
  auto in_circle = [&](double x, double y) { return std::hypot(x - 100, y - (50 - r)) - r; };
  struct Case {
    const char* why;
    std::string content;
    std::function<double(double, double)> inside;
  };
  const Case cases[] = {
      {"a triangle of lines", "0 0 1 rg -1000000000 -1000000000 m 1000000000 1000000000 l 1000000000 -1000000000 l h f",
       below_diagonal},
      {"the triangle with curved sides along its lines",
       "0 0 1 rg -1000000000 -1000000000 m -300000000 -300000000 300000000 300000000 1000000000 1000000000 c "
       "1000000000 0 1000000000 0 1000000000 -1000000000 c h f",
       below_diagonal},
      {"a circle a billion points across", "0 0 1 rg " + circle(100, 50 - r, r), in_circle},
      {"a stroked line", "0 0 1 RG 10 w -1000000000 -1000000000 m 1000000000 1000000000 l S", near_diagonal(5)},
      {"a stroked curve",
       "0 0 1 RG 10 w -1000000000 -1000000000 m -300000000 -300000000 300000000 300000000 1000000000 1000000000 c S",
       near_diagonal(5)},
  };
  for (const Case& c : cases) expect_region(both_roads(c.content), c.inside, 1.0, c.why);
}

TEST(HugePaths, ADashPatternAlongABillionPointLineKeepsItsStep) {
  // [30 10] from (-1e9, -1e9): along the diagonal, s = sqrt(2) (x + 1e9)
  // from the start; a dash where s mod 40 < 30.
  const std::string line = "-1000000000 -1000000000 m 1000000000 1000000000 l S";
  for (const Pixmap& p : both_roads("0 0 1 RG 10 w 0 J [30 10] 0 d " + line)) {
    int wrong = 0, checked = 0;
    for (uint32_t x = 0; x < p.width; ++x) {
      // The pixel on the diagonal in this column, and where along the line it is.
      const uint32_t y = 99 - std::min<uint32_t>(x, 99);
      if (x > 99) continue;
      const double s = std::sqrt(2.0) * (page_x(x) + 1e9);
      const double m = std::fmod(s, 40.0);
      if (std::fabs(m - 30) < 2 || m < 2 || m > 38) continue;  // near a dash's end
      ++checked;
      wrong += inked(p, x, y) != (m < 30);
    }
    EXPECT_GT(checked, 60);
    EXPECT_EQ(wrong, 0);
  }
}

// `count` line operators zigzagging between x = -1e6 and x = 1e6 from
// y = 20 to y = 80: every line crosses the page, which shows a sliver of each.
std::string far_zigzag(int count) {
  std::string s = "-1000000 20 m\n";
  for (int i = 1; i <= count; ++i) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d %.4f l\n", i % 2 ? 1000000 : -1000000, 20 + 60.0 * i / count);
    s += buf;
  }
  return s;
}

TEST(HugePaths, AMillionLinesCrossingThePageHoldWhatThePageShows) {
  // Filled, the zigzag covers about half of every pixel between its rows;
  // stroked, all of it.
  const std::string zigzag = far_zigzag(1'000'000);
  struct Case {
    const char* why;
    std::string content;
    int low, high;  // ink of the page's middle pixel
    int64_t heap;   // at most, in MiB
  };
  // Filled, a million whole edges alone would be 16 MiB beside the parsed
  // path's 28; stroked, each line keeps its part on the page as a piece
  // with its outline (about 100 bytes a line).
  const Case cases[] = {
      {"filled", "0 0 1 rg " + zigzag + "f", 96, 160, 96},
      {"stroked", "0 0 1 RG 0.5 w " + zigzag + "S", 250, 255, 224},
      {"stroked with a dash", "0 0 1 RG 0.5 w [1000 1000] 0 d " + zigzag + "S", 120, 255, 224},
  };
  for (const Case& c : cases) {
    const DocPtr doc = page_test::page_document({{c.content}});
    const Renderer renderer(doc);
    const DisplayListPtr list = DisplayList::build(doc, 0, false, false).value();
    const int64_t start = testing::heap_live_bytes();
    testing::reset_heap_peak();
    const Result<Pixmap> page = renderer.render_page(0, RenderOptions{});
    const Result<Pixmap> listed = render_display_list(list, Matrix::identity(), std::nullopt, RenderFlags{});
    const int64_t peak = testing::heap_peak_bytes() - start;
    ASSERT_TRUE(page.ok()) << c.why << ": " << page.error().to_string();
    ASSERT_TRUE(listed.ok()) << c.why << ": " << listed.error().to_string();
    for (const Pixmap* p : {&page.value(), &listed.value()}) {
      const int ink = 255 - p->row(50)[100 * p->channels];
      EXPECT_GE(ink, c.low) << c.why;
      EXPECT_LE(ink, c.high) << c.why;
    }
    EXPECT_LT(peak, c.heap << 20) << c.why;
  }
}

}  // namespace
}  // namespace kx
