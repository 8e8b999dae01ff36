// Side tasks run beside a recording: each runs once whoever reaches it,
// a thread needing one that is running waits for it, and nothing is left
// running once run_beside returns.
#include "kx/render/side_tasks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "kx/testing/time_scale.h"

namespace kx {
namespace {

struct Counted {
  std::atomic<int> started{0};
  std::atomic<int> finished{0};
};

std::vector<std::unique_ptr<SideTask>> counted_tasks(std::vector<Counted>& counts, std::chrono::microseconds work) {
  std::vector<std::unique_ptr<SideTask>> tasks;
  for (Counted& c : counts) {
    tasks.push_back(std::make_unique<SideTask>([&c, work] {
      c.started.fetch_add(1);
      std::this_thread::sleep_for(work);
      c.finished.fetch_add(1);
    }));
  }
  return tasks;
}

std::vector<SideTask*> pointers(const std::vector<std::unique_ptr<SideTask>>& tasks) {
  std::vector<SideTask*> out;
  for (const auto& t : tasks) out.push_back(t.get());
  return out;
}

TEST(SideTasks, EachRunsOnceAndTheMainWorkWaitsOnlyForTheOneItNeeds) {
  for (const auto work : {std::chrono::microseconds(0), std::chrono::microseconds(300)}) {
    std::vector<Counted> counts(24);
    auto tasks = counted_tasks(counts, work);
    const std::vector<SideTask*> side = pointers(tasks);
    std::vector<int> seen_finished;
    run_beside(
        [&] {
          // The main work needs every other task, in reverse order: each is
          // run here, or waited for when a pool thread has it.
          for (size_t i = side.size(); i-- > 0;) {
            if (i % 2 == 0) continue;
            side[i]->run_or_wait();
            seen_finished.push_back(counts[i].finished.load());
          }
        },
        side);
    for (int f : seen_finished) EXPECT_EQ(f, 1);
    // Nothing runs past the call: every task is untouched or finished.
    for (size_t i = 0; i < counts.size(); ++i) {
      EXPECT_EQ(counts[i].started.load(), counts[i].finished.load()) << i;
      EXPECT_LE(counts[i].started.load(), 1) << i;
      side[i]->run_or_wait();
      EXPECT_EQ(counts[i].finished.load(), 1) << "task " << i << " ran once in all";
      EXPECT_TRUE(side[i]->taken());
    }
  }
}

// However many tasks a page has, at most kSideTaskThreads pool threads
// take them, each task after task: every thread that ran one keeps the
// allocator arena it grew, so repeated renders held more with each thread.
TEST(SideTasks, AFewPoolThreadsTakeTheTasksInTurn) {
  std::vector<std::thread::id> runners(12);
  std::vector<std::unique_ptr<SideTask>> tasks;
  std::atomic<size_t> finished{0};
  for (size_t i = 0; i < runners.size(); ++i) {
    tasks.push_back(std::make_unique<SideTask>([&runners, &finished, i] {
      runners[i] = std::this_thread::get_id();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      finished.fetch_add(1);
    }));
  }
  const std::vector<SideTask*> side = pointers(tasks);
  bool timed_out = false;
  run_beside(
      [&] {
        // The main work needs no task: it waits until the pool has run them all.
        const auto deadline = std::chrono::steady_clock::now() + kx::testing::scaled(std::chrono::seconds(20));
        while (finished.load() < side.size() && !timed_out) {
          timed_out = std::chrono::steady_clock::now() > deadline;
          std::this_thread::yield();
        }
      },
      side);
  ASSERT_FALSE(timed_out);
  const std::set<std::thread::id> threads(runners.begin(), runners.end());
  EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
  EXPECT_LE(threads.size(), kSideTaskThreads);
}

TEST(SideTasks, ManyThreadsNeedingOneTaskRunItOnce) {
  Counted count;
  SideTask task([&] {
    count.started.fetch_add(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    count.finished.fetch_add(1);
  });
  std::vector<std::thread> threads;
  std::atomic<int> saw_unfinished{0};
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      task.run_or_wait();
      if (count.finished.load() != 1) saw_unfinished.fetch_add(1);
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(count.started.load(), 1);
  EXPECT_EQ(saw_unfinished.load(), 0) << "a waiter went on before the task finished";
}

TEST(SideTasks, FailuresReachTheirRunnerAndReleaseWaiters) {
  // A task that throws counts as run: a later need neither runs it again
  // nor waits for ever.
  int runs = 0;
  SideTask failing([&] {
    ++runs;
    throw std::runtime_error("task failed");
  });
  EXPECT_THROW(failing.run_or_wait(), std::runtime_error);
  failing.run_or_wait();
  failing.run_if_untouched();
  EXPECT_EQ(runs, 1);

  // The main work's exception comes out of run_beside after the tasks
  // already taken have finished.
  std::vector<Counted> counts(4);
  auto tasks = counted_tasks(counts, std::chrono::microseconds(200));
  const std::vector<SideTask*> side = pointers(tasks);
  EXPECT_THROW(run_beside([] { throw std::runtime_error("main failed"); }, side), std::runtime_error);
  for (const Counted& c : counts) EXPECT_EQ(c.started.load(), c.finished.load());

  // Without tasks the main work simply runs here.
  bool ran = false;
  run_beside([&] { ran = true; }, {});
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace kx
