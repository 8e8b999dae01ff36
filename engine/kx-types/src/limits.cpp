/*
 * Compares requested sizes with the configured limits; a size equal to its limit passes.
 */
#include "kx/limits.h"

#include <string>

namespace kx {

Status Limits::check_alloc(uint64_t bytes) const {
  if (bytes > alloc_limit) {
    return Error::limit("allocation of " + std::to_string(bytes) + " bytes exceeds limit " +
                        std::to_string(alloc_limit));
  }
  return {};
}

Status Limits::check_pixels(uint64_t width, uint64_t height) const {
  // 128 bits hold any product of two 64-bit factors; in 64 bits, 2^32 x 2^32 would wrap to 0 and
  // pass.
  unsigned __int128 area = static_cast<unsigned __int128>(width) * height;
  if (area > pixel_limit) {
    return Error::limit("image " + std::to_string(width) + "x" + std::to_string(height) +
                        " exceeds pixel limit " + std::to_string(pixel_limit));
  }
  return {};
}

}  // namespace kx
