// Worker pools of chosen sizes beside the default pool (worker_pool.h):
// one pool per thread count, kept in a process-wide cache behind one mutex,
// built the first time work asks for that count and living until the
// process ends.
//
// Work handed to a pool of t threads runs on one of its threads and sees
// itself inside that pool: the batches it starts (parallel_for and the
// rest) go to that pool, and worker_thread_count() and current_pool_size()
// give t there. A pool is used only when it is smaller than the pool the
// caller is in, so the sizes fall along every chain of nested calls and no
// wait can come back round to a pool that is waiting.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace kx {

class WorkerPool;

// The cached pool of exactly max(threads, 1) threads, built now when there
// is none; nullptr when its threads cannot be started. The same count
// always gives the same pool.
WorkerPool* cached_pool(size_t threads);

// The thread count of a pool.
size_t pool_thread_count(const WorkerPool& pool);

// The pool the calling thread works in (a default-pool thread gives the
// default pool), or nullptr on a thread outside every pool.
WorkerPool* current_pool();

// The thread count of the calling thread's pool; outside every pool the
// size the default pool has or will have (worker_thread_count()).
size_t current_pool_size();

// Runs work on the cached pool of t = max(threads, 1) threads when t is
// below current_pool_size(), and blocks until it is done; otherwise, or
// when that pool cannot be built, runs it on the calling thread. An
// exception of the work reaches the caller.
void run_in_pool_void(size_t threads, const std::function<void()>& work);

template <class Fn>
auto run_in_pool(size_t threads, Fn&& work) -> std::invoke_result_t<Fn&> {
  using R = std::invoke_result_t<Fn&>;
  if constexpr (std::is_void_v<R>) {
    run_in_pool_void(threads, [&] { work(); });
  } else {
    std::optional<R> out;
    run_in_pool_void(threads, [&] { out.emplace(work()); });
    return std::move(*out);
  }
}

}  // namespace kx
