/*
 * Keeps a running total of work against a fixed limit; cancellation is tested first, and a refused
 * charge leaves the total unchanged.
 */
#include "work_budget.h"

#include "kx/wrapping.h"

namespace kx::jbig2 {

Jbig2WorkBudget Jbig2WorkBudget::for_limits(const Limits& limits, CancelFlag cancel) {
  return Jbig2WorkBudget(saturating_mul(limits.pixel_limit, 8), cancel);
}

Status Jbig2WorkBudget::charge(uint64_t units) {
  if (cancelled(cancel_)) return cancelled_error("JBIG2");
  // Saturates so that a huge charge cannot wrap to a small total.
  const uint64_t total = saturating_add(used_, units);
  if (total > limit_) return Error::limit("JBIG2: work limit exceeded");
  used_ = total;
  return ok_status();
}

}  // namespace kx::jbig2
