/*
 * Runs one thread that waits through two deadlines, the limit and then the grace, unless disarm
 * ends the wait. The mutex guards armed_ and fired_, which the threads share.
 */
#include "watchdog.h"

namespace kestrel::thumbnail {

Watchdog::Watchdog(std::chrono::milliseconds limit, std::chrono::milliseconds grace, int* cancel, void (*expire)())
    : cancel_(cancel), expire_(expire) {
  thread_ = std::thread([this, limit, grace] { watch(limit, grace); });
}

Watchdog::~Watchdog() {
  disarm();
  thread_.join();
}

void Watchdog::disarm() {
  {
    std::lock_guard lock(mutex_);
    armed_ = false;
  }
  wake_.notify_all();
}

bool Watchdog::fired() const {
  std::lock_guard lock(mutex_);
  return fired_;
}

void Watchdog::watch(std::chrono::milliseconds limit, std::chrono::milliseconds grace) {
  const auto start = std::chrono::steady_clock::now();
  std::unique_lock lock(mutex_);
  // The predicate ignores spurious wakeups and notices a disarm that came before the wait.
  if (wake_.wait_until(lock, start + limit, [this] { return !armed_; })) return;
  fired_ = true;
  // The engine reads the flag from its render threads.
  if (cancel_) __atomic_store_n(&cancel_[0], 1, __ATOMIC_SEQ_CST);
  if (wake_.wait_until(lock, start + limit + grace, [this] { return !armed_; })) return;
  // Released so that disarm and fired do not block while expire_ runs.
  lock.unlock();
  expire_();
}

}  // namespace kestrel::thumbnail
