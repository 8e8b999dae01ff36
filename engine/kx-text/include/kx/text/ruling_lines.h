// The ruling lines of a text page (thin strokes and filled bars, in page
// space, in the order the page drew them). Some may not have been found
// yet: annotation appearances that draw nothing but paths add no text, so
// the page build leaves them to run when a reader of the lines (tables,
// form-field candidates) first asks. Immutable once built apart from that
// one completion, which concurrent first readers wait for.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "kx/geometry.h"

namespace kx::text {

// Lines still to be found, and where they go among those already known.
class PendingRulings {
 public:
  virtual ~PendingRulings() = default;
  // `known` with the pending lines put where the page drew them.
  virtual std::vector<Rect> merged_with(std::span<const Rect> known) const = 0;
  // A rough count of the bytes held until then.
  virtual uint64_t memory_estimate() const = 0;
};

class RulingLines {
 public:
  RulingLines() = default;
  explicit RulingLines(std::vector<Rect> known, std::shared_ptr<const PendingRulings> pending = nullptr);
  RulingLines(const RulingLines& other) { copy_from(other); }
  RulingLines& operator=(const RulingLines& other) {
    if (this != &other) copy_from(other);
    return *this;
  }
  RulingLines(RulingLines&& other) noexcept { take_from(other); }
  RulingLines& operator=(RulingLines&& other) noexcept {
    if (this != &other) take_from(other);
    return *this;
  }

  // Every line: the pending ones are found on the first call. A completion
  // that fails (an allocation refused) throws and is tried again next time.
  const std::vector<Rect>& lines() const;
  // Adds a known line after the others (layouts made by hand).
  void add(const Rect& r) { known_.push_back(r); }
  // A rough count of the bytes the lines hold, pending ones included.
  uint64_t memory_estimate() const;

 private:
  void copy_from(const RulingLines& other);
  void take_from(RulingLines& other) noexcept;

  std::vector<Rect> known_;
  bool deferred_ = false;
  // Completed once through a const layout; the pending work is dropped then.
  mutable std::mutex lock_;
  mutable std::atomic<bool> ready_{false};
  mutable std::shared_ptr<const PendingRulings> pending_;
  mutable std::vector<Rect> merged_;
};

}  // namespace kx::text
