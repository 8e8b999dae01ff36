/*
 * Runs a page step for every listed position until one fails, first one page alone and then the
 * rest on parallel lanes. The first page's timings and memory growth decide the number of lanes
 * and the memory limit. Lanes claim positions from a shared counter, reserve memory under a mutex,
 * run the step in a pool and release the memory again. A failure stops further claims, and after
 * all lanes have ended the failure earliest in the list is returned.
 */
#include "kx/convert/page_lanes.h"

#include <algorithm>
#include <exception>
#include <string>
#include <thread>

#include "kx/core/available_cpus.h"
#include "kx/core/pool_cache.h"
#include "lane_numbers_p.h"

namespace kx::conversion {
namespace {

uint64_t position_estimate(const LaneState& state, uint64_t position) {
  return position < state.plan.size() ? page_estimate(state.plan[position], state.alpha) : 0;
}

// The step of one position inside a pool of `pool_threads`; an exception
// becomes an internal failure, so one page cannot end the conversion
// unreported.
Status run_step(const PageStep& step, uint64_t position, size_t pool_threads) {
  try {
    return run_in_pool(pool_threads, [&]() -> Status { return step(position); });
  } catch (const std::exception& e) {
    return Error::internal(e.what());
  } catch (...) {
    return Error::internal("unknown panic");
  }
}

// A lane's body: what escapes lane_worker (outside any step) ends the
// conversion as an internal failure.
void run_lane(LaneState& state, std::atomic<bool>& panicked) {
  try {
    lane_worker(state);
  } catch (...) {
    state.stop.store(true, std::memory_order_relaxed);
    panicked.store(true);
  }
}

}  // namespace

uint64_t page_estimate(const PagePlan& page, bool alpha) {
  // An unknown page counts as nothing here; the lanes still reserve at least 1 byte for it.
  if (page.known != 1) return 0;
  const uint64_t channels = alpha ? 4 : 3;
  // Twice the pixel bytes: 1000 x 800 without alpha gives 3 * 1000 * 800 * 2 = 4,800,000. Huge
  // sizes saturate instead of wrapping to a small need.
  return saturating_mul(saturating_mul(saturating_mul(channels, page.width), page.height), 2);
}

void lane_worker(LaneState& state) {
  if (state.positions.empty()) return;
  // Position 0 was already run by run_page_lanes, so k counts from the second entry. The empty
  // check above keeps this subtraction from wrapping.
  const uint64_t rest = state.positions.size() - 1;
  for (;;) {
    if (state.stop.load(std::memory_order_relaxed)) return;
    // Hands each index to one lane, in rising order. A claimed page is run even if another lane
    // fails meanwhile, so all pages before a failing one get their result, and the earliest
    // failure does not depend on thread timing.
    const uint64_t k = state.next.fetch_add(1);
    if (k >= rest) return;
    const uint64_t position = state.positions[k + 1];
    const uint64_t need = std::max({position_estimate(state, position), state.probe_growth, uint64_t{1}});
    {
      // A page is admitted alone whatever its need, so none waits forever.
      std::unique_lock lock(state.budget_mutex);
      state.budget_freed.wait(
          lock, [&] { return state.in_use == 0 || saturating_add(state.in_use, need) <= state.limit; });
      state.in_use = saturating_add(state.in_use, need);
    }
    Status done = run_step(*state.step, position, state.pool_threads);
    {
      std::lock_guard lock(state.budget_mutex);
      // The sum may have saturated below the true total, so the subtraction is capped to keep it
      // from wrapping.
      state.in_use -= std::min(need, state.in_use);
    }
    // Wakes all waiting lanes, because their needs differ and the freed memory may suit one but
    // not another.
    state.budget_freed.notify_all();
    if (!done.ok()) {
      state.stop.store(true, std::memory_order_relaxed);
      std::lock_guard lock(state.errors_mutex);
      state.errors.emplace_back(k, std::move(done).error());
    }
  }
}

Status run_page_lanes(std::span<const uint64_t> positions, const FirstPageTimings& timings,
                      std::span<const PagePlan> plan, bool alpha, size_t pool_threads, const PageStep& step) {
  if (positions.empty()) return ok_status();

  LaneState state;
  state.positions = positions;
  state.plan = plan;
  state.alpha = alpha;
  state.pool_threads = pool_threads;
  state.step = &step;

  // The first page alone, between two memory readings: its real growth and
  // timings size the lanes.
  // Where the peak cannot be reset it is the process's lifetime peak, which
  // can only make the lanes fewer.
  (void)reset_peak_working_set();
  const uint64_t before = working_set_bytes();
  KX_TRY(run_step(step, positions[0], pool_threads));
  const uint64_t peak = peak_working_set_bytes();
  // Zero when memory could not be read or the peak did not rise. A rise from 100 MB to a peak of
  // 130 MB gives 30 MB, which then serves as the least need of each later page.
  state.probe_growth = before != 0 && peak > before ? peak - before : 0;
  if (positions.size() == 1) return ok_status();

  FirstPageProbe probe;
  probe.timings = timings;
  probe.estimate = position_estimate(state, positions[0]);
  probe.growth = state.probe_growth;
  probe.peak = peak;
  const uint64_t cpus = std::max<uint64_t>(available_cpus(), 1);
  // No more lanes than processors or remaining pages. Each of the three is at least 1 here, so at
  // least one lane runs.
  const uint64_t lanes = std::min({uint64_t{page_lanes_wanted(probe)}, cpus, uint64_t{positions.size() - 1}});

  uint64_t page_cost = 1;
  for (size_t i = 1; i < positions.size(); ++i) {
    page_cost = std::max({page_cost, position_estimate(state, positions[i]), state.probe_growth});
  }
  // Room for one page of the highest cost in each lane: 5 MB and 3 lanes give 15 MB.
  state.limit = saturating_mul(page_cost, lanes);

  std::atomic<bool> panicked{false};
  std::optional<Error> spawn_failure;
  if (lanes == 1) {
    run_lane(state, panicked);
  } else {
    std::vector<std::thread> threads;
    threads.reserve(lanes);
    for (uint64_t i = 0; i < lanes; ++i) {
      try {
        threads.emplace_back([&] { run_lane(state, panicked); });
      } catch (const std::exception& e) {
        state.stop.store(true, std::memory_order_relaxed);
        // Lanes already started are told to stop and are still joined below, since destroying a
        // joinable std::thread ends the process.
        spawn_failure = Error::internal(std::string("failed to spawn thread: ") + e.what());
        break;
      }
    }
    for (std::thread& thread : threads) thread.join();
  }
  // All lanes have ended by now, so the errors can be read without the mutex. A thread or lane
  // failure takes precedence over a page's own error.
  if (spawn_failure) return *std::move(spawn_failure);
  if (panicked.load()) return Error::internal("a scoped thread panicked");

  if (state.errors.empty()) return ok_status();
  std::stable_sort(state.errors.begin(), state.errors.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return std::move(state.errors.front().second);
}

}  // namespace kx::conversion
