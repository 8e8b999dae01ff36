#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <numeric>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "kx/convert/page_lanes.h"
#include "kx/core/available_cpus.h"
#include "kx/core/pool_cache.h"
#include "kx/testing/time_scale.h"

namespace kx::conversion {
namespace page_lanes_test {
namespace {

constexpr uint64_t kMs = 1'000'000;
// Above every pool size, so each step runs on its lane's own thread.
constexpr size_t kNoPool = 100'000;

std::vector<uint64_t> positions(size_t n) {
  std::vector<uint64_t> out(n);
  std::iota(out.begin(), out.end(), 0);
  return out;
}

std::vector<PagePlan> small_pages(size_t n) {
  PagePlan page;
  page.known = 1;
  page.width = 10;
  page.height = 10;
  return std::vector<PagePlan>(n, page);
}

void set_lanes(const char* text) {
  if (text) {
    setenv("KXPDF_PAGE_LANES", text, 1);
  } else {
    unsetenv("KXPDF_PAGE_LANES");
  }
}

// Restores the lane variable after each test: the program's tests share
// one process.
class PageLanesTest : public ::testing::Test {
 protected:
  void TearDown() override { unsetenv("KXPDF_PAGE_LANES"); }
};

// Steps that record who ran what. A later page holds its lane until
// `expected` pages run at once (or a deadline passes), then a little longer,
// so the most pages ever seen running at once is the lane count exactly.
struct Recorder {
  size_t expected = 1;
  std::mutex mutex;
  std::vector<uint64_t> ran;
  std::set<std::thread::id> threads;
  size_t active = 0;
  size_t most_active = 0;
  uint64_t active_bytes = 0;
  uint64_t most_bytes = 0;
  const std::vector<PagePlan>* plan = nullptr;

