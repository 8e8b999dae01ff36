// What the image codecs share: the raster they return, the size check of a
// decoded image under the document's Limits, the fallible filled buffer,
// one memory budget for all the buffers of a decode, and the guard that
// turns an internal failure into the codec's error.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kx/limits.h"
#include "kx/pixmap.h"
#include "kx/result.h"

namespace kx {

// A decoded image: rows top to bottom without gaps, components interleaved.
struct CodecRaster {
  std::vector<uint8_t> pixels;
  uint32_t width = 0;
  uint32_t height = 0;
  ColorKind colour = ColorKind::gray();
  uint8_t components = 0;
  uint8_t bits_per_component = 8;
  // The size the data itself claims; larger than width x height when the
  // raster was cut to the size the caller declared.
  uint32_t coded_width = 0;
  uint32_t coded_height = 0;
};

// The size the image's dictionary declares, given to a codec that can stop
// at it: pixels right of or below it are never stored, so a few bytes whose
// header claims a huge raster cost no more than the image declared. 0 on an
// axis: not bounded on that axis.
struct DeclaredSize {
  uint32_t width = 0;
  uint32_t height = 0;

  uint32_t cap_width(uint32_t coded) const { return width != 0 && coded > width ? width : coded; }
  uint32_t cap_height(uint32_t coded) const { return height != 0 && coded > height ? height : coded; }
};

// Bytes of a width x height image whose rows hold width x numerator /
// divisor bytes, rounded up; checked against the pixel and allocation
// limits. divisor must be at least 1.
Result<uint64_t> image_buffer_size(const Limits& limits, uint64_t width, uint64_t height, uint64_t numerator,
                                   uint64_t divisor);

// `length` bytes all equal to `value`, or LimitExceeded when the memory
// cannot be had.
Result<std::vector<uint8_t>> alloc_filled(uint64_t length, uint8_t value);

// One decode's memory: every large buffer of the decode is charged here
// before it is made, so that all of them together stay within the
// allocation limit (one buffer each within it is not enough: a stream of a
// few hundred bytes can ask for many planes of gigabytes). Used by one
// thread, the decode's caller.
class DecodeBudget {
 public:
  explicit DecodeBudget(const Limits& limits) : total_(limits.alloc_limit) {}

  Status charge(uint64_t bytes);
  void release(uint64_t bytes) { used_ -= bytes <= used_ ? bytes : used_; }
  uint64_t remaining() const { return total_ - used_; }
  uint64_t used() const { return used_; }

 private:
  uint64_t total_;
  uint64_t used_ = 0;
};

// The caller's stop request: polled between pieces of work, so that a
// render that is cancelled does not wait for a hostile image to finish. It
// is a flag the caller raises, or a question the decode asks the caller
// (`poll(context)` true stops): a render answers from its own monitor,
// which the codecs cannot see. Either may be polled from worker threads.
class CancelFlag {
 public:
  constexpr CancelFlag() = default;
  constexpr CancelFlag(std::nullptr_t) {}
  constexpr CancelFlag(const std::atomic<bool>* flag) : flag_(flag) {}
  constexpr CancelFlag(bool (*poll)(void*), void* context) : poll_(poll), context_(context) {}

  bool raised() const {
    return (flag_ != nullptr && flag_->load(std::memory_order_relaxed)) || (poll_ != nullptr && poll_(context_));
  }

 private:
  const std::atomic<bool>* flag_ = nullptr;
  bool (*poll_)(void*) = nullptr;
  void* context_ = nullptr;
};
inline bool cancelled(const CancelFlag& flag) { return flag.raised(); }
Error cancelled_error(std::string_view codec);

// The Codec error "{codec}: internal decoder failure".
Error internal_failure(std::string_view codec);

// Runs `decode`; anything that escapes it as an exception becomes
// internal_failure(codec).
template <class T>
Result<T> run_guarded(std::string_view codec, const std::function<Result<T>()>& decode) {
  try {
    return decode();
  } catch (...) {
    return internal_failure(codec);
  }
}

}  // namespace kx
