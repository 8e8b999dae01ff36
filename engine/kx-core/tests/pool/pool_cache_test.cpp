#include "kx/core/pool_cache.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "kx/core/available_cpus.h"
#include "kx/core/worker_pool.h"
#include "kx/testing/time_scale.h"

namespace kx {
namespace {

std::string this_thread_name() {
  char name[16] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return name;
}

bool starts_with(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Threads of this process whose name begins with `prefix`.
size_t threads_named(const std::string& prefix) {
  size_t count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && starts_with(name, prefix)) ++count;
  }
  return count;
}

// The tests below use pools of 1 to 3 threads under this program's default
// pool of four (set by the other test file's environment).
class PoolCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (current_pool_size() < 4) GTEST_SKIP() << "needs a default pool of at least four threads";
  }
};

TEST_F(PoolCacheTest, OneCountGivesOnePoolFromEveryThread) {
  WorkerPool* seen[2][3] = {};
  std::thread a([&] {
    for (size_t t = 1; t <= 3; ++t) seen[0][t - 1] = cached_pool(t);
  });
  std::thread b([&] {
    for (size_t t = 3; t >= 1; --t) seen[1][t - 1] = cached_pool(t);
  });
  a.join();
  b.join();
  for (size_t t = 1; t <= 3; ++t) {
    ASSERT_NE(seen[0][t - 1], nullptr) << t;
    EXPECT_EQ(seen[0][t - 1], seen[1][t - 1]) << t;
    EXPECT_EQ(seen[0][t - 1], cached_pool(t)) << t;
    EXPECT_EQ(pool_thread_count(*seen[0][t - 1]), t);
  }
  EXPECT_NE(seen[0][1], seen[0][2]);
  EXPECT_EQ(cached_pool(0), cached_pool(1));

  // Work from two threads, many times over, keeps to the same three threads.
  const auto use = [] {
    for (int i = 0; i < 20; ++i) run_in_pool(3, [] { parallel_for(8, [](size_t) {}); });
  };
  std::thread c(use);
  std::thread d(use);
  c.join();
  d.join();
  EXPECT_EQ(threads_named("kx-pool3-"), 3u);
}

TEST_F(PoolCacheTest, WorkRunsInsideTheSmallerPoolAndNestsDownward) {
  const size_t outer = current_pool_size();
  EXPECT_EQ(current_pool(), nullptr);
  EXPECT_EQ(outer, worker_thread_count());
  const std::thread::id caller = std::this_thread::get_id();

  struct Seen {
    std::thread::id id;
    std::string name;
    size_t size = 0;
    WorkerPool* pool = nullptr;
  };
  const auto here = [] {
    return Seen{std::this_thread::get_id(), this_thread_name(), current_pool_size(), current_pool()};
  };
  Seen three, two, three_in_two, same;
  const int answer = run_in_pool(3, [&] {
    three = here();
    EXPECT_EQ(worker_thread_count(), 3u);
    EXPECT_TRUE(on_worker_thread());
    run_in_pool(2, [&] {
      two = here();
      // Not smaller than the pool it runs in: stays on this thread.
      run_in_pool(3, [&] { three_in_two = here(); });
    });
    run_in_pool(3, [&] { same = here(); });
    return 42;
  });
  EXPECT_EQ(answer, 42);

  EXPECT_NE(three.id, caller);
  EXPECT_TRUE(starts_with(three.name, "kx-pool3-")) << three.name;
  EXPECT_EQ(three.size, 3u);
  EXPECT_EQ(three.pool, cached_pool(3));

  EXPECT_NE(two.id, three.id);
  EXPECT_TRUE(starts_with(two.name, "kx-pool2-")) << two.name;
  EXPECT_EQ(two.size, 2u);
  EXPECT_EQ(two.pool, cached_pool(2));

  EXPECT_EQ(three_in_two.id, two.id);
  EXPECT_EQ(three_in_two.size, 2u);
  EXPECT_EQ(same.id, three.id);

  // At or above the caller's own size: the calling thread.
  for (size_t t : {outer, outer + 5}) {
    Seen inline_run;
    run_in_pool(t, [&] { inline_run = here(); });
    EXPECT_EQ(inline_run.id, caller) << t;
    EXPECT_EQ(inline_run.size, outer) << t;
    EXPECT_EQ(inline_run.pool, nullptr) << t;
  }

  EXPECT_THROW(run_in_pool(2, [] { throw std::runtime_error("work failed"); }), std::runtime_error);
  EXPECT_EQ(run_in_pool(2, [] { return current_pool_size(); }), 2u);
}

