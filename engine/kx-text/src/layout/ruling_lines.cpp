/*
 * Serves a page's ruling lines, merging a pending source into the known ones when lines() is first
 * called. An atomic flag lets later calls skip the mutex, which also guards the merge, copies and
 * moves.
 */
#include "kx/text/ruling_lines.h"

namespace kx::text {

// deferred_ tests the parameter that pending_ moves from, so it must be declared ahead of
// pending_.
RulingLines::RulingLines(std::vector<Rect> known, std::shared_ptr<const PendingRulings> pending)
    : known_(std::move(known)), deferred_(pending != nullptr), pending_(std::move(pending)) {}

const std::vector<Rect>& RulingLines::lines() const {
  if (!deferred_) return known_;
  if (ready_.load(std::memory_order_acquire)) return merged_;
  std::lock_guard lock(lock_);
  // Another thread may have merged while this one waited for the lock.
  if (!ready_.load(std::memory_order_relaxed)) {
    merged_ = pending_->merged_with(known_);
    pending_.reset();
    ready_.store(true, std::memory_order_release);
  }
  return merged_;
}

uint64_t RulingLines::memory_estimate() const {
  uint64_t bytes = known_.capacity() * sizeof(Rect);
  if (!deferred_) return bytes;
  std::lock_guard lock(lock_);
  bytes += merged_.capacity() * sizeof(Rect);
  if (pending_) bytes += pending_->memory_estimate();
  return bytes;
}

void RulingLines::copy_from(const RulingLines& other) {
  std::scoped_lock lock(lock_, other.lock_);
  known_ = other.known_;
  deferred_ = other.deferred_;
  pending_ = other.pending_;
  merged_ = other.merged_;
  ready_.store(other.ready_.load(std::memory_order_acquire), std::memory_order_release);
}

void RulingLines::take_from(RulingLines& other) noexcept {
  std::scoped_lock lock(lock_, other.lock_);
  known_ = std::move(other.known_);
  deferred_ = other.deferred_;
  pending_ = std::move(other.pending_);
  merged_ = std::move(other.merged_);
  ready_.store(other.ready_.load(std::memory_order_acquire), std::memory_order_release);
  // What is left behind holds no line.
  other.known_.clear();
  other.merged_.clear();
  // With deferred_ false, lines() returns the emptied known_ and never reaches the moved-from
  // pending_.
  other.deferred_ = false;
  other.ready_.store(false, std::memory_order_release);
}

}  // namespace kx::text
