// Wall seconds since a point of the steady clock, for the program benchmarks.
#pragma once

#include <chrono>

namespace kx_bench {

inline double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace kx_bench
