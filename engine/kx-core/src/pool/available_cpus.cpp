#include "kx/core/available_cpus.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace kx {
namespace {

// Processors in the affinity mask, 0 when it cannot be read. The mask is
// read into ever larger sets, for machines with more processors than a
// cpu_set_t holds.
size_t affinity_cpus() {
#ifdef __linux__
  for (size_t cpus = CPU_SETSIZE; cpus <= (size_t{1} << 20); cpus *= 2) {
    cpu_set_t* set = CPU_ALLOC(cpus);
    if (set == nullptr) return 0;
    const size_t bytes = CPU_ALLOC_SIZE(cpus);
    CPU_ZERO_S(bytes, set);
    const int read = sched_getaffinity(0, bytes, set);
    const int error = errno;
    const int count = read == 0 ? CPU_COUNT_S(bytes, set) : 0;
    CPU_FREE(set);
    if (read == 0) return count > 0 ? static_cast<size_t>(count) : 0;
    if (error != EINVAL) return 0;
  }
#endif
  return 0;
}

}  // namespace

size_t available_cpus() {
  const unsigned hw = std::thread::hardware_concurrency();
  const size_t machine = hw == 0 ? 1 : hw;
  const size_t mask = affinity_cpus();
  return mask == 0 ? machine : std::min(machine, mask);
}

}  // namespace kx
