#include "kx/core/pool_cache.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "kx/core/worker_pool.h"
#include "worker_pool_p.h"

namespace kx {
namespace {

// Pools in creation order. Held only to look up or add a pool, never while
// work runs. Never freed: the pools' threads live for the process.
struct PoolCache {
  std::mutex mutex;
  std::vector<std::pair<size_t, WorkerPool*>> pools;
};

PoolCache& pool_cache() {
  static PoolCache* cache = new PoolCache;
  return *cache;
}

// Builds a pool of `threads`; nullptr when a thread cannot be started. A
// pool with some threads started is kept (unused), since they refer to it.
WorkerPool* build_pool(size_t threads) {
  auto pool = std::make_unique<WorkerPool>(threads);
  bool none_started = true;
  if (pool->try_start(none_started)) return pool.release();
  if (!none_started) (void)pool.release();
  return nullptr;
}

// Hands `work` to a thread of `pool` and waits for it. The caller does not
// take the job itself: the work must run inside the pool.
void run_on(WorkerPool& pool, const std::function<void()>& work) {
  if (pool_of_thread() == &pool) {
    work();
    return;
  }
  if (!pool.has_threads()) {
    const ThreadPoolScope inside(&pool);
    work();
    return;
  }
  const std::function<void(size_t)> job = [&](size_t) { work(); };
  auto batch = std::make_shared<Batch>();
  batch->count = 1;
  batch->job = &job;
  batch->max_helpers = 1;
  pool.submit(batch, 1);
  batch->wait();
}

}  // namespace

WorkerPool* cached_pool(size_t threads) {
  const size_t t = std::max<size_t>(threads, 1);
  PoolCache& cache = pool_cache();
  std::lock_guard lock(cache.mutex);
  for (const auto& [count, pool] : cache.pools) {
    if (count == t) return pool;
  }
  // The default pool serves its own size, so no count has two pools.
  WorkerPool* pool = worker_pool_started() && default_pool().size() == t ? &default_pool() : build_pool(t);
  if (pool != nullptr) cache.pools.emplace_back(t, pool);
  return pool;
}

size_t pool_thread_count(const WorkerPool& pool) { return pool.size(); }

WorkerPool* current_pool() { return pool_of_thread(); }

size_t current_pool_size() { return std::max<size_t>(worker_thread_count(), 1); }

void run_in_pool_void(size_t threads, const std::function<void()>& work) {
  const size_t t = std::max<size_t>(threads, 1);
  if (t >= current_pool_size()) {
    work();
    return;
  }
  WorkerPool* pool = cached_pool(t);
  if (pool == nullptr) {
    work();
    return;
  }
  run_on(*pool, work);
}

}  // namespace kx
