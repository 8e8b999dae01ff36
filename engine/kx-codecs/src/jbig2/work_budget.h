// The work of one JBIG2 decode. Sizes alone do not bound it: a text region
// may place thousands of instances, each refining a large bitmap, and a
// stream may hold a million region segments. Every region decoder charges
// the pixels it decodes or composes (and so its arithmetic decisions) here,
// a row or an instance at a time, and stops when the budget is spent or the
// caller asks it to.
#pragma once

#include <cstdint>

#include "kx/codecs/codec_raster.h"
#include "kx/limits.h"
#include "kx/result.h"

namespace kx::jbig2 {

class Jbig2WorkBudget {
 public:
  explicit Jbig2WorkBudget(uint64_t limit, CancelFlag cancel = nullptr) : limit_(limit), cancel_(cancel) {}

  // A few times the largest page the limits allow: decoding, refining and
  // placing every pixel of such a page more than once stays within it.
  static Jbig2WorkBudget for_limits(const Limits& limits, CancelFlag cancel = nullptr);

  // Takes `units` pixels of work: LimitExceeded "JBIG2: work limit exceeded"
  // past the limit, the codec's stop error when the caller has cancelled.
  Status charge(uint64_t units);

  uint64_t used() const { return used_; }
  uint64_t limit() const { return limit_; }
  CancelFlag cancel() const { return cancel_; }

 private:
  uint64_t limit_;
  uint64_t used_ = 0;
  CancelFlag cancel_;
};

}  // namespace kx::jbig2
