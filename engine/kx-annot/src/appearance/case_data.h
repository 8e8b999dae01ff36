// The generated Unicode case tables of stamp labels: upper-case mappings as
// runs of equally spaced code points sharing one offset, the mappings longer
// than one code point, and the Uppercase and Lowercase properties as ranges.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kx::detail {

struct CaseRun {
  uint32_t first;
  uint16_t count;
  uint8_t stride;  // 1 or 2
  int32_t delta;
};

struct LongUppercase {
  uint32_t cp;
  uint32_t upper[3];  // 0 after the last
};

struct CodeRange {
  uint32_t first;
  uint32_t last;  // inclusive
};

extern const CaseRun kUppercaseRuns[];  // sorted by `first`
extern const size_t kUppercaseRunCount;
extern const LongUppercase kLongUppercase[];  // sorted by `cp`
extern const size_t kLongUppercaseCount;
extern const CodeRange kUppercaseRanges[];  // sorted, disjoint
extern const size_t kUppercaseRangeCount;
extern const CodeRange kLowercaseRanges[];
extern const size_t kLowercaseRangeCount;

}  // namespace kx::detail
