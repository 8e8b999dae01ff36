#include "kx/core/worker_pool.h"
#include "kx/core/pool_cache.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "kx/testing/time_scale.h"

namespace kx {
namespace {

constexpr size_t kPoolThreads = 4;

// Every test of this program sees a pool of four threads, whichever test
// builds it first.
class FourThreads : public ::testing::Environment {
 public:
  void SetUp() override { set_worker_threads(kPoolThreads); }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new FourThreads);

TEST(WorkerPoolTest, ThreadCountText) {
  struct Case {
    std::string_view text;
    std::optional<size_t> count;
  };
  const Case cases[] = {
      {"8", 8},   {"+8", 8},          {"0012", 12},           {"0", std::nullopt},
      {"-4", std::nullopt},           {"8x", std::nullopt},   {"", std::nullopt},
      {"+", std::nullopt},            {" 8", std::nullopt},   {"99999999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_thread_count(c.text), c.count) << "'" << c.text << "'";
}

TEST(WorkerPoolTest, SizedOnceByTheFirstBatch) {
  EXPECT_EQ(worker_thread_count(), kPoolThreads);
  ASSERT_TRUE(parallel_for(2, [](size_t) {}));
  EXPECT_TRUE(worker_pool_started());
  set_worker_threads(1);  // too late: ignored
  EXPECT_EQ(worker_thread_count(), kPoolThreads);
  EXPECT_FALSE(on_worker_thread());
}

// A pool asked for before any work is there at once, with the size given
// (in a child that runs this test alone: this program's pool is built by an
// earlier test).
TEST(WorkerPoolTest, StartBuildsThePoolBeforeAnyBatch) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        set_worker_threads(3);
        const bool before = worker_pool_started();
        start_worker_pool();
        std::exit(!before && worker_pool_started() && worker_thread_count() == 3 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Pool threads of this process (of any pool).
size_t pool_threads_running() {
  size_t count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name.rfind("kx-pool", 0) == 0) ++count;
  }
  return count;
}

// The child of ResizingWhileBatchesRun.
[[noreturn]] void resize_under_load() {
  set_worker_threads(4);
  std::atomic<bool> done{false};
  std::atomic<bool> wrong{false};
  // Outside threads keep batches, nested batches and work handed to
  // smaller pools going while the pool shrinks and grows under them.
  std::vector<std::thread> users;
  for (size_t u = 0; u < 3; ++u) {
    users.emplace_back([&, u] {
      while (!done.load()) {
        const size_t sum = run_in_pool(u + 1, [&] {
          auto outer = parallel_map(6, [](size_t i) {
            auto inner = parallel_map(20, [i](size_t j) { return i + j; });
            size_t s = 0;
            for (const auto& v : inner) s += *v;
            return s;
          });
          size_t s = 0;
          for (const auto& v : outer) s += *v;
          return s;
        });
        // The sum over i < 6, j < 20 of i + j.
        if (sum != 20 * 15 + 6 * 190) wrong = true;
      }
    });
  }
  struct Step {
    size_t count;
    size_t threads;  // the default pool's threads once the call returns
  };
  const Step steps[] = {{4, 4}, {1, 0}, {6, 6}, {2, 2}, {1, 0}, {5, 5}, {3, 3}, {8, 8}, {1, 0}};
  std::string why;
  for (int round = 0; round < 5; ++round) {
    for (const Step& step : steps) {
      if (!resize_worker_pool(step.count)) why += "a resize failed; ";
      if (worker_thread_count() != std::max<size_t>(step.count, 1)) why += "wrong size; ";
      // Lets the users' batches run between resizes; nothing waits on it.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  done = true;
  for (std::thread& t : users) t.join();
  if (wrong.load()) why += "a batch gave a wrong sum; ";
  // Down to one: neither the default pool nor a pool of chosen size keeps a thread.
  (void)resize_worker_pool(1);
  if (pool_threads_running() != 0) why += std::to_string(pool_threads_running()) + " pool threads left; ";
  (void)resize_worker_pool(3);
  if (run_in_pool(2, [] { return current_pool_size(); }) != 2) why += "the pool of two did not come back; ";
  if (pool_threads_running() != 3 + 2) why += "not three default and two cached threads; ";
  if (!why.empty()) std::fprintf(stderr, "%s\n", why.c_str());
  std::exit(why.empty() ? 0 : 1);
}

// Shrinking and growing the pool while outside threads keep it busy: every
// batch still finishes with the right result, no wait is left hanging, and
// at one thread no pool thread of any size is left (in a child: the other
// tests share this program's pool).
TEST(WorkerPoolTest, ResizingWhileBatchesRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(resize_under_load(), ::testing::ExitedWithCode(0), "");
}

// On a pool thread the pool keeps its size: it would wait for itself.
TEST(WorkerPoolTest, ResizeFromAPoolThreadChangesNothing) {
  ASSERT_TRUE(parallel_for(2, [](size_t) {}));  // the pool is built
  std::atomic<int> refused{0};
  std::atomic<int> on_pool{0};
  parallel_for(64, [&](size_t) {
    if (!on_worker_thread()) {
      // Held until a pool thread has come, so that one does.
      const auto deadline = std::chrono::steady_clock::now() + kx::testing::scaled(std::chrono::seconds(20));
      while (on_pool.load() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
      return;
    }
    on_pool.fetch_add(1);
    if (!resize_worker_pool(1)) refused.fetch_add(1);
  });
  EXPECT_GT(on_pool.load(), 0);
  EXPECT_EQ(refused.load(), on_pool.load());
  EXPECT_EQ(worker_thread_count(), kPoolThreads);
}

TEST(WorkerPoolTest, MapKeepsIndexOrder) {
  auto out = parallel_map(1000, [](size_t i) { return i * i; });
  ASSERT_EQ(out.size(), 1000u);
  for (size_t i = 0; i < out.size(); ++i) {
    ASSERT_TRUE(out[i].has_value());
    EXPECT_EQ(*out[i], i * i);
  }
  EXPECT_TRUE(parallel_map(0, [](size_t i) { return i; }).empty());
}

TEST(WorkerPoolTest, ItemsRunConcurrently) {
  // Each item waits until all four have started: a pool that ran them one
  // after another would never let the first one finish.
  std::atomic<int> entered{0};
  std::atomic<bool> timed_out{false};
  parallel_for(4, [&](size_t) {
    entered.fetch_add(1);
    const auto deadline = std::chrono::steady_clock::now() + kx::testing::scaled(std::chrono::seconds(20));
    while (entered.load() < 4) {
      if (std::chrono::steady_clock::now() > deadline) {
        timed_out = true;
        return;
      }
      std::this_thread::yield();
    }
  });
  EXPECT_FALSE(timed_out.load());
}

TEST(WorkerPoolTest, StopFlagSkipsItemsNotYetStarted) {
  std::atomic<bool> stop{false};
  std::vector<std::atomic<bool>> ran(2000);
  const bool complete = parallel_for(
      ran.size(),
      [&](size_t i) {
        ran[i] = true;
        if (i == 10) stop = true;
        // Later items hold their thread until the flag is up, so each
        // thread can have started at most one of them before it.
        const auto deadline = std::chrono::steady_clock::now() + kx::testing::scaled(std::chrono::seconds(20));
        while (i > 10 && !stop && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
      },
      &stop);
  EXPECT_FALSE(complete);
  size_t count = 0;
  for (size_t i = 0; i < ran.size(); ++i) count += ran[i] ? 1 : 0;
  // Earlier items are not checked: one claimed but not yet begun when the
  // flag went up is skipped, as it should be.
  EXPECT_TRUE(ran[10]);
  EXPECT_LE(count, 11 + kPoolThreads + 1);

  // A flag already up skips everything.
  auto mapped = parallel_map(100, [](size_t i) { return i; }, &stop);
  for (const auto& v : mapped) EXPECT_FALSE(v.has_value());
}

TEST(WorkerPoolTest, ExceptionOfAnItemReachesTheCaller) {
  EXPECT_THROW(parallel_for(500,
                            [&](size_t i) {
                              if (i == 3) throw std::runtime_error("item failed");
                            }),
               std::runtime_error);
  // The pool keeps working afterwards.
  auto out = parallel_map(50, [](size_t i) { return i + 1; });
  EXPECT_EQ(*out[49], 50u);
}

// Every pool thread and the caller first meet inside an item of the outer
// batch, so no thread is idle; each then starts batches two levels deep.
// They finish only because a waiting thread runs the items of its own batch.
TEST(WorkerPoolTest, NestedBatchesFromPoolThreadsFinish) {
  constexpr size_t kOuter = kPoolThreads + 1;
  std::atomic<size_t> entered{0};
  std::atomic<bool> timed_out{false};
  std::atomic<size_t> on_workers{0};
  auto outer = parallel_map(kOuter, [&](size_t i) {
    if (on_worker_thread()) on_workers.fetch_add(1);
    entered.fetch_add(1);
    const auto deadline = std::chrono::steady_clock::now() + kx::testing::scaled(std::chrono::seconds(20));
    while (entered.load() < kOuter && !timed_out) {
      if (std::chrono::steady_clock::now() > deadline) timed_out = true;
      std::this_thread::yield();
    }
    auto middle = parallel_map(8, [&](size_t j) {
      auto inner = parallel_map(32, [&](size_t k) { return i + j + k; });
      size_t sum = 0;
      for (const auto& v : inner) sum += *v;
      return sum;
    });
    size_t sum = 0;
    for (const auto& v : middle) sum += *v;
    return sum;
  });
  EXPECT_FALSE(timed_out.load());
  EXPECT_EQ(on_workers.load(), kPoolThreads);
  for (size_t i = 0; i < outer.size(); ++i) {
    // the sum over j < 8, k < 32 of i + j + k
    EXPECT_EQ(*outer[i], 256 * i + 32 * 28 + 8 * 496) << i;
  }
}

// Two-item batches, one after another, each waiting for its two items to
// run on two threads: every batch wakes the pool thread that went idle
// last, so one pool thread serves them all (before, the wake-ups went round
// the whole pool and every thread kept its thread-local buffers and
// allocator arena warm for nothing).
TEST(WorkerPoolTest, LightBatchesKeepToTheLastIdleThread) {
  const auto all_idle = [] {
    const auto deadline = std::chrono::steady_clock::now() + kx::testing::scaled(std::chrono::seconds(20));
    while (idle_worker_threads() < kPoolThreads) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::yield();
    }
    return true;
  };
  ASSERT_TRUE(parallel_for(2, [](size_t) {}));  // the pool is built
  std::set<std::thread::id> workers;
  std::atomic<bool> timed_out{false};
  for (int b = 0; b < 3 * static_cast<int>(kPoolThreads); ++b) {
    ASSERT_TRUE(all_idle()) << b;
    std::atomic<int> entered{0};
    std::mutex m;
    parallel_for(2, [&](size_t) {
      if (on_worker_thread()) {
        std::lock_guard lock(m);
        workers.insert(std::this_thread::get_id());
      }
      entered.fetch_add(1);
      const auto deadline = std::chrono::steady_clock::now() + kx::testing::scaled(std::chrono::seconds(20));
      while (entered.load() < 2) {
        if (std::chrono::steady_clock::now() > deadline) {
          timed_out = true;
          return;
        }
        std::this_thread::yield();
      }
    });
  }
  EXPECT_FALSE(timed_out.load());
  EXPECT_EQ(workers.size(), 1u);
  EXPECT_TRUE(all_idle());
}

// A batch limited to a few helpers runs on no more pool threads than that,
// however many are idle; with none, every item runs on the caller.
TEST(WorkerPoolTest, HelpedBatchesKeepToTheirHelpers) {
  for (size_t helpers : {size_t{0}, size_t{1}, size_t{2}}) {
    std::mutex m;
    std::set<std::thread::id> pool_threads;
    std::atomic<bool> others{false};
    const std::thread::id caller = std::this_thread::get_id();
    // Items long enough for every idle thread to come and take some.
    ASSERT_TRUE(parallel_for_helped(400, helpers, [&](size_t) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
      while (std::chrono::steady_clock::now() < until) std::this_thread::yield();
      if (std::this_thread::get_id() == caller) return;
      others = true;
      std::lock_guard lock(m);
      pool_threads.insert(std::this_thread::get_id());
    }));
    EXPECT_LE(pool_threads.size(), helpers) << helpers;
    if (helpers == 0) {
      EXPECT_FALSE(others.load());
    }
  }
}

// A started batch runs on the pool while its caller goes on; finish()
// runs what nobody began (all of it, without helpers) and reports failures.
TEST(WorkerPoolTest, StartedBatchesRunWhileTheCallerGoesOn) {
  std::atomic<int> ran{0};
  PendingBatch pending = parallel_start(4, 1, [&](size_t) { ran.fetch_add(1); });
  const auto deadline = std::chrono::steady_clock::now() + kx::testing::scaled(std::chrono::seconds(20));
  while (ran.load() < 4 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  EXPECT_EQ(ran.load(), 4);
  EXPECT_TRUE(pending.finish());
  EXPECT_TRUE(pending.finish());  // finished already

  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<int> on_caller{0};
  PendingBatch alone = parallel_start(3, 0, [&](size_t) { on_caller += std::this_thread::get_id() == caller; });
  EXPECT_EQ(on_caller.load(), 0);
  EXPECT_TRUE(alone.finish());
  EXPECT_EQ(on_caller.load(), 3);

  PendingBatch failing = parallel_start(8, 1, [](size_t i) {
    if (i == 5) throw std::runtime_error("item failed");
  });
  EXPECT_THROW(failing.finish(), std::runtime_error);

  std::atomic<int> dropped{0};
  { PendingBatch unfinished = parallel_start(50, 2, [&](size_t) { dropped.fetch_add(1); }); }
  EXPECT_EQ(dropped.load(), 50);  // the destructor waited for every item
}

TEST(WorkerPoolTest, ManyOutsideThreadsAtOnce) {
  constexpr size_t kThreads = 8;
  constexpr size_t kBatches = 40;
  std::vector<size_t> totals(kThreads, 0);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &totals] {
      for (size_t b = 0; b < kBatches; ++b) {
        auto out = parallel_map(100, [t](size_t i) { return t * 1000 + i; });
        for (const auto& v : out) totals[t] += *v;
      }
    });
  }
  for (auto& th : threads) th.join();
  for (size_t t = 0; t < kThreads; ++t) EXPECT_EQ(totals[t], kBatches * (t * 100000 + 4950)) << t;
}

}  // namespace
}  // namespace kx
