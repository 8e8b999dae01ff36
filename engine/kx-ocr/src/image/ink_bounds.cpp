/*
 * Finds the smallest box around everything darker than paper in a one-byte-per-pixel image. Chunks
 * of rows are searched in parallel, each into its own slot, and the boxes are merged afterwards.
 * All four edges are inclusive, and a blank image gives no box.
 */
#include <algorithm>

#include "kx/core/worker_pool.h"
#include "kx/ocr/gray_image.h"

namespace kx::ocr {
namespace {

// Lighter than this is paper.
constexpr uint8_t kInk = 248;

// An empty side leaves the other unchanged, so blank rows and chunks do not widen the box.
std::optional<InkBounds> merged(const std::optional<InkBounds>& a, const std::optional<InkBounds>& b) {
  if (!a) return b;
  if (!b) return a;
  return InkBounds{std::min(a->x_min, b->x_min), std::min(a->y_min, b->y_min), std::max(a->x_max, b->x_max),
                   std::max(a->y_max, b->y_max)};
}

std::optional<InkBounds> rows_ink(const GrayImage& image, uint32_t first, uint32_t end) {
  std::optional<InkBounds> bounds;
  for (uint32_t y = first; y < end; ++y) {
    const uint8_t* row = image.data + size_t{y} * image.stride;
    const uint8_t* row_end = row + image.width;
    const uint8_t* left = std::find_if(row, row_end, [](uint8_t v) { return v < kInk; });
    if (left == row_end) continue;
    // The backward scan needs no lower bound: the ink pixel found from the left stops it.
    uint32_t right = image.width - 1;
    while (row[right] >= kInk) --right;
    const auto x = static_cast<uint32_t>(left - row);
    bounds = merged(bounds, InkBounds{x, y, right, y});
  }
  return bounds;
}

}  // namespace

std::optional<InkBounds> ink_bounds(const GrayImage& image) {
  if (image.width == 0 || image.height == 0) return std::nullopt;
  // At least one row even for very wide images. A width of 1000 gives 65 rows, so 200 rows make 4
  // chunks, the last with 5.
  const uint32_t rows_per_chunk = std::max<uint32_t>(65536 / image.width, 1);
  const size_t chunks = (size_t{image.height} + rows_per_chunk - 1) / rows_per_chunk;
  std::vector<std::optional<InkBounds>> found(chunks);
  parallel_for(chunks, [&](size_t chunk) {
    const auto first = static_cast<uint32_t>(chunk * rows_per_chunk);
    found[chunk] = rows_ink(image, first,
                            static_cast<uint32_t>(std::min<uint64_t>(uint64_t{first} + rows_per_chunk, image.height)));
  });
  std::optional<InkBounds> bounds;
  for (const std::optional<InkBounds>& chunk_ink : found) bounds = merged(bounds, chunk_ink);
  return bounds;
}

}  // namespace kx::ocr
