/*
 * Shared helpers of the codecs: checked buffer sizes, filled allocations, the running allocation
 * budget and two common errors. Size and memory problems come back as limit errors rather than
 * exceptions or wrapped numbers.
 */
#include "kx/codecs/codec_raster.h"

#include <new>
#include <string>

namespace kx {

Result<uint64_t> image_buffer_size(const Limits& limits, uint64_t width, uint64_t height, uint64_t numerator,
                                   uint64_t divisor) {
  if (width == 0 || height == 0) {
    return Error::codec("empty image " + std::to_string(width) + "x" + std::to_string(height));
  }
  KX_TRY(limits.check_pixels(width, height));
  uint64_t units = 0;
  if (__builtin_mul_overflow(width, numerator, &units)) return Error::limit("image row size overflow");
  // Rounds up to whole bytes: 10 pixels at 1/8 byte each take 2 bytes.
  const uint64_t row = units / divisor + (units % divisor != 0 ? 1 : 0);
  uint64_t total = 0;
  if (__builtin_mul_overflow(row, height, &total)) return Error::limit("image size overflow");
  KX_TRY(limits.check_alloc(total));
  return total;
}

Result<std::vector<uint8_t>> alloc_filled(uint64_t length, uint8_t value) {
  std::vector<uint8_t> out;
  if (length == 0) return out;
  try {
    // Tested before the cast to size_t, which could otherwise cut the length short.
    if (length > out.max_size()) throw std::bad_alloc();
    out.assign(static_cast<size_t>(length), value);
  } catch (const std::bad_alloc&) {
    return Error::limit("cannot allocate " + std::to_string(length) + " bytes");
  }
  return out;
}

// Comparing with what remains avoids an overflowing sum, and a refused charge leaves used_ as it
// was.
Status DecodeBudget::charge(uint64_t bytes) {
  if (bytes > remaining()) {
    return Error::limit("decode needs " + std::to_string(used_) + " + " + std::to_string(bytes) +
                        " bytes, beyond the allocation limit " + std::to_string(total_));
  }
  used_ += bytes;
  return ok_status();
}

// The kind is Other, which decode_ccitt passes on even when it has rows to show.
Error cancelled_error(std::string_view codec) {
  return Error::other(std::string(codec) + ": decode stopped by the caller");
}

Error internal_failure(std::string_view codec) {
  return Error::codec(std::string(codec) + ": internal decoder failure");
}

}  // namespace kx
