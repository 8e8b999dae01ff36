// The resident memory one decode adds at its peak, for the codec benchmarks:
// free heap pages are handed back and the kernel's high-water mark reset
// before the decode, then the mark is read against the resident size before.
#pragma once

#include <malloc.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

namespace kx_bench {

// A "Field:   N kB" line of /proc/self/status, in KiB; 0 when missing.
inline long status_kib(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const size_t n = std::char_traits<char>::length(field);
  while (std::getline(in, line)) {
    if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n + 1);
  }
  return 0;
}

inline double peak_mib(const std::function<void()>& decode) {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
  const long base = status_kib("VmRSS:");
  decode();
  return static_cast<double>(status_kib("VmHWM:") - base) / 1024.0;
}

}  // namespace kx_bench
