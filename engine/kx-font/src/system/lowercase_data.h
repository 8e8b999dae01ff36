// The generated Unicode lower-case table: runs of code points, equally
// spaced, whose lower-case forms all lie at the same offset.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kx::detail {

struct LowercaseRun {
  uint32_t first;
  uint16_t count;
  uint8_t stride;  // 1 or 2
  int32_t delta;
};

extern const LowercaseRun kLowercaseRuns[];  // sorted by `first`
extern const size_t kLowercaseRunCount;

}  // namespace kx::detail
