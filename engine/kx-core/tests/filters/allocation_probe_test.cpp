// AllocationProbe: sizes of the requests the test program's operator new sees.
#include "allocation_probe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "kx/testing/heap_hooks.h"

namespace {

std::atomic<bool> g_probing{false};
std::atomic<size_t> g_largest{0};

// Returns true on every path: it records sizes and turns no request down.
bool note(size_t n) {
  if (!g_probing.load(std::memory_order_relaxed)) return true;
  size_t seen = g_largest.load(std::memory_order_relaxed);
  // A failed exchange reloads `seen`, so the loop ends once this size is stored or another thread
  // has recorded one at least as large.
  while (n > seen && !g_largest.compare_exchange_weak(seen, n, std::memory_order_relaxed)) {
  }
  return true;
}

}  // namespace

namespace kx::filter_test {

AllocationProbe::AllocationProbe() {
  testing::set_allocation_gate(note);
  // Cleared before probing starts, so sizes from an earlier probe do not count.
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
