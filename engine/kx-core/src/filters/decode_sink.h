// Where a streaming decoder's output goes when the caller wants it as one
// buffer: a per-thread scratch first, then one main buffer reserved from
// the ratio seen in the scratch. Output beyond that reservation is only
// counted: the main buffer is released and the caller decodes the stream
// again into one buffer of the counted length, so the output never lives
// twice and a bomb costs its cap, not more. Deflate and LZW share it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "kx/core/decode_budget.h"
#include "kx/result.h"

namespace kx::filters {

class DecodeSink {
 public:
  // `oom_text`: the limit error's text when a buffer cannot be allocated.
  DecodeSink(uint64_t cap, std::string_view oom_text) : cap_(cap), oom_text_(oom_text) {}

  // Starts in the scratch, or straight in a main buffer of `known_size`
  // bytes (capped, at least 1).
  Status start(std::optional<uint64_t> known_size);

  uint64_t total() const { return total_; }
  // True when the output went past the main buffer and was only counted.
  bool counted_only() const { return phase_ == Phase::Counting; }

  // Free room of the current buffer.
  std::span<uint8_t> room();
  void wrote(size_t n);

  // The room is used up and total() is below the cap: make more. `consumed`
  // and `input_size` let the scratch phase estimate the decoded size.
  Status grow(uint64_t consumed, uint64_t input_size);

  // One buffer of exactly the total length; not for counted output.
  Result<std::vector<uint8_t>> finish();

  // A zero-filled buffer of `size` bytes for the second pass over counted output.
  Result<std::vector<uint8_t>> exact_buffer(uint64_t size);

  Error out_of_memory() const;

 private:
  enum class Phase : uint8_t { Scratch, Main, Counting };

  uint64_t main_step() const;
  // Reserves `reserve` bytes and makes the first `size` of them writable.
  Status start_main(uint64_t reserve, uint64_t size);

  uint64_t cap_;
  std::string_view oom_text_;
  uint64_t total_ = 0;
  Phase phase_ = Phase::Scratch;
  uint8_t* scratch_ = nullptr;
  size_t scratch_size_ = 0;
  size_t scratch_used_ = 0;
  std::vector<uint8_t> main_;
  size_t main_used_ = 0;
  DecodeCharge charge_;  // the main or exact buffer (the scratch is the thread's)
};

// Buffers are addressed with size_t; sizes above it could never be allocated anyway.
inline size_t to_buffer_size(uint64_t n) { return static_cast<size_t>(n < SIZE_MAX / 2 ? n : SIZE_MAX / 2); }

}  // namespace kx::filters
