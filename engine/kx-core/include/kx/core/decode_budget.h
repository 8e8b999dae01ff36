// The decoded bytes that the decodes of one document hold at once. Every
// decode of the document's streams runs in a scope of its budget; the
// buffers it grows on the way (a decoder's output, the chain's current
// data) claim bytes from that budget as they grow.
//
// A claim that does not fit waits, except the claims of the oldest holder
// (the decode that has held budget the longest), which always go on up to
// the decode's own cap. So every waiting decode waits, directly or through
// others, on one that never waits and releases its bytes when it ends: no
// circle of waits can form, no decode fails for want of budget, and the
// bytes held at once stay below the budget plus what the oldest decode
// takes past it. A decode alone is never held back by the budget.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>

#include "kx/result.h"

namespace kx {

class DecodeBudget {
 public:
  explicit DecodeBudget(uint64_t bytes) : limit_(bytes) {}
  DecodeBudget(const DecodeBudget&) = delete;
  DecodeBudget& operator=(const DecodeBudget&) = delete;

  uint64_t limit() const { return limit_; }
  uint64_t held() const;
  // The most bytes held at once so far (the figure a test or benchmark reads).
  uint64_t peak() const;

  // Makes this budget the one that the decoding buffers of this thread
  // claim from, for the scope's life. A scope opened inside another (a
  // decode started while one is running on the same thread) never waits,
  // since the outer decode could not release what it holds meanwhile: a
  // claim of it that does not fit fails with a limit error.
  class Scope {
   public:
    explicit Scope(DecodeBudget* budget);
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    ~Scope();

   private:
    friend class DecodeBudget;
    friend class DecodeCharge;
    Status claim(uint64_t bytes);
    void release(uint64_t bytes);

    DecodeBudget* budget_;
    Scope* outer_;
    uint64_t held_ = 0;
    uint64_t since_ = 0;  // order in which holders started holding
  };

 private:
  Status claim(Scope& scope, uint64_t bytes, bool may_wait);
  void release(Scope& scope, uint64_t bytes);

  const uint64_t limit_;
  mutable std::mutex lock_;
  std::condition_variable released_;
  uint64_t used_ = 0;
  uint64_t peak_ = 0;
  std::set<uint64_t> holders_;  // the `since_` of every scope holding bytes; the first is the oldest
  uint64_t next_since_ = 0;
};

// One buffer's claim on the budget of the thread's current scope; without
// a scope it claims nothing and never fails.
class DecodeCharge {
 public:
  DecodeCharge();
  DecodeCharge(const DecodeCharge&) = delete;
  DecodeCharge& operator=(const DecodeCharge&) = delete;
  ~DecodeCharge();

  // Grows the claim to `bytes` before the buffer grows (may wait, or fail
  // with a limit error), or shrinks it after the buffer shrank.
  Status to(uint64_t bytes);
  // The buffer leaves as the decode's result: its bytes stay claimed until
  // the scope ends.
  void keep() { bytes_ = 0; }

 private:
  DecodeBudget::Scope* scope_;
  uint64_t bytes_ = 0;
};

}  // namespace kx
