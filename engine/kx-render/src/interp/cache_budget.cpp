#include "kx/render/cache_budget.h"

#include <atomic>

namespace kx {

namespace {
std::atomic<uint64_t> g_budget{kDefaultCacheBudget};
}  // namespace

uint64_t cache_budget() { return g_budget.load(std::memory_order_relaxed); }

void store_cache_budget(uint64_t bytes) { g_budget.store(bytes, std::memory_order_relaxed); }

}  // namespace kx
