/*
 * Reads a positive factor from the environment once per process; an unset, unparsable or
 * non-positive value gives 4.
 */
#include "kx/testing/time_scale.h"

#include <cstdlib>

namespace kx::testing {

double time_scale() {
  static const double factor = [] {
    const char* value = std::getenv("KESTREL_TEST_TIME_SCALE");
    char* end = nullptr;
    const double parsed = value ? std::strtod(value, &end) : 0;
    // Trailing text is ignored: "2x" gives 2.
    return value && end != value && parsed > 0 ? parsed : 4.0;
  }();
  return factor;
}

}  // namespace kx::testing
