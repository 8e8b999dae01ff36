// A test program linked with kx_testing_heap gets operator new and delete of
// its own (over malloc and free) that count the heap and can be told to
// refuse requests, so its tests can measure memory or run out of it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kx::testing {

// Bytes held in blocks made through operator new and not yet released
// (their usable sizes), counted from the program's first allocation.
int64_t heap_live_bytes();
// The most live bytes seen since the last reset_heap_peak.
int64_t heap_peak_bytes();
// Starts a new peak from the bytes live now.
void reset_heap_peak();

// Asked with each request's size before it is served; false refuses it (the
// throwing forms throw std::bad_alloc, the nothrow forms return null).
using AllocationGate = bool (*)(size_t bytes);
// Process-wide; nullptr serves every request.
void set_allocation_gate(AllocationGate gate);

}  // namespace kx::testing
