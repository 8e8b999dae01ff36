// Rows of a large pixmap spread over the engine's worker pool in fixed
// chunks. Each row is computed on its own, so the result is the same
// whichever thread runs which chunk.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "kx/core/worker_pool.h"

namespace kx::pixops {

// Below this many pixels waking the pool costs more than it saves.
inline constexpr uint64_t kParallelPixels = uint64_t{1} << 18;
inline constexpr uint32_t kChunkRows = 16;

// Calls rows(first, end) for consecutive ranges covering [0, height).
template <class Rows>
void for_row_chunks(uint32_t width, uint32_t height, Rows&& rows) {
  const size_t chunks = (size_t{height} + kChunkRows - 1) / kChunkRows;
  auto chunk = [&](size_t i) {
    const auto first = static_cast<uint32_t>(i * kChunkRows);
    rows(first, std::min(height, first + kChunkRows));
  };
  if (uint64_t{width} * height < kParallelPixels || chunks < 2) {
    for (size_t i = 0; i < chunks; ++i) chunk(i);
    return;
  }
  parallel_for(chunks, chunk);
}

}  // namespace kx::pixops
