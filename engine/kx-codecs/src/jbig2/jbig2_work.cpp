#include "jbig2_work.h"

#include "kx/wrapping.h"

namespace kx::jbig2 {

Jbig2Work Jbig2Work::for_limits(const Limits& limits, CancelFlag cancel) {
  return Jbig2Work(saturating_mul(limits.pixel_limit, kUnitsPerPixel), cancel);
}

Error Jbig2Work::exhausted() { return Error::limit("JBIG2: work limit exceeded"); }

Error Jbig2Work::stopped() { return cancelled_error("JBIG2"); }

}  // namespace kx::jbig2
