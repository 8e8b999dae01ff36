/*
 * Keeps the cache budget, a tick counter and an optional trimmer in separate atomics; trimming
 * goes to the installed trimmer, or to the image cache alone when there is none.
 */
#include "kx/render/cache_budget.h"

#include <atomic>

#include "kx/render/image_cache.h"

namespace kx {

namespace {
std::atomic<uint64_t> g_budget{kDefaultCacheBudget};
std::atomic<uint64_t> g_ticks{0};
std::atomic<CacheTrimmer> g_trimmer{nullptr};
}  // namespace

// Ticks start at 1, and concurrent callers get different ones.
uint64_t next_cache_tick() { return g_ticks.fetch_add(1, std::memory_order_relaxed) + 1; }

void install_cache_trimmer(CacheTrimmer trimmer) { g_trimmer.store(trimmer, std::memory_order_release); }

void trim_render_caches(uint64_t target) {
  if (const CacheTrimmer trimmer = g_trimmer.load(std::memory_order_acquire)) {
    trimmer(target);
  } else {
    image_cache_trim(target);
  }
}

uint64_t cache_budget() { return g_budget.load(std::memory_order_relaxed); }

// Storing a smaller budget evicts nothing by itself.
void store_cache_budget(uint64_t bytes) { g_budget.store(bytes, std::memory_order_relaxed); }

}  // namespace kx
