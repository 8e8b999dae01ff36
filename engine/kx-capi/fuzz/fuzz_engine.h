// The engine settings every fuzzer of the C interface runs under, set once
// per process before the first input.
#pragma once

#include <kxengine.h>

#include <cstddef>

namespace kx::fuzz {

// A small cache budget, so that the caches trim and evict as inputs come
// and go, and two worker threads.
inline void configure_engine_once() {
  static const bool configured = [] {
    kx_set_cache_budget(size_t{4} << 20);
    kx_set_threads(2);
    return true;
  }();
  (void)configured;
}

}  // namespace kx::fuzz
