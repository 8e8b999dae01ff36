#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kx/convert/page_lanes.h"
#include "kx/testing/scoped_env.h"

namespace kx::conversion {
namespace lane_count_test {
namespace {

constexpr uint64_t kMs = 1'000'000;
constexpr uint64_t kMiB = uint64_t{1} << 20;

using kx::testing::ScopedEnv;

// An encode-bound first page of 1 MiB in a 30 MiB process: three lanes.
FirstPageProbe three_lane_probe() {
  FirstPageProbe probe;
  probe.timings = {10 * kMs, 40 * kMs};
  probe.estimate = kMiB;
  probe.peak = 30 * kMiB;
  return probe;
}

TEST(PageLaneCountTest, LaneTextParses) {
  struct Case {
    std::string_view text;
    std::optional<size_t> lanes;
  };
  const Case cases[] = {
      {"4", 4},           {" 4 ", 4},           {"+4", 4},           {"\t64\n", 64},      {"1", 1},
      {"0004", 4},        {"0", std::nullopt},  {"65", std::nullopt}, {"-1", std::nullopt},
      {"+", std::nullopt}, {"x", std::nullopt}, {"", std::nullopt},  {"   ", std::nullopt},
      {"4x", std::nullopt}, {"+ 4", std::nullopt}, {"4 4", std::nullopt}, {"99999999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_page_lanes(c.text), c.lanes) << "'" << c.text << "'";
}

// The variable is read on every call; anything invalid falls back to the
// default rule (three lanes for this probe), never to 1 or 0.
TEST(PageLaneCountTest, VariableOverridesTheDefaultWhenValid) {
  ASSERT_EQ(default_page_lanes(three_lane_probe()), 3u);
  struct Case {
    const char* text;
    size_t lanes;
  };
  const Case cases[] = {
      {nullptr, 3}, {"4", 4}, {" 4 ", 4}, {"+4", 4}, {"64", 64}, {"1", 1},
      {"0", 3},     {"65", 3}, {"-1", 3}, {"+", 3},  {"x", 3},   {"", 3},
  };
  for (const Case& c : cases) {
    const ScopedEnv env("KXPDF_PAGE_LANES", c.text);
    EXPECT_EQ(page_lanes_wanted(three_lane_probe()), c.lanes) << (c.text ? c.text : "(unset)");
  }
}

TEST(PageLaneCountTest, DefaultRule) {
  struct Case {
    const char* what;
    uint64_t render_ms, encode_ms, estimate, growth, peak;
    size_t lanes;
  };
  const Case cases[] = {
      {"render 30 ms, encode 20 ms", 30, 20, kMiB, 0, 1000 * kMiB, 1},
      {"encode-bound, memory for two more", 10, 40, kMiB, 0, 30 * kMiB, 3},
      {"never more than three", 1, 400, 1, 0, 1000 * kMiB, 3},
      {"memory for one more", 10, 40, kMiB, 0, 3 * kMiB, 2},
      {"no memory reading", 10, 40, kMiB, 0, 0, 1},
      {"encode exactly twice render", 20, 40, kMiB, 0, 1000 * kMiB, 1},
      {"estimate 8 MiB", 10, 40, 8 * kMiB, 0, 1000 * kMiB, 3},
      {"estimate above 8 MiB", 10, 40, 8 * kMiB + 1, 0, 1000 * kMiB, 1},
      {"growth above the estimate is the need", 10, 40, kMiB, 10 * kMiB, 30 * kMiB, 2},
  };
  for (const Case& c : cases) {
    FirstPageProbe probe;
    probe.timings = {c.render_ms * kMs, c.encode_ms * kMs};
    probe.estimate = c.estimate;
    probe.growth = c.growth;
    probe.peak = c.peak;
    EXPECT_EQ(default_page_lanes(probe), c.lanes) << c.what;
  }

  // The first page must take more than 40 ms in all.
  FirstPageProbe probe = three_lane_probe();
  probe.timings = {13'333'333, 26'666'667};  // 40,000,000 ns
  EXPECT_EQ(default_page_lanes(probe), 1u);
  probe.timings = {13'333'333, 26'666'668};
  EXPECT_EQ(default_page_lanes(probe), 3u);
  // Saturating sums and products: no wrap makes a huge page look fast.
  probe.timings = {UINT64_MAX, UINT64_MAX};
  EXPECT_EQ(default_page_lanes(probe), 1u);
}

TEST(PageLaneCountTest, PageEstimate) {
  PagePlan page;
  page.known = 1;
  page.width = 100;
  page.height = 50;
  EXPECT_EQ(page_estimate(page, false), 30'000u);
  EXPECT_EQ(page_estimate(page, true), 40'000u);
  page.width = page.height = UINT32_MAX;
  EXPECT_EQ(page_estimate(page, true), UINT64_MAX);
  for (uint32_t known : {0u, 2u}) {
    page.known = known;
    EXPECT_EQ(page_estimate(page, false), 0u) << known;
  }
}

TEST(PageLaneCountTest, PngEncodeThreads) {
  struct Case {
    const char* text;
    size_t threads;
  };
  const Case cases[] = {
      {nullptr, 12}, {"1", 1}, {"300", 12}, {" 256 ", 256}, {"257", 12}, {"+8", 8}, {"0", 12}, {"x", 12}, {"", 12},
  };
  for (const Case& c : cases) {
    const ScopedEnv env("KXPDF_PNG_THREADS", c.text);
    EXPECT_EQ(png_encode_threads(), c.threads) << (c.text ? c.text : "(unset)");
  }
}

// The peak is reset before the first page, so its growth is measured from
// there: 32 MiB touched show up in the peak above the working set.
TEST(PageLaneCountTest, MemoryCounters) {
  if (!reset_peak_working_set()) GTEST_SKIP() << "/proc/self/clear_refs is not writable";
  const uint64_t before = working_set_bytes();
  ASSERT_GT(before, 0u);
  {
    std::vector<uint8_t> touched(32 * kMiB, 1);
    ASSERT_EQ(touched[touched.size() / 2], 1);
  }
  const uint64_t peak = peak_working_set_bytes();
  EXPECT_GE(peak, before + 24 * kMiB);
}

}  // namespace
}  // namespace lane_count_test
}  // namespace kx::conversion
