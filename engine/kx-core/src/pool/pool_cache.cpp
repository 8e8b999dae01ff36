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
// work runs. Never freed: pools are kept, their threads parked, for the
// process.
struct PoolCache {
  std::mutex mutex;
  std::vector<std::pair<size_t, WorkerPool*>> pools;
};

PoolCache& pool_cache() {
  static PoolCache* cache = new PoolCache;
  return *cache;
}

// Hands `work` to a thread of `pool` and waits for it. The caller does not
// take the job itself: the work must run inside the pool. A pool without
// threads (of one, or parked) runs it on the caller, inside the pool.
void run_on(WorkerPool& pool, const std::function<void()>& work) {
  if (pool_of_thread() == &pool) {
    work();
    return;
  }
  const std::function<void(size_t)> job = [&](size_t) { work(); };
  auto batch = std::make_shared<Batch>();
  batch->count = 1;
  batch->job = &job;
  batch->max_helpers = 1;
  if (!pool.submit(batch, 1)) {
    const ThreadPoolScope inside(&pool);
    work();
    return;
  }
  batch->wait();
}

}  // namespace

WorkerPool* cached_pool(size_t threads) {
  const size_t t = std::max<size_t>(threads, 1);
  PoolCache& cache = pool_cache();
  WorkerPool* pool = nullptr;
  bool built = false;
  {
    std::lock_guard lock(cache.mutex);
    for (const auto& [count, cached] : cache.pools) {
      if (count == t) pool = cached;
    }
    if (pool == nullptr) {
      // Never freed: its threads, once started, refer to it.
      pool = new WorkerPool(t);
      cache.pools.emplace_back(t, pool);
      built = true;
    }
  }
  // Threads only while the default pool is larger (else they were parked
  // by resize_worker_pool or would be); started again after a park.
  const size_t wanted = WorkerPool::threads_for(t);
  RetiredWorkers none;
  std::lock_guard lock(pool_threads_mutex());
  if (t < default_pool_size() && pool->thread_count() < wanted && !pool->set_thread_count(wanted, none) &&
      built && pool->thread_count() == 0) {
    return nullptr;
  }
  return pool;
}

void park_cached_pools(size_t size, RetiredWorkers& retired) {
  PoolCache& cache = pool_cache();
  std::lock_guard lock(cache.mutex);
  for (const auto& [count, pool] : cache.pools) {
    if (count >= size) (void)pool->set_thread_count(0, retired);
  }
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
