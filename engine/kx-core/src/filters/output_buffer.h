// A decoder's output: a byte buffer written through a raw pointer, grown
// geometrically and never beyond the decoder's cap, so that the decoding
// loops do no per-byte bookkeeping and hostile input cannot make it allocate
// more than allowed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <vector>

#include "kx/core/decode_budget.h"
#include "kx/error.h"

namespace kx::filters {

inline Error out_of_memory_decoding() { return Error::limit("out of memory while decoding"); }

class OutputBuffer {
 public:
  // `cap`: the most bytes the buffer will ever hold.
  explicit OutputBuffer(uint64_t cap) : cap_(static_cast<size_t>(std::min<uint64_t>(cap, SIZE_MAX / 2))) {}

  // Allocates min(cap, n) bytes up front; false when memory runs out.
  bool reserve(uint64_t n) { return resize_to(static_cast<size_t>(std::min<uint64_t>(n, cap_))); }

  // Makes room for `n` more bytes, the caller having made sure that
  // size() + n <= cap(); false when memory runs out.
  bool ensure(size_t n) {
    if (n <= buf_.size() - used_) return true;
    size_t want = std::max({used_ + n, buf_.size() * 2, size_t{4096}});
    return resize_to(std::min(want, cap_));
  }

  size_t cap() const { return cap_; }
  size_t size() const { return used_; }
  // Bytes that may still be written before the cap.
  size_t room_to_cap() const { return cap_ - used_; }
  uint8_t* end() { return buf_.data() + used_; }
  uint8_t* data() { return buf_.data(); }
  void advance(size_t n) { used_ += n; }

  void put(uint8_t byte) { buf_[used_++] = byte; }

  // The written bytes; the buffer is left empty.
  std::vector<uint8_t> take() {
    buf_.resize(used_);
    // A buffer much larger than its contents gives its spare room back.
    if (buf_.capacity() - used_ > used_ / 4 + 65536) buf_.shrink_to_fit();
    (void)charge_.to(used_);
    charge_.keep();
    used_ = 0;
    return std::move(buf_);
  }

  // Why `reserve` or `ensure` failed: the decode budget's error, or memory.
  Error failure() const { return refused_ ? *refused_ : out_of_memory_decoding(); }

 private:
  bool resize_to(size_t n) {
    if (n <= buf_.size()) return true;
    if (Status claimed = charge_.to(n); !claimed.ok()) {
      refused_ = claimed.error();
      return false;
    }
    try {
      buf_.resize(n);
    } catch (const std::exception&) {  // bad_alloc, or length_error past the vector's maximum
      return false;
    }
    return true;
  }

  std::vector<uint8_t> buf_;
  size_t used_ = 0;
  size_t cap_;
  DecodeCharge charge_;
  std::optional<Error> refused_;
};

}  // namespace kx::filters
