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
  uint64_t sequence = 0;          // guarded by the pool's mutex: its place in the pool's queue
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

// A pool thread and what its pool tells it.
struct PoolWorker {
  std::condition_variable wake;
  bool woken = false;     // guarded by the pool's mutex
  bool retiring = false;  // guarded by the pool's mutex
  uint64_t last_batch = 0;  // guarded by the pool's mutex; once retiring, the last batch it still helps
  size_t index = 0;
  std::thread thread;
};

// Threads taken out of a pool: joined (after the batches they owe) by
// whoever took them out, outside every pool lock.
using RetiredWorkers = std::vector<std::unique_ptr<PoolWorker>>;
void join_retired(RetiredWorkers& retired);

// Held while any pool's threads are started or retired, and while the
// default pool changes size, so that the thread counts of all pools follow
// one order of calls. Never held while a thread is joined.
std::mutex& pool_threads_mutex();

class WorkerPool {
 public:
  // A pool of `threads` with no thread started yet. One thread means the
  // callers alone: every batch's items run on the thread that waits for
  // it, and no thread is ever started.
  explicit WorkerPool(size_t threads);
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // The threads its size calls for (none for a size of one).
  static size_t threads_for(size_t size) { return size > 1 ? size : 0; }

  // Starts threads or retires the last ones until `wanted` run; retired
  // threads go to `retired`, still finishing the batches queued before.
  // False when a thread cannot start (those started stay). With
  // pool_threads_mutex() held, except on a pool nobody else sees yet.
  bool set_thread_count(size_t wanted, RetiredWorkers& retired) noexcept;
  // Changes the size reported; the threads are set_thread_count's.
  void set_size(size_t size) { size_.store(size, std::memory_order_relaxed); }

  size_t size() const { return size_.load(std::memory_order_relaxed); }
  size_t thread_count();
  size_t idle();

  // Queues a batch and wakes up to `items_for_pool` idle threads for it;
  // false (nothing queued) when the pool has no thread to take it.
  bool submit(const std::shared_ptr<Batch>& batch, size_t items_for_pool);

 private:
  void work(PoolWorker& me);
  bool take_front(std::shared_ptr<Batch>& out, uint64_t last);
  void name_threads();

  std::atomic<size_t> size_;
  std::mutex mutex_;
  uint64_t submitted_ = 0;  // guarded by mutex_: batches queued so far
  std::deque<std::shared_ptr<Batch>> queue_;
  std::vector<std::unique_ptr<PoolWorker>> workers_;  // guarded by mutex_
  std::vector<PoolWorker*> idle_;  // guarded by mutex_; the last to go idle at the back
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

// The size the default pool has, or will have when built now.
size_t default_pool_size();

// Retires the threads of every cached pool (pool_cache.h) of `size` or
// more, which no new work outside a pool can reach once the default pool
// is that small. With pool_threads_mutex() held.
void park_cached_pools(size_t size, RetiredWorkers& retired);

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
