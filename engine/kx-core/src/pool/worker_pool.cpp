#include "kx/core/worker_pool.h"

#include "kx/core/available_cpus.h"

#include "worker_pool_p.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace kx {
namespace {

std::mutex g_config_mutex;
size_t g_requested = 0;           // guarded by g_config_mutex; 0: the default
std::atomic<bool> g_started{false};


}  // namespace

size_t default_worker_thread_count() {
  if (const char* env = std::getenv("KXPDF_THREADS")) {
    if (auto n = parse_thread_count(env)) return *n;
  }
  // A process held to a few processors (taskset, a container's CPU set)
  // gets a thread for each of those, not for every processor of the machine.
  return available_cpus();
}

WorkerPool& default_pool() {
  static WorkerPool* instance = [] {
    size_t n;
    {
      // Marked started under the lock, so a later size request sees it.
      std::lock_guard lock(g_config_mutex);
      n = g_requested != 0 ? g_requested : default_worker_thread_count();
      g_started.store(true, std::memory_order_release);
    }
    // Never freed, even when a thread fails to start: those already
    // started use it. Nobody else sees it yet, so no lock is needed.
    auto* pool = new WorkerPool(n);
    RetiredWorkers none;
    if (!pool->set_thread_count(WorkerPool::threads_for(n), none)) {
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                              "cannot start the worker pool's threads");
    }
    return pool;
  }();
  return *instance;
}

namespace {

// Where this thread's batches go: the pool it works for, else the default.
WorkerPool& batch_pool() {
  WorkerPool* own = pool_of_thread();
  return own != nullptr ? *own : default_pool();
}

}  // namespace

std::optional<size_t> parse_thread_count(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  size_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const size_t digit = static_cast<size_t>(c - '0');
    if (value > (std::numeric_limits<size_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  if (value == 0) return std::nullopt;
  return value;
}

size_t default_pool_size() {
  if (g_started.load(std::memory_order_acquire)) return default_pool().size();
  std::lock_guard lock(g_config_mutex);
  return g_requested != 0 ? g_requested : default_worker_thread_count();
}

bool resize_worker_pool(size_t count) {
  // A pool thread would wait for itself.
  if (on_pool_thread()) return false;
  set_worker_threads(count);  // the size, when this call builds the pool
  WorkerPool& pool = default_pool();
  const size_t size = count != 0 ? count : default_worker_thread_count();
  RetiredWorkers retired;
  bool started;
  {
    std::lock_guard lock(pool_threads_mutex());
    pool.set_size(size);
    started = pool.set_thread_count(WorkerPool::threads_for(size), retired);
    park_cached_pools(size, retired);
  }
  join_retired(retired);
  return started;
}

void set_worker_threads(size_t count) {
  std::lock_guard lock(g_config_mutex);
  if (!g_started.load(std::memory_order_acquire)) g_requested = count;
}

size_t worker_thread_count() {
  if (const WorkerPool* own = pool_of_thread()) return own->size();
  if (g_started.load(std::memory_order_acquire)) return default_pool().size();
  std::lock_guard lock(g_config_mutex);
  return g_requested != 0 ? g_requested : default_worker_thread_count();
}

bool worker_pool_started() { return g_started.load(std::memory_order_acquire); }

void start_worker_pool() { (void)default_pool(); }

bool on_worker_thread() { return on_pool_thread(); }

size_t idle_worker_threads() { return worker_pool_started() ? default_pool().idle() : 0; }

namespace {

// The caller's part of a batch: the items nobody has started, then the wait.
bool join_batch(Batch& batch) {
  batch.run_items();
  batch.wait();
  return !batch.skipped_any.load(std::memory_order_relaxed);
}

}  // namespace

struct PendingBatch::State {
  std::function<void(size_t)> job;
  std::shared_ptr<Batch> batch;
};

PendingBatch::PendingBatch() noexcept = default;
PendingBatch::PendingBatch(PendingBatch&&) noexcept = default;

PendingBatch& PendingBatch::operator=(PendingBatch&& other) noexcept {
  if (this != &other) {
    try {
      finish();
    } catch (...) {
    }
    state_ = std::move(other.state_);
  }
  return *this;
}

PendingBatch::~PendingBatch() {
  try {
    finish();
  } catch (...) {
  }
}

bool PendingBatch::finish() {
  if (!state_) return true;
  // Released however the wait ends, so a rethrown failure is reported once.
  const std::unique_ptr<State> state = std::move(state_);
  return join_batch(*state->batch);
}

PendingBatch parallel_start(size_t count, size_t helpers, std::function<void(size_t)> job) {
  PendingBatch pending;
  if (count == 0) return pending;
  pending.state_ = std::make_unique<PendingBatch::State>();
  pending.state_->job = std::move(job);
  auto batch = std::make_shared<Batch>();
  batch->count = count;
  batch->job = &pending.state_->job;
  batch->max_helpers = helpers;
  pending.state_->batch = batch;
  if (helpers > 0 && worker_thread_count() > 1) batch_pool().submit(batch, count);
  return pending;
}

bool parallel_for(size_t count, const std::function<void(size_t)>& job, const std::atomic<bool>* stop) {
  return parallel_for_helped(count, SIZE_MAX, job, stop);
}

bool parallel_for_helped(size_t count, size_t helpers, const std::function<void(size_t)>& job,
                         const std::atomic<bool>* stop) {
  if (count == 0) return true;
  auto batch = std::make_shared<Batch>();
  batch->count = count;
  batch->job = &job;
  batch->stop = stop;
  batch->max_helpers = helpers;
  // The caller takes an item itself.
  if (count > 1 && helpers > 0) batch_pool().submit(batch, count - 1);
  // The caller takes items too; afterwards it waits only for items other
  // threads have already started.
  return join_batch(*batch);
}

}  // namespace kx
