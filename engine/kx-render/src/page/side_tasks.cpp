#include "kx/render/side_tasks.h"

#include <algorithm>
#include <thread>

#include "kx/core/worker_pool.h"

namespace kx {

bool SideTask::claim() {
  uint8_t expected = kUntouched;
  return state_.compare_exchange_strong(expected, kRunning, std::memory_order_acq_rel);
}

void SideTask::run_claimed() {
  // Marked done and its waiters woken however the work ends.
  struct Finish {
    SideTask& task;
    ~Finish() {
      {
        std::lock_guard lock(task.mutex_);
        task.state_.store(kDone, std::memory_order_release);
      }
      task.done_.notify_all();
    }
  } finish{*this};
  work_();
}

void SideTask::run_or_wait() {
  if (claim()) return run_claimed();
  if (state_.load(std::memory_order_acquire) == kDone) return;
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return state_.load(std::memory_order_acquire) == kDone; });
}

void SideTask::run_if_untouched() {
  if (claim()) run_claimed();
}

void run_beside(const std::function<void()>& main, std::span<SideTask* const> tasks) {
  if (tasks.empty()) return main();
  // The main work stays on the calling thread (code below it may behave
  // differently on pool threads); pool threads take the tasks in order.
  // Whoever finishes the main work sets the flag that skips the items
  // nobody has begun.
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<bool> main_done{false};
  bool main_ran = false;
  std::atomic<size_t> next_task{0};
  // The caller may be slow to take an item of its own: the pool then holds
  // one item more than the task threads it may use, and that one does nothing.
  std::atomic<size_t> pool_runners{0};
  const auto run_main = [&] {
    main_ran = true;
    struct Mark {
      std::atomic<bool>& flag;
      ~Mark() { flag.store(true, std::memory_order_relaxed); }
    } mark{main_done};
    main();
  };
  parallel_for(
      std::min(tasks.size(), kSideTaskThreads) + 1,
      [&](size_t) {
        if (std::this_thread::get_id() == caller) {
          if (!main_ran) run_main();
          return;
        }
        if (pool_runners.fetch_add(1, std::memory_order_relaxed) >= kSideTaskThreads) return;
        for (;;) {
          if (main_done.load(std::memory_order_relaxed)) return;
          const size_t k = next_task.fetch_add(1, std::memory_order_relaxed);
          if (k >= tasks.size()) return;
          // A task's failure is its needer's business: it finds the task
          // run and its result missing.
          try {
            tasks[k]->run_if_untouched();
          } catch (...) {
          }
        }
      },
      &main_done);
  // Pool threads took every item before this thread took one: the tasks
  // they began have finished, the rest wait for whoever needs them.
  if (!main_ran) run_main();
}

}  // namespace kx
