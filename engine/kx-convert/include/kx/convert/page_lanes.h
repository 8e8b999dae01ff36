// Page lanes of a PNG conversion. Rendering already draws bands in
// parallel and the PNG encoder compresses row pieces in parallel, so pages
// are not simply handed to the worker pool: the first page is converted
// alone and measured, and only when encoding clearly dominates and memory
// allows (or KXPDF_PAGE_LANES asks) do a few lanes convert the remaining
// pages side by side, each page inside a worker pool of a fixed size and
// under a memory budget that keeps concurrent pages bounded.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "kx/error.h"
#include "kx/result.h"

namespace kx::conversion {

// One listed page of a PNG conversion, in page-list order.
struct PagePlan {
  uint32_t known = 0;  // 1 when the geometry could be computed; otherwise the page step skips it
  std::array<float, 6> matrix{};  // page to pixels
  uint32_t width = 0;
  uint32_t height = 0;
};

// Bytes a page holds while it is converted: (3 + alpha) x width x height x
// 2, saturating; 0 for a page whose geometry is not known.
uint64_t page_estimate(const PagePlan& page, bool alpha);

// Render and encode times of the first listed page, written by its page
// step (before any lane starts), saturating.
struct FirstPageTimings {
  uint64_t render_ns = 0;
  uint64_t encode_ns = 0;
};

// The process's working-set size (VmRSS) in bytes, 0 when unreadable.
uint64_t working_set_bytes();
// Starts a new peak from the current working set (writes "5" to
// /proc/self/clear_refs); false when the kernel refuses.
bool reset_peak_working_set();
// The process's peak working-set size (VmHWM) in bytes, 0 when unreadable.
uint64_t peak_working_set_bytes();

// A lane count from the text of KXPDF_PAGE_LANES: decimal digits after
// white space is trimmed and one optional '+', 1 to 64; none otherwise.
std::optional<size_t> parse_page_lanes(std::string_view text);

// What the first page showed, for the default lane count.
struct FirstPageProbe {
  FirstPageTimings timings;
  uint64_t estimate = 0;  // page_estimate of the first position
  uint64_t growth = 0;    // peak working set after it minus the working set before, or 0
  uint64_t peak = 0;      // peak working set after it, 0 when unreadable
};

// 1 lane, or up to 3 when encoding took more than twice as long as
// rendering, the page took at least 40 ms, its estimate is at most 8 MiB
// and a third of the peak working set covers the extra pages.
size_t default_page_lanes(const FirstPageProbe& probe);

// KXPDF_PAGE_LANES (read on every call) when valid, else the default rule.
size_t page_lanes_wanted(const FirstPageProbe& probe);

// Converts the page at one plan position; a failure stops the lanes.
using PageStep = std::function<Status(uint64_t position)>;

// State shared by the lanes of one run_page_lanes call.
struct LaneState {
  std::span<const uint64_t> positions;
  std::span<const PagePlan> plan;
  bool alpha = false;
  size_t pool_threads = 1;
  const PageStep* step = nullptr;
  uint64_t probe_growth = 0;

  std::atomic<bool> stop{false};
  std::atomic<uint64_t> next{0};  // counted from the second position

  std::mutex budget_mutex;
  std::condition_variable budget_freed;
  uint64_t in_use = 0;  // guarded by budget_mutex
  uint64_t limit = 0;   // guarded by budget_mutex

  std::mutex errors_mutex;
  std::vector<std::pair<uint64_t, Error>> errors;  // guarded by errors_mutex
};

// One lane: takes the next position until none is left or `stop` is set,
// admits its page under the budget and runs the step in a pool of
// `pool_threads` threads.
void lane_worker(LaneState& state);

// Converts the pages at `positions` (plan positions in page-list order):
// the first alone on this thread, then the rest on 1 to 64 lanes. Returns
// the first page's failure, else the failure of the earliest failed page
// among the rest. An exception in a step is an internal failure carrying
// its text ("unknown panic" when it has none).
Status run_page_lanes(std::span<const uint64_t> positions, const FirstPageTimings& timings,
                      std::span<const PagePlan> plan, bool alpha, size_t pool_threads, const PageStep& step);

// PNG encoding threads for a large page: KXPDF_PNG_THREADS (read on every
// call, parsed as KXPDF_PAGE_LANES) when 1 to 256, else 12. The single-page
// PNG export keeps its own default of 8.
inline constexpr size_t kConversionPngThreads = 12;
inline constexpr size_t kMostPngThreads = 256;
size_t png_encode_threads();

}  // namespace kx::conversion
