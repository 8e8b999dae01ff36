/*
 * Decides how many pages are converted at once and how many threads encode a PNG, taking a valid
 * environment setting first and a default otherwise. The page default rests on the first page's
 * timings and memory.
 */
#include <algorithm>
#include <cstdlib>

#include "kx/convert/page_lanes.h"
#include "lane_numbers_p.h"

namespace kx::conversion {
namespace {

constexpr size_t kMostPageLanes = 64;
// One nanosecond over 40 ms, so that the >= test below means longer than 40 ms.
constexpr uint64_t kSlowFirstPageNs = 40'000'001;
constexpr uint64_t kLargestLanedPage = uint64_t{8} << 20;
// Lanes beside the first when memory allows.
constexpr uint64_t kMostExtraLanes = 2;

}  // namespace

std::optional<size_t> parse_page_lanes(std::string_view text) { return parse_env_count(text, kMostPageLanes); }

size_t default_page_lanes(const FirstPageProbe& probe) {
  const FirstPageTimings& t = probe.timings;
  const bool encode_bound = t.encode_ns > saturating_mul(t.render_ns, 2);
  const bool slow = saturating_add(t.render_ns, t.encode_ns) >= kSlowFirstPageNs;
  // Extra lanes are given only when encoding took more than twice as long as rendering, the page
  // was slow and its estimate is at most 8 MiB.
  if (!encode_bound || !slow || probe.estimate > kLargestLanedPage) return 1;
  // The floor of 1 keeps the division below from dividing by zero. With a peak of 120 MiB and a
  // need of 30 MiB, the allowance of 40 MiB fits one extra lane, so 2 in all.
  const uint64_t need = std::max({probe.estimate, probe.growth, uint64_t{1}});
  const uint64_t allowance = probe.peak / 3;
  return static_cast<size_t>(1 + std::min(allowance / need, kMostExtraLanes));
}

size_t page_lanes_wanted(const FirstPageProbe& probe) {
  if (const char* text = std::getenv("KXPDF_PAGE_LANES")) {
    if (auto lanes = parse_page_lanes(text)) return *lanes;
  }
  return default_page_lanes(probe);
}

size_t png_encode_threads() {
  if (const char* text = std::getenv("KXPDF_PNG_THREADS")) {
    if (auto threads = parse_env_count(text, kMostPngThreads)) return *threads;
  }
  return kConversionPngThreads;
}

}  // namespace kx::conversion
