// Colours converted through calculator tint transforms: an image or a
// shading in a DeviceN space runs them within the render's calculator
// budget and ends at the caller's stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kx/render/abort_error.h"
#include "kx/render/render_caches.h"
#include "kx/render/renderer.h"
#include "kx/testing/object_document.h"
#include "work_checks.h"

namespace kx {
namespace {

// The tint transform, object 6: two inks to a gray of 0.5 through the
// rolling calculator, the second ink dropped.
std::string rolling_tint(int rolls) {
  return page_test::rolling_calculator(rolls, " pop", "/Domain [0 1 0 1] /Range [0 1]");
}

const std::string kInks = "[/DeviceN [/A /B] /DeviceGray 6 0 R]";

// A 64 x 64 image of 4,096 different colours in the two inks, filling the page.
DocPtr image_page(int rolls, const Limits& limits = Limits{}) {
  std::string samples;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) samples += {static_cast<char>(x * 4), static_cast<char>(y * 4)};
  }
  return page_test::work_page("q 200 0 0 100 0 0 cm /Im Do Q", "<< /XObject << /Im 5 0 R >> >>",
                   testing::hex_stream_object(5, samples, "/Type /XObject /Subtype /Image /Width 64 /Height 64 "
                                                          "/BitsPerComponent 8 /ColorSpace " + kInks) +
                       rolling_tint(rolls),
                   limits);
}

// An axial shading across the page from no ink to both inks full.
DocPtr shading_page(int rolls, const Limits& limits = Limits{}) {
  return page_test::work_page("/S sh", "<< /Shading << /S 5 0 R >> >>",
                   "{{object 5 0}} << /ShadingType 2 /ColorSpace " + kInks +
                       " /Coords [0 0 200 0] /Function << /FunctionType 2 /Domain [0 1] /C0 [0 0] /C1 [1 1] /N 1 >> "
                       ">> endobj\n" + rolling_tint(rolls),
                   limits);
}

using page_test::all_white;
using page_test::warned;

TEST(TintWork, TintTransformsRunWithinTheRenderBudget) {
  // 4,096 colours of the image or 1,024 of the shading's table, each 4,236
  // operations: 17 or 4.3 million, past a budget of one million.
  struct Case {
    const char* why;
    DocPtr (*page)(int, const Limits&);
    uint64_t budget;
    const char* warning;
  };
  const Case cases[] = {
      {"image", image_page, 1'000'000,
       "page 1: image colour conversion: calculator budget exhausted; the image is not drawn"},
      {"shading", shading_page, 1'000'000, "page 1: shading function budget exhausted; the shading is not drawn"},
      {"image within the default budget", image_page, Limits::defaults().calculator_budget, nullptr},
      {"shading within the default budget", shading_page, Limits::defaults().calculator_budget, nullptr},
  };
  for (const Case& c : cases) {
    Limits limits;
    limits.calculator_budget = c.budget;
    const DocPtr doc = c.page(40, limits);
    ASSERT_TRUE(doc);
    const Renderer renderer(doc);
    const Result<Pixmap> pm = renderer.render_page(0, RenderOptions{});
    ASSERT_TRUE(pm) << c.why << ": " << pm.error().to_string();
    const bool drawn = c.warning == nullptr;
    EXPECT_EQ(all_white(*pm), !drawn) << c.why;
    if (drawn) {
      EXPECT_NEAR(pm->row(50)[3 * 100], 128, 2) << c.why << ": a gray of 0.5";
    } else {
      EXPECT_TRUE(warned(renderer.caches()->warnings(), c.warning)) << c.why;
    }
  }
}

TEST(TintWork, AStopEndsTheConversion) {
  // Without the stop, each colour would run 196,000 values through roll:
  // 800 million operations for the image, past the default budget.
  for (DocPtr (*page)(int, const Limits&) : {image_page, shading_page}) {
    for (int polls_before_stop : {0, 3}) {
      RenderOptions o;
      int polls = 0;
      o.monitor = monitor_from([&] { return polls++ >= polls_before_stop; });
      const Result<Pixmap> pm = render_page_once(page(2000, Limits{}), 0, o);
      ASSERT_FALSE(pm) << polls_before_stop;
      EXPECT_EQ(pm.error().message(), abort_error().message());
      EXPECT_LE(polls, polls_before_stop + 4) << "asked on after it said stop";
    }
  }
}

}  // namespace
}  // namespace kx
