// The worker pool itself, shared by the default pool (worker_pool.cpp) and
// the cache of pools by thread count (pool_cache.cpp).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kx {

// One call of parallel_for. Items are claimed by an atomic counter, so any
// number of threads can run them; `finished` counts items run or skipped.
struct Batch {
  size_t count = 0;
  const std::function<void(size_t)>* job = nullptr;
  const std::atomic<bool>* stop = nullptr;
  size_t max_helpers = SIZE_MAX;  // pool threads that may join the caller
  size_t helpers = 0;             // guarded by the pool's mutex: threads that joined
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  std::atomic<bool> skipped_any{false};

  std::mutex mutex;
  std::condition_variable all_done;
  size_t finished = 0;       // guarded by mutex
  std::exception_ptr error;  // guarded by mutex; the first item's exception

  bool stopped() const {
    return failed.load(std::memory_order_relaxed) ||
           (stop != nullptr && stop->load(std::memory_order_relaxed));
  }

  // Claims and runs items until none is left; returns when this thread has
  // nothing more to start.
  void run_items();

  // Waits until every item has finished, then rethrows the first item's
  // exception.
  void wait();

  bool exhausted() const { return next.load(std::memory_order_relaxed) >= count; }
};

class WorkerPool {
 public:
  // One thread means the callers alone: every batch's items run on the
  // thread that waits for it, and no thread is started.
  explicit WorkerPool(size_t threads);
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Starts the threads; throws std::system_error when one cannot start. The
  // threads started before that stay, so a pool whose start failed is never
  // destroyed.
  void start();
  // As start, false in place of the exception; `none_started` tells
  // whether the pool may still be destroyed.
  bool try_start(bool& none_started) noexcept;

  size_t size() const { return size_; }
  bool has_threads() const { return !workers_.empty(); }
  size_t idle();

  // Queues a batch and wakes up to `items_for_pool` idle threads for it.
  void submit(const std::shared_ptr<Batch>& batch, size_t items_for_pool);

 private:
  struct Worker {
    std::condition_variable wake;
    bool woken = false;  // guarded by mutex_
    size_t index = 0;
    std::thread thread;
  };

  void work(Worker& me);
  bool take_front(std::shared_ptr<Batch>& out);

  size_t size_;
  std::mutex mutex_;
  std::deque<std::shared_ptr<Batch>> queue_;
  std::vector<std::unique_ptr<Worker>> workers_;
  std::vector<Worker*> idle_;  // guarded by mutex_; the last to go idle at the back
};

// The pool whose thread this is, or the pool the work running here was
// handed to; nullptr elsewhere. Read directly (constinit: no TLS wrapper
// call), since every batch and size query looks at it.
extern constinit thread_local WorkerPool* t_pool;
inline WorkerPool* pool_of_thread() { return t_pool; }

// True on a thread of any pool.
bool on_pool_thread();

// The default pool, built by the first call.
WorkerPool& default_pool();

// Makes `pool` the calling thread's pool until the scope ends: work run on
// the caller for a pool with no threads of its own.
class ThreadPoolScope {
 public:
  explicit ThreadPoolScope(WorkerPool* pool);
  ~ThreadPoolScope();
  ThreadPoolScope(const ThreadPoolScope&) = delete;
  ThreadPoolScope& operator=(const ThreadPoolScope&) = delete;

 private:
  WorkerPool* saved_;
};

}  // namespace kx
