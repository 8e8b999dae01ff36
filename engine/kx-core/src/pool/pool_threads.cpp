#include <pthread.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "worker_pool_p.h"

namespace kx {
namespace {

thread_local bool t_on_worker = false;

// "kx-pool<size>-<index>", cut to the 15 characters a thread name holds, so
// that a pool's threads show its size in tools that list threads. Named by
// the starting thread, so the name is there once the pool is built.
void name_thread(std::thread& thread, size_t pool_size, size_t index) {
  char name[16];
  if (std::snprintf(name, sizeof name, "kx-pool%zu-%zu", pool_size, index) > 0) {
    pthread_setname_np(thread.native_handle(), name);
  }
}

}  // namespace

void Batch::run_items() {
  size_t done = 0;
  std::exception_ptr caught;
  for (;;) {
    const size_t i = next.fetch_add(1, std::memory_order_relaxed);
    if (i >= count) break;
    if (stopped()) {
      skipped_any.store(true, std::memory_order_relaxed);
    } else {
      try {
        (*job)(i);
      } catch (...) {
        if (!caught) caught = std::current_exception();
        failed.store(true, std::memory_order_relaxed);
      }
    }
    ++done;
  }
  if (done == 0 && !caught) return;
  std::lock_guard lock(mutex);
  if (caught && !error) error = caught;
  finished += done;
  if (finished == count) all_done.notify_all();
}

void Batch::wait() {
  std::unique_lock lock(mutex);
  all_done.wait(lock, [&] { return finished == count; });
  if (error) std::rethrow_exception(error);
}

constinit thread_local WorkerPool* t_pool = nullptr;

bool on_pool_thread() { return t_on_worker; }

ThreadPoolScope::ThreadPoolScope(WorkerPool* pool) : saved_(t_pool) { t_pool = pool; }
ThreadPoolScope::~ThreadPoolScope() { t_pool = saved_; }

std::mutex& pool_threads_mutex() {
  static std::mutex* mutex = new std::mutex;  // never destroyed: pool threads outlive exit
  return *mutex;
}

void join_retired(RetiredWorkers& retired) {
  for (const std::unique_ptr<PoolWorker>& worker : retired) {
    if (worker->thread.joinable()) worker->thread.join();
  }
  retired.clear();
}

WorkerPool::WorkerPool(size_t threads) : size_(threads) {}

size_t WorkerPool::thread_count() {
  std::lock_guard lock(mutex_);
  return workers_.size();
}

// Renamed whenever the count changes, so the names show the pool's size.
void WorkerPool::name_threads() {
  for (const std::unique_ptr<PoolWorker>& worker : workers_) name_thread(worker->thread, size(), worker->index);
}

bool WorkerPool::set_thread_count(size_t wanted, RetiredWorkers& retired) noexcept {
  std::lock_guard lock(mutex_);
  try {
    // Reserved first, so that no push below can fail with a thread running.
    workers_.reserve(wanted);
    if (workers_.size() > wanted) retired.reserve(retired.size() + workers_.size() - wanted);
  } catch (...) {
    return false;
  }
  while (workers_.size() > wanted) {
    std::unique_ptr<PoolWorker> worker = std::move(workers_.back());
    workers_.pop_back();
    // It still helps the batches queued so far: a waiter may rely on a
    // pool thread taking its batch (run_on of pool_cache.cpp does).
    worker->retiring = true;
    worker->last_batch = submitted_;
    idle_.erase(std::remove(idle_.begin(), idle_.end(), worker.get()), idle_.end());
    worker->woken = true;
    worker->wake.notify_one();
    retired.push_back(std::move(worker));
  }
  bool started = true;
  while (workers_.size() < wanted) {
    std::unique_ptr<PoolWorker> worker;
    try {
      worker = std::make_unique<PoolWorker>();
      worker->index = workers_.size();
      PoolWorker* me = worker.get();
      // The new thread waits for mutex_ before it looks at the queue.
      me->thread = std::thread([this, me] { work(*me); });
    } catch (...) {
      started = false;
      break;
    }
    workers_.push_back(std::move(worker));
  }
  name_threads();
  return started;
}

size_t WorkerPool::idle() {
  std::lock_guard lock(mutex_);
  return idle_.size();
}

bool WorkerPool::submit(const std::shared_ptr<Batch>& batch, size_t items_for_pool) {
  // One wake-up per item a worker could take, to the workers that went
  // idle last; busy workers look at the queue before they wait again.
  std::vector<PoolWorker*> woken;
  {
    std::lock_guard lock(mutex_);
    // With no threads nobody would take the batch: its callers run it all.
    if (workers_.empty()) return false;
    batch->sequence = ++submitted_;
    queue_.push_back(batch);
    const size_t n = std::min({items_for_pool, idle_.size(), batch->max_helpers});
    for (size_t i = 0; i < n; ++i) {
      PoolWorker* w = idle_.back();
      idle_.pop_back();
      w->woken = true;
      woken.push_back(w);
    }
    // Notified under the lock: a retired worker may end once it is released.
    for (PoolWorker* w : woken) w->wake.notify_one();
  }
  return true;
}

// Pools are never destroyed once a thread of them runs, so no exit-time
// destructor can meet a batch still running. A retired thread ends once it
// finds no batch queued before its retirement.
void WorkerPool::work(PoolWorker& me) {
  t_on_worker = true;
  t_pool = this;
  for (;;) {
    std::shared_ptr<Batch> batch;
    {
      std::unique_lock lock(mutex_);
      for (;;) {
        if (take_front(batch, me.retiring ? me.last_batch : UINT64_MAX)) break;
        if (me.retiring) return;
        // Idle workers form a stack: the last to go idle is woken first.
        me.woken = false;
        idle_.push_back(&me);
        me.wake.wait(lock, [&] { return me.woken; });
      }
    }
    batch->run_items();
  }
}

// Drops exhausted batches from the front; true with `out` set to the first
// batch queued no later than `last` with items left that still takes a
// helper. Called with mutex_ held.
bool WorkerPool::take_front(std::shared_ptr<Batch>& out, uint64_t last) {
  while (!queue_.empty() && queue_.front()->exhausted()) queue_.pop_front();
  for (const std::shared_ptr<Batch>& batch : queue_) {
    if (batch->sequence > last) break;
    if (batch->exhausted() || batch->helpers >= batch->max_helpers) continue;
    ++batch->helpers;
    out = batch;
    return true;
  }
  return false;
}

}  // namespace kx
