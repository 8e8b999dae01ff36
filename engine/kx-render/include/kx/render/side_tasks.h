// Work that can run beside a page's recording on the worker pool: the
// recording is serial, so independent preparation (loading the page's
// fonts, making the page's pixel buffer) is handed to idle pool threads
// instead of waiting its turn on the recording thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>

namespace kx {

// One piece of work run at most once, by whichever thread reaches it
// first. A thread that needs it while another runs it waits for that run;
// one that finds it untouched runs it itself, so a task nobody got to is
// never waited for.
class SideTask {
 public:
  explicit SideTask(std::function<void()> work) : work_(std::move(work)) {}
  SideTask(const SideTask&) = delete;
  SideTask& operator=(const SideTask&) = delete;

  // Runs the work unless another thread took it; returns once it has run.
  // An exception of the work reaches the thread that ran it; the task
  // counts as run.
  void run_or_wait();
  // Runs the work unless another thread took it; never waits.
  void run_if_untouched();
  // Whether some thread has taken the work (it may still be running).
  bool taken() const { return state_.load(std::memory_order_acquire) != kUntouched; }

 private:
  enum : uint8_t { kUntouched, kRunning, kDone };
  bool claim();
  void run_claimed();

  std::function<void()> work_;
  std::atomic<uint8_t> state_{kUntouched};
  std::mutex mutex_;
  std::condition_variable done_;
};

// Pool threads that take a page's side tasks, each task after task: every
// thread that loads a font keeps what its allocator arena grew to, so more
// of them made repeated renders hold several times the memory of one
// thread, for fonts that the recording mostly waits for in order anyway.
inline constexpr size_t kSideTaskThreads = 2;

// Runs `main` on the calling thread while up to kSideTaskThreads idle pool
// threads take `tasks` in order. Tasks nobody has taken when `main`
// returns are left untouched; the call returns once `main` and every
// task already taken have finished, so no work outlives it. An exception
// of `main` is rethrown here; one of a task run by a pool thread is
// dropped (the task counts as run, its result is simply missing).
void run_beside(const std::function<void()>& main, std::span<SideTask* const> tasks);

}  // namespace kx
