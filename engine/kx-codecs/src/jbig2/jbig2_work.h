// The work of one JBIG2 decode. Sizes alone do not bound it: a text region
// may place millions of instances, a halftone region may have 2^30 cells and
// a stream may hold a million region segments, each within every size limit.
// Every decoder charges what it does here (pixels decoded or composed,
// arithmetic decisions, segments), and the decode stops with a limit error
// once the budget is spent, or with the caller's stop error once its cancel
// flag is raised.
#pragma once

#include <cstdint>

#include "kx/codecs/codec_raster.h"
#include "kx/limits.h"
#include "kx/result.h"

namespace kx::jbig2 {

class Jbig2Work {
 public:
  // Units of work a decode may do per pixel the document's limits allow:
  // a page at the pixel limit may be decoded, refined and composed a few
  // times over, not without end.
  static constexpr uint64_t kUnitsPerPixel = 16;
  // What every segment costs before its own work, so that a flood of
  // empty segments is bounded too.
  static constexpr uint64_t kSegmentCost = 256;

  explicit Jbig2Work(uint64_t limit, CancelFlag cancel = nullptr) : remaining_(limit), cancel_(cancel) {}

  // The budget of one decode under the document's limits.
  static Jbig2Work for_limits(const Limits& limits, CancelFlag cancel = nullptr);
  // The budget of an image of the declared size: its pixels (at least
  // limits.jbig2_work_floor_pixels) pay for the work, within the document's
  // budget.
  static Jbig2Work for_image(const Limits& limits, DeclaredSize declared, CancelFlag cancel = nullptr);

  // Takes `units` from the budget. LimitExceeded "JBIG2: work limit exceeded"
  // once the budget is spent, the codec stop error once the caller cancels.
  // Cheap enough to call once per row or per placed symbol.
  Status charge(uint64_t units) {
    if (units > remaining_) {
      remaining_ = 0;  // every later charge fails too
      return exhausted();
    }
    remaining_ -= units;
    if (cancelled(cancel_)) return stopped();
    return ok_status();
  }

  uint64_t remaining() const { return remaining_; }
  CancelFlag cancel_flag() const { return cancel_; }

 private:
  static Error exhausted();
  static Error stopped();

  uint64_t remaining_;
  CancelFlag cancel_;
};

}  // namespace kx::jbig2
