// How often the document's inspection reports progress, and what it counts
// while it works: besides every 256 objects and every 64 pages, a report
// comes whenever a time slice has passed since the last one, also in the
// middle of a long decode, so that a caller can stop it in time.
#pragma once

#include <cstdint>
#include <functional>

namespace kx {

struct InspectProgressTiming {
  // Monotonic nanoseconds; empty: the steady clock. Tests pass a fake one.
  std::function<uint64_t()> clock_ns;
  // The longest stretch of work without a report.
  uint64_t slice_ns = 50'000'000;
};

struct InspectCounts {
  uint64_t decoded_bytes = 0;  // bytes produced by the filters of every stream checked (or counted)
  uint64_t charged_bytes = 0;  // what the budget was charged: bytes decoded, stored bytes of those counted
  uint64_t reports = 0;        // calls of the progress function
};

}  // namespace kx
