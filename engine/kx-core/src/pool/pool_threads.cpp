#include <pthread.h>

#include <algorithm>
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

WorkerPool::WorkerPool(size_t threads) : size_(threads) {
  const size_t started = threads > 1 ? threads : 0;
  workers_.reserve(started);
  idle_.reserve(started);
  for (size_t i = 0; i < started; ++i) {
    workers_.push_back(std::make_unique<Worker>());
    workers_.back()->index = i;
  }
}

void WorkerPool::start() {
  for (const std::unique_ptr<Worker>& worker : workers_) {
    Worker* me = worker.get();
    me->thread = std::thread([this, me] { work(*me); });
    name_thread(me->thread, size_, me->index);
  }
}

bool WorkerPool::try_start(bool& none_started) noexcept {
  none_started = true;
  for (const std::unique_ptr<Worker>& worker : workers_) {
    Worker* me = worker.get();
    try {
      me->thread = std::thread([this, me] { work(*me); });
    } catch (...) {
      return false;
    }
    name_thread(me->thread, size_, me->index);
    none_started = false;
  }
  return true;
}

size_t WorkerPool::idle() {
  std::lock_guard lock(mutex_);
  return idle_.size();
}

void WorkerPool::submit(const std::shared_ptr<Batch>& batch, size_t items_for_pool) {
  // With no threads nobody would take the batch: its callers run it all.
  if (workers_.empty()) return;
  // One wake-up per item a worker could take, to the workers that went
  // idle last; busy workers look at the queue before they wait again.
  std::vector<Worker*> woken;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(batch);
    const size_t n = std::min({items_for_pool, idle_.size(), batch->max_helpers});
    for (size_t i = 0; i < n; ++i) {
      Worker* w = idle_.back();
      idle_.pop_back();
      w->woken = true;
      woken.push_back(w);
    }
  }
  for (Worker* w : woken) w->wake.notify_one();
}

// Pool threads live for the process: no pool is ever destroyed once a
// thread of it runs, so no exit-time destructor can meet a batch still
// running.
void WorkerPool::work(Worker& me) {
  t_on_worker = true;
  t_pool = this;
  for (;;) {
    std::shared_ptr<Batch> batch;
    {
      std::unique_lock lock(mutex_);
      while (!take_front(batch)) {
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
// batch with items left that still takes a helper. Called with mutex_ held.
bool WorkerPool::take_front(std::shared_ptr<Batch>& out) {
  while (!queue_.empty() && queue_.front()->exhausted()) queue_.pop_front();
  for (const std::shared_ptr<Batch>& batch : queue_) {
    if (batch->exhausted() || batch->helpers >= batch->max_helpers) continue;
    ++batch->helpers;
    out = batch;
    return true;
  }
  return false;
}

}  // namespace kx
