/*
 * Sets the budget a JBIG2 decode starts with and makes the errors that end it.
 */
#include "jbig2_work.h"

#include <algorithm>

#include "kx/wrapping.h"

namespace kx::jbig2 {

Jbig2Work Jbig2Work::for_limits(const Limits& limits, CancelFlag cancel) {
  return Jbig2Work(saturating_mul(limits.pixel_limit, kUnitsPerPixel), cancel);
}

Jbig2Work Jbig2Work::for_image(const Limits& limits, DeclaredSize declared, CancelFlag cancel) {
  const uint64_t whole = saturating_mul(limits.pixel_limit, kUnitsPerPixel);
  // A zero side means no declared size, so the document's whole budget applies.
  if (declared.width == 0 || declared.height == 0) return Jbig2Work(whole, cancel);
  // A declared 1000 x 1000 image gets 16,000,000 units, unless the floor raises that or the
  // document's budget lowers it.
  const uint64_t pixels = std::max(uint64_t{declared.width} * declared.height, limits.jbig2_work_floor_pixels);
  return Jbig2Work(std::min(whole, saturating_mul(pixels, kUnitsPerPixel)), cancel);
}

Error Jbig2Work::exhausted() { return Error::limit("JBIG2: work limit exceeded"); }

Error Jbig2Work::stopped() { return cancelled_error("JBIG2"); }

}  // namespace kx::jbig2
