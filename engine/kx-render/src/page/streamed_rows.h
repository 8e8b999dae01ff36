// Background rows of a large page buffer, written around the caches. The
// renderer writes each row of such a buffer once and never reads it back;
// ordinary stores to a buffer larger than the caches first read every line
// from memory, which took a third of a light page's render. Small buffers
// (thumbnails) keep ordinary stores: they stay in cache for their reader.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kx {

// Buffers from this size on are written around the caches.
inline constexpr size_t kStreamedPageBytes = size_t{2} << 20;

void stream_fill(uint8_t* dst, size_t n, uint8_t value);
// Orders this thread's streamed writes before its later stores, so that a
// thread told by one of them sees the rows.
void stream_fence();

}  // namespace kx
