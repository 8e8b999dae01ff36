// The replaced operator new and delete behind kx/testing/heap_hooks.h.
#include "kx/testing/heap_hooks.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<int64_t> g_live{0};
std::atomic<int64_t> g_peak{0};
std::atomic<kx::testing::AllocationGate> g_gate{nullptr};

void* allocate(size_t n) {
  if (auto gate = g_gate.load(std::memory_order_acquire); gate && !gate(n)) return nullptr;
  void* p = std::malloc(n == 0 ? 1 : n);
  if (!p) return nullptr;
  const auto usable = static_cast<int64_t>(malloc_usable_size(p));
  const int64_t live = g_live.fetch_add(usable, std::memory_order_relaxed) + usable;
  int64_t peak = g_peak.load(std::memory_order_relaxed);
  while (live > peak && !g_peak.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
  }
  return p;
}

void* allocate_or_throw(size_t n) {
  if (void* p = allocate(n)) return p;
  throw std::bad_alloc();
}

// Out of line, so that the compiler does not pair an inlined `new` with free().
[[gnu::noinline]] void release(void* p) {
  if (!p) return;
  g_live.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}

}  // namespace

void* operator new(size_t n) { return allocate_or_throw(n); }
void* operator new[](size_t n) { return allocate_or_throw(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, size_t) noexcept { release(p); }
void operator delete[](void* p, size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }

namespace kx::testing {

int64_t heap_live_bytes() { return g_live.load(); }
int64_t heap_peak_bytes() { return g_peak.load(); }
void reset_heap_peak() { g_peak.store(g_live.load()); }
void set_allocation_gate(AllocationGate gate) { g_gate.store(gate, std::memory_order_release); }

}  // namespace kx::testing