  Status step(uint64_t position) {
    const uint64_t bytes = plan ? page_estimate((*plan)[position], false) : 0;
    {
      std::lock_guard lock(mutex);
      ran.push_back(position);
      threads.insert(std::this_thread::get_id());
      most_active = std::max(most_active, ++active);
      active_bytes += bytes;
      most_bytes = std::max(most_bytes, active_bytes);
    }
    if (position > 0) {
      kx::testing::wait_until(
          [&] {
            std::lock_guard lock(mutex);
            return active >= expected;
          },
          std::chrono::seconds(5));
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    std::lock_guard lock(mutex);
    --active;
    active_bytes -= bytes;
    return ok_status();
  }

  PageStep as_step() {
    return [this](uint64_t position) { return step(position); };
  }
};

TEST_F(PageLanesTest, EmptyAndSinglePageLists) {
  Recorder rec;
  const FirstPageTimings timings;
  EXPECT_TRUE(run_page_lanes({}, timings, {}, false, kNoPool, rec.as_step()).ok());
  EXPECT_TRUE(rec.ran.empty());

  set_lanes("64");
  const auto one = positions(1);
  const auto plan = small_pages(1);
  EXPECT_TRUE(run_page_lanes(one, timings, plan, false, kNoPool, rec.as_step()).ok());
  EXPECT_EQ(rec.ran, std::vector<uint64_t>{0});
  EXPECT_EQ(rec.threads, std::set<std::thread::id>{std::this_thread::get_id()});
}

// The first page's step writes the timings run_page_lanes reads.
TEST_F(PageLanesTest, RenderBoundFirstPageKeepsOneLane) {
  set_lanes(nullptr);
  FirstPageTimings timings;
  Recorder rec;
  const auto list = positions(6);
  const auto plan = small_pages(6);
  const PageStep step = [&](uint64_t position) {
    if (position == 0) timings = {30 * kMs, 20 * kMs};
    return rec.step(position);
  };
  ASSERT_TRUE(run_page_lanes(list, timings, plan, false, kNoPool, step).ok());
  EXPECT_EQ(rec.ran, list);  // one lane: in list order, on this thread
  EXPECT_EQ(rec.threads, std::set<std::thread::id>{std::this_thread::get_id()});
  EXPECT_EQ(rec.most_active, 1u);
}

// Lanes used = min(lanes wanted, usable processors, remaining pages), and
// the pages admitted at once stay within lanes x the largest estimate.
TEST_F(PageLanesTest, LanesStayWithinPagesAndProcessors) {
  set_lanes("64");
  struct Case {
    size_t pages;
    size_t cpus;  // 0: the affinity mask as it is
  };
  for (const Case c : {Case{3, 0}, Case{5, 2}, Case{12, 2}, Case{12, 1}}) {
    std::thread([&] {
      if (c.cpus != 0) {
        cpu_set_t mask;
        CPU_ZERO(&mask);
        ASSERT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
        if (static_cast<size_t>(CPU_COUNT(&mask)) < c.cpus) return;
        cpu_set_t fewer;
        CPU_ZERO(&fewer);
        for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < static_cast<int>(c.cpus); ++cpu) {
          if (CPU_ISSET(cpu, &mask)) {
            CPU_SET(cpu, &fewer);
            ++kept;
          }
        }
        ASSERT_EQ(sched_setaffinity(0, sizeof fewer, &fewer), 0);
      }
      const size_t lanes = std::min<size_t>({64, available_cpus(), c.pages - 1});
      // Estimates from 1 to 4 units, so that more lanes than allowed would
      // also show as more bytes at once.
      std::vector<PagePlan> plan = small_pages(c.pages);
      for (size_t i = 0; i < plan.size(); ++i) plan[i].height = static_cast<uint32_t>(1000 * (1 + i % 4));
      uint64_t largest = 0;
      for (size_t i = 1; i < plan.size(); ++i) largest = std::max(largest, page_estimate(plan[i], false));
      Recorder rec;
      rec.expected = lanes;
      rec.plan = &plan;
      const auto list = positions(c.pages);
      ASSERT_TRUE(run_page_lanes(list, FirstPageTimings{}, plan, false, kNoPool, rec.as_step()).ok());
      std::vector<uint64_t> ran = rec.ran;
      std::sort(ran.begin(), ran.end());
      EXPECT_EQ(ran, list) << c.pages;  // each page exactly once
      EXPECT_EQ(rec.most_active, lanes) << c.pages << " pages, " << c.cpus << " cpus";
      EXPECT_LE(rec.most_bytes, largest * lanes) << c.pages;
      EXPECT_LE(rec.threads.size(), lanes + 1) << c.pages;  // the lanes and this thread
    }).join();
  }
}

// Each page's work runs inside the pool of `pool_threads` when that is
// smaller than the pool the call runs in.
TEST_F(PageLanesTest, PagesRunInsideThePoolOfTheirSize) {
  if (current_pool_size() <= 2) GTEST_SKIP() << "needs a default pool above two threads";
  set_lanes("2");
  std::mutex mutex;
  std::set<size_t> sizes;
  std::set<std::string> names;
  const PageStep step = [&](uint64_t) {
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    std::lock_guard lock(mutex);
    sizes.insert(current_pool_size());
    names.insert(name);
    return ok_status();
  };
  const auto list = positions(5);
  const auto plan = small_pages(5);
  ASSERT_TRUE(run_page_lanes(list, FirstPageTimings{}, plan, false, 2, step).ok());
  EXPECT_EQ(sizes, std::set<size_t>{2});
  for (const std::string& name : names) EXPECT_EQ(name.rfind("kx-pool2-", 0), 0u) << name;
}

TEST_F(PageLanesTest, EarliestFailedPageWins) {
  set_lanes("4");
  const auto list = positions(8);
  const auto plan = small_pages(8);
  // The 5th page fails at once, the 3rd only later: the 3rd still wins.
  const PageStep step = [&](uint64_t position) -> Status {
    if (position == 2) {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      return Error::render("third page");
    }
    if (position == 4) return Error::render("fifth page");
    return ok_status();
  };
  const Status result = run_page_lanes(list, FirstPageTimings{}, plan, false, kNoPool, step);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), Error::render("third page"));
}

TEST_F(PageLanesTest, FirstPageFailureStartsNoLane) {
  set_lanes("4");
  const auto list = positions(6);
  const auto plan = small_pages(6);
  std::atomic<int> calls{0};
  const PageStep step = [&](uint64_t) -> Status {
    calls.fetch_add(1);
    return Error::io("disk full");
  };
  const Status result = run_page_lanes(list, FirstPageTimings{}, plan, false, kNoPool, step);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), Error::io("disk full"));
  EXPECT_EQ(calls.load(), 1);
}

// An exception in a step is an internal failure with its text, on the first
// page and on later ones; the lanes stop after it.
TEST_F(PageLanesTest, ExceptionsBecomeInternalFailures) {
  set_lanes("3");
  const auto list = positions(6);
  const auto plan = small_pages(6);
  struct Case {
    uint64_t failing;
    bool standard;
    const char* message;
  };
  for (const Case c : {Case{0, true, "step broke"}, Case{0, false, "unknown panic"}, Case{3, true, "step broke"},
                       Case{3, false, "unknown panic"}}) {
    std::atomic<int> after_first{0};
    const PageStep step = [&](uint64_t position) -> Status {
      if (position != 0) after_first.fetch_add(1);
      if (position == c.failing) {
        if (c.standard) throw std::runtime_error("step broke");
        throw 7;
      }
      return ok_status();
    };
    const Status result = run_page_lanes(list, FirstPageTimings{}, plan, false, kNoPool, step);
    ASSERT_FALSE(result.ok()) << c.failing;
    EXPECT_EQ(result.error(), Error::internal(c.message)) << c.failing;
    if (c.failing == 0) {
      EXPECT_EQ(after_first.load(), 0);
    }
  }
}

}  // namespace
}  // namespace page_lanes_test
}  // namespace kx::conversion
