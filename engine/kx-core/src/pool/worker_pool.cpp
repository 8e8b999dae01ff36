#include "kx/core/worker_pool.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

namespace kx {
namespace {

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
  size_t finished = 0;  // guarded by mutex
  std::exception_ptr error;  // guarded by mutex; the first item's exception

  bool stopped() const {
    return failed.load(std::memory_order_relaxed) ||
           (stop != nullptr && stop->load(std::memory_order_relaxed));
  }

  // Claims and runs items until none is left; returns when this thread has
  // nothing more to start.
  void run_items() {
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

  bool exhausted() const { return next.load(std::memory_order_relaxed) >= count; }
};

thread_local bool t_on_worker = false;

std::mutex g_config_mutex;
size_t g_requested = 0;           // guarded by g_config_mutex; 0: the default
std::atomic<bool> g_started{false};

size_t default_thread_count() {
  if (const char* env = std::getenv("KXPDF_THREADS")) {
    if (auto n = parse_thread_count(env)) return *n;
  }
  const unsigned hw = std::thread::hardware_concurrency();
  return hw == 0 ? 1 : hw;
}

class Pool {
 public:
  // One thread means the callers alone: every batch's items run on the
  // thread that waits for it, and no thread is started.
  explicit Pool(size_t threads) : size_(threads) {
    const size_t started = threads > 1 ? threads : 0;
    workers_.reserve(started);
    idle_.reserve(started);
    for (size_t i = 0; i < started; ++i) workers_.push_back(std::make_unique<Worker>());
    for (size_t i = 0; i < started; ++i) {
      Worker* me = workers_[i].get();
      me->thread = std::thread([this, me] { work(*me); });
    }
  }

  size_t size() const { return size_; }

  size_t idle() {
    std::lock_guard lock(mutex_);
    return idle_.size();
  }

  void submit(const std::shared_ptr<Batch>& batch, size_t items_for_pool) {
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

 private:
  struct Worker {
    std::condition_variable wake;
    bool woken = false;  // guarded by mutex_
    std::thread thread;
  };

  // Pool threads live for the process: the pool is never destroyed, so no
  // exit-time destructor can meet a batch still running.
  void work(Worker& me) {
    t_on_worker = true;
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

  // Drops exhausted batches from the front; true with `out` set to the
  // first batch with items left that still takes a helper. Called with
  // mutex_ held.
  bool take_front(std::shared_ptr<Batch>& out) {
    while (!queue_.empty() && queue_.front()->exhausted()) queue_.pop_front();
    for (const std::shared_ptr<Batch>& batch : queue_) {
      if (batch->exhausted() || batch->helpers >= batch->max_helpers) continue;
      ++batch->helpers;
      out = batch;
      return true;
    }
    return false;
  }

  size_t size_;
  std::mutex mutex_;
  std::deque<std::shared_ptr<Batch>> queue_;
  std::vector<std::unique_ptr<Worker>> workers_;
  std::vector<Worker*> idle_;  // guarded by mutex_; the last to go idle at the back
};

Pool& pool() {
  static Pool* instance = [] {
    size_t n;
    {
      // Marked started under the lock, so a later size request sees it.
      std::lock_guard lock(g_config_mutex);
      n = g_requested != 0 ? g_requested : default_thread_count();
      g_started.store(true, std::memory_order_release);
    }
    return new Pool(n);
  }();
  return *instance;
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

void set_worker_threads(size_t count) {
  std::lock_guard lock(g_config_mutex);
  if (!g_started.load(std::memory_order_acquire)) g_requested = count;
}

size_t worker_thread_count() {
  if (g_started.load(std::memory_order_acquire)) return pool().size();
  std::lock_guard lock(g_config_mutex);
  return g_requested != 0 ? g_requested : default_thread_count();
}

bool worker_pool_started() { return g_started.load(std::memory_order_acquire); }

void start_worker_pool() { (void)pool(); }

bool on_worker_thread() { return t_on_worker; }

size_t idle_worker_threads() { return worker_pool_started() ? pool().idle() : 0; }

namespace {

// The caller's part of a batch: the items nobody has started, then the wait.
bool join_batch(Batch& batch) {
  batch.run_items();
  std::unique_lock lock(batch.mutex);
  batch.all_done.wait(lock, [&] { return batch.finished == batch.count; });
  if (batch.error) std::rethrow_exception(batch.error);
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
  if (helpers > 0 && worker_thread_count() > 1) pool().submit(batch, count);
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
  if (count > 1 && helpers > 0) pool().submit(batch, count - 1);
  // The caller takes items too; afterwards it waits only for items other
  // threads have already started.
  return join_batch(*batch);
}

}  // namespace kx
