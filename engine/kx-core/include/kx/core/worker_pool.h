// The engine's process-wide data-parallel worker pool: band rendering, the
// image codecs and the writer hand it batches of independent items and wait
// for them.
//
// The pool is built by its first batch, with the size last given to
// `set_worker_threads` (the call behind kx_set_threads), else the value of
// KXPDF_THREADS, else the processors the process may use (available_cpus);
// later sizes given there change nothing, but resize_worker_pool changes it at any time. A pool of one
// thread starts none: the threads that wait for its batches run their
// items.
// Beside it, pools of chosen sizes (pool_cache.h): on a thread working
// inside one of those, batches go to that pool and worker_thread_count()
// gives its size; everywhere else the functions below mean the default
// pool.
// Any number of threads may submit batches at once. A thread that waits for
// its batch runs the batch's unstarted items itself, so a batch started from
// inside an item (on a pool thread or not) always finishes: every wait is for
// items that some thread is already running. A batch wakes the threads that
// went idle last, so that light batches keep coming to the same few threads
// (their caches, thread-local buffers and allocator arenas stay warm and
// bounded) instead of rotating through the whole pool.
//
// Once built, even idle, the pool makes the process multi-threaded, and
// from then on libstdc++ counts shared_ptr references with locked
// instructions and glibc's malloc takes its arena locks: a light text page
// (poppler-90-0-fuzzed at 150 dpi) takes 4-7 % longer than in a process
// that never started a second thread, with the same instructions, whatever
// the pool's size (one thread included) and with no batch run on it.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace kx {

// Sets the thread count of the pool to be built; 0 restores the default.
// Ignored once the pool exists.
void set_worker_threads(size_t count);

// The thread count the pool has, or will have when built now; inside a
// pool of pool_cache.h, that pool's.
size_t worker_thread_count();
// The size a pool built now would take with no size set: KXPDF_THREADS,
// else the processors the calling thread may use.
size_t default_worker_thread_count();

// True once the first batch (or start_worker_pool) has built the pool.
bool worker_pool_started();

// Builds the pool now, with the size set, unless it exists.
void start_worker_pool();

// Gives the pool `count` threads (0: the default count), building it when
// there is none. Threads beyond the count finish the batches queued before
// the call and end, joined before it returns; so do the threads of the
// pools of pool_cache.h of `count` or more, which start again when the
// pool grows past them and work asks for them. A count of 1 leaves no
// thread of any pool running. On a pool thread nothing changes and false
// is returned (it would wait for itself); false too when a thread cannot
// start (the pool keeps those that did).
bool resize_worker_pool(size_t count);

// True on one of the pool's own threads (or of a pool of pool_cache.h).
bool on_worker_thread();

// Pool threads waiting for work now (0 before the pool is built).
size_t idle_worker_threads();

// The default size from the text of KXPDF_THREADS: one or more decimal
// digits, optionally after "+", not 0 and within size_t; anything else is
// none.
std::optional<size_t> parse_thread_count(std::string_view text);

// Runs job(i) for every i in [0, count) on the pool and the calling thread
// and returns when all started items have finished. Items start in index
// order. Once `*stop` reads true, items not yet started are skipped. An
// exception thrown by an item stops the batch and is rethrown here.
// Returns true when every item ran.
bool parallel_for(size_t count, const std::function<void(size_t)>& job,
                  const std::atomic<bool>* stop = nullptr);

// As parallel_for, with at most `helpers` pool threads joining the caller
// (0: the caller alone). A batch too light for the whole pool wakes only a
// few threads, whose wake-ups it can repay, and keeps the rest of the pool
// (and their buffers and allocator arenas) cold.
bool parallel_for_helped(size_t count, size_t helpers, const std::function<void(size_t)>& job,
                         const std::atomic<bool>* stop = nullptr);

// A batch whose items run on the pool while the thread that started it goes
// on with other work. finish() runs the items no thread has started on the
// calling thread, waits for the others and rethrows the first item's
// exception; the destructor finishes a batch not yet finished (dropping
// that exception).
class PendingBatch {
 public:
  PendingBatch() noexcept;
  PendingBatch(PendingBatch&&) noexcept;
  PendingBatch& operator=(PendingBatch&& other) noexcept;
  PendingBatch(const PendingBatch&) = delete;
  PendingBatch& operator=(const PendingBatch&) = delete;
  ~PendingBatch();

  // True when every item ran (a batch never started counts as done).
  bool finish();

 private:
  friend PendingBatch parallel_start(size_t, size_t, std::function<void(size_t)>);
  struct State;
  std::unique_ptr<State> state_;
};

// Starts job(i) for every i in [0, count) on at most `helpers` pool
// threads and returns at once; the job is kept until the batch finishes.
// With no helpers (or a pool of one) every item waits for finish().
PendingBatch parallel_start(size_t count, size_t helpers, std::function<void(size_t)> job);

// Order-preserving map: element i is fn(i), or empty when the stop flag
// skipped item i.
template <class Fn>
auto parallel_map(size_t count, Fn&& fn, const std::atomic<bool>* stop = nullptr)
    -> std::vector<std::optional<std::invoke_result_t<Fn&, size_t>>> {
  std::vector<std::optional<std::invoke_result_t<Fn&, size_t>>> out(count);
  parallel_for(count, [&](size_t i) { out[i].emplace(fn(i)); }, stop);
  return out;
}

}  // namespace kx
