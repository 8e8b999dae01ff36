// The engine settings every fuzzer of the C interface runs under, set once
// per process before the first input.
#pragma once

#include <kxengine.h>

#include <cstddef>

// Exported by the engine library of fuzz builds alone (absent, and null,
// when the targets replay their seeds against the ordinary library).
extern "C" __attribute__((weak)) void kx_fuzz_use_tight_limits(void);

namespace kx::fuzz {

// A small cache budget, so that the caches trim and evict as inputs come
// and go, two worker threads, and the fuzz build's tighter document limits.
inline void configure_engine_once() {
  static const bool configured = [] {
    if (kx_fuzz_use_tight_limits != nullptr) kx_fuzz_use_tight_limits();
    kx_set_cache_budget(size_t{4} << 20);
    kx_set_threads(2);
    return true;
  }();
  (void)configured;
}

}  // namespace kx::fuzz
