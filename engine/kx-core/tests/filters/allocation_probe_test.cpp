// The test program's operator new, counting sizes for AllocationProbe.
#include "allocation_probe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

std::atomic<bool> g_probing{false};
std::atomic<size_t> g_largest{0};

void note(size_t n) {
  if (!g_probing.load(std::memory_order_relaxed)) return;
  size_t seen = g_largest.load(std::memory_order_relaxed);
  while (n > seen && !g_largest.compare_exchange_weak(seen, n, std::memory_order_relaxed)) {
  }
}

void* allocate(size_t n) {
  note(n);
  return std::malloc(n == 0 ? 1 : n);
}

// Out of line, so that the compiler does not pair an inlined `new` with free().
[[gnu::noinline]] void release(void* p) { std::free(p); }

}  // namespace

void* operator new(size_t n) {
  if (void* p = allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n) {
  if (void* p = allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new(size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, size_t) noexcept { release(p); }
void operator delete[](void* p, size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }

namespace kx::filter_test {

AllocationProbe::AllocationProbe() {
  g_largest = 0;
  g_probing = true;
}
AllocationProbe::~AllocationProbe() { g_probing = false; }
size_t AllocationProbe::largest() const { return g_largest.load(); }

namespace {

TEST(AllocationProbeTest, SeesTheLargestAllocation) {
  AllocationProbe probe;
  std::vector<char> small(100);
  { std::vector<char> big(12345); }
  EXPECT_EQ(probe.largest(), 12345u);
}

}  // namespace
}  // namespace kx::filter_test
