// The process-wide byte budget of the render caches (display lists, images,
// fonts, glyph masks). Any thread may read it while another sets it.
#pragma once

#include <cstdint>

namespace kx {

inline constexpr uint64_t kDefaultCacheBudget = uint64_t{512} << 20;

uint64_t cache_budget();
// Only stores the budget: the caches that it bounds trim themselves to it
// on their next insertion.
void store_cache_budget(uint64_t bytes);

}  // namespace kx
