// Restricting a benchmark's process to some of its processors, so that pools
// and lanes sized by the affinity mask see that many.
#pragma once

#include <sched.h>

namespace kx_bench {

// The first `count` processors of this process's affinity mask.
inline cpu_set_t first_cpus(int count) {
  cpu_set_t mask, fewer;
  CPU_ZERO(&mask);
  CPU_ZERO(&fewer);
  sched_getaffinity(0, sizeof mask, &mask);
  for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < count; ++cpu) {
    if (CPU_ISSET(cpu, &mask)) {
      CPU_SET(cpu, &fewer);
      ++kept;
    }
  }
  return fewer;
}

// Keeps this process on its first `count` processors; nothing for 0 or less.
inline void restrict_to_first_cpus(int count) {
  if (count <= 0) return;
  const cpu_set_t mask = first_cpus(count);
  sched_setaffinity(0, sizeof mask, &mask);
}

}  // namespace kx_bench
