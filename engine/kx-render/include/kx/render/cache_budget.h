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

// The use counter the process-wide caches share: an entry's tick is its
// value at the entry's last use, so smaller ticks are older, across caches.
uint64_t next_cache_tick();

// Trims the process-wide render caches together to `target` bytes, oldest
// first across them, when the joint trimmer is installed (the display-list
// cache installs it on first use); else the images alone.
void trim_render_caches(uint64_t target);
using CacheTrimmer = void (*)(uint64_t target);
void install_cache_trimmer(CacheTrimmer trimmer);

}  // namespace kx
