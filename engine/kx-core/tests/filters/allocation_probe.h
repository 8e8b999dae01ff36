// Records the largest single allocation made through operator new while a
// probe is alive, so that tests can show a decoder stays within its cap.
#pragma once

#include <cstddef>

namespace kx::filter_test {

class AllocationProbe {
 public:
  AllocationProbe();
  ~AllocationProbe();
  AllocationProbe(const AllocationProbe&) = delete;
  AllocationProbe& operator=(const AllocationProbe&) = delete;

  size_t largest() const;
};

}  // namespace kx::filter_test