TEST_F(PoolCacheTest, BatchesFromInsideRunOnThatPoolsThreads) {
  std::mutex m;
  std::set<std::string> names;
  std::set<std::thread::id> ids;
  std::atomic<bool> timed_out{false};
  run_in_pool(3, [&] {
    parallel_for(64, [&](size_t) {
      const auto deadline = std::chrono::steady_clock::now() + kx::testing::scaled(std::chrono::seconds(20));
      {
        std::lock_guard lock(m);
        names.insert(this_thread_name());
        ids.insert(std::this_thread::get_id());
      }
      // Each item waits until three threads have joined, so a batch that
      // went to any other pool (or stayed on one thread) would show.
      for (;;) {
        {
          std::lock_guard lock(m);
          if (ids.size() >= 3) break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
          timed_out = true;
          break;
        }
        std::this_thread::yield();
      }
    });
  });
  EXPECT_FALSE(timed_out.load());
  EXPECT_EQ(ids.size(), 3u);
  for (const std::string& name : names) EXPECT_TRUE(starts_with(name, "kx-pool3-")) << name;
}

// A pool of one starts no thread: its work and batches run on the caller,
// which counts as inside that pool meanwhile.
TEST_F(PoolCacheTest, OneThreadPoolRunsOnTheCaller) {
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<size_t> elsewhere{0};
  size_t size_inside = 0;
  WorkerPool* pool_inside = nullptr;
  run_in_pool(1, [&] {
    size_inside = current_pool_size();
    pool_inside = current_pool();
    parallel_for(200, [&](size_t) {
      if (std::this_thread::get_id() != caller) elsewhere.fetch_add(1);
    });
  });
  EXPECT_EQ(size_inside, 1u);
  EXPECT_EQ(pool_inside, cached_pool(1));
  EXPECT_EQ(elsewhere.load(), 0u);
  EXPECT_EQ(current_pool(), nullptr);  // left again afterwards
  EXPECT_EQ(threads_named("kx-pool1-"), 0u);
}

// Outside threads and pool threads nest pools of 3, 2 and 1 at once; every
// chain of waits goes to smaller pools, so all of it finishes.
TEST_F(PoolCacheTest, ConcurrentNestedUseFinishes) {
  constexpr size_t kThreads = 6;
  std::vector<size_t> totals(kThreads, 0);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &totals] {
      for (size_t round = 0; round < 10; ++round) {
        totals[t] += run_in_pool(3 - t % 3, [&] {
          auto outer = parallel_map(6, [&](size_t i) {
            return run_in_pool(2, [&] {
              auto inner = parallel_map(10, [&](size_t j) { return run_in_pool(1, [&] { return i + j; }); });
              size_t sum = 0;
              for (const auto& v : inner) sum += *v;
              return sum;
            });
          });
          size_t sum = 0;
          for (const auto& v : outer) sum += *v;
          return sum;
        });
      }
    });
  }
  for (auto& th : threads) th.join();
  // Each round: the sum over i < 6, j < 10 of i + j = 10 * 15 + 6 * 45.
  for (size_t t = 0; t < kThreads; ++t) EXPECT_EQ(totals[t], 10u * (150 + 270)) << t;
}

TEST(AvailableCpusTest, FollowsTheAffinityMask) {
  const unsigned hw = std::thread::hardware_concurrency();
  const size_t all = available_cpus();
  EXPECT_GE(all, 1u);
  if (hw != 0) {
    EXPECT_LE(all, hw);
  }

  // On a thread of its own, so the rest of the program keeps its mask.
  std::thread([&] {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    ASSERT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
    std::vector<int> cpus;
    for (int c = 0; c < CPU_SETSIZE; ++c) {
      if (CPU_ISSET(c, &mask)) cpus.push_back(c);
    }
    EXPECT_EQ(all, std::min<size_t>(cpus.size(), hw == 0 ? 1 : hw));
    for (size_t keep : {size_t{2}, size_t{1}}) {
      if (cpus.size() < keep) continue;
      cpu_set_t fewer;
      CPU_ZERO(&fewer);
      for (size_t i = 0; i < keep; ++i) CPU_SET(cpus[i], &fewer);
      ASSERT_EQ(sched_setaffinity(0, sizeof fewer, &fewer), 0);
      EXPECT_EQ(available_cpus(), keep);
    }
  }).join();
}

// On one processor the pool's default is one thread, not one for each
// processor of the machine.
TEST(DefaultPoolTest, SizedToTheProcessorsTheProcessMayUse) {
  if (std::getenv("KXPDF_THREADS") != nullptr) GTEST_SKIP() << "KXPDF_THREADS sets the size";
  EXPECT_EQ(default_worker_thread_count(), available_cpus());
  // On a thread of its own, so the rest of the program keeps its mask.
  std::thread([] {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    ASSERT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
    int first = 0;
    while (first < CPU_SETSIZE && !CPU_ISSET(first, &mask)) ++first;
    ASSERT_LT(first, CPU_SETSIZE);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(default_worker_thread_count(), 1u);
  }).join();
}

}  // namespace
}  // namespace kx
