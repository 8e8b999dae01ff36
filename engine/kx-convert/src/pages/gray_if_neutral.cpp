/*
 * Shrinks an RGB pixmap without alpha to one gray byte per pixel when the three channels agree in
 * every pixel read. One parallel pass looks for a coloured pixel, and a second copies the first
 * channel into a new buffer. A pixmap that is coloured, empty or of another kind is returned as it
 * came, and so is one whose gray version cannot be made.
 */
#include "kx/convert/gray_if_neutral.h"

#include <algorithm>
#include <atomic>

#include "kx/core/worker_pool.h"

namespace kx::conversion {
namespace {

// Rows per pool item: enough work to repay handing it over.
constexpr size_t kRowsPerItem = 32;

}  // namespace

Pixmap gray_if_neutral(Pixmap pixmap) {
  if (pixmap.kind != ColorKind::rgb() || pixmap.alpha || pixmap.channels != 3) return pixmap;
  // At least 1, because the row count below divides by it.
  const size_t stride = std::max<size_t>(pixmap.stride, 1);
  const size_t size = pixmap.data.size();
  // A buffer shorter than its rows are is read as far as it goes.
  const size_t rows = std::min<size_t>(pixmap.height, (size + stride - 1) / stride);
  const size_t row_bytes = size_t{pixmap.width} * 3;
  // Rounded up: 70 rows make 3 items, the last covering rows 64 to 69.
  const size_t items = (rows + kRowsPerItem - 1) / kRowsPerItem;
  const uint8_t* const data = pixmap.data.data();
  auto row_span = [&](size_t row) {
    const size_t begin = row * pixmap.stride;
    return std::pair{begin, std::min(size, begin + row_bytes)};
  };

  std::atomic<bool> coloured{false};
  parallel_for(
      items,
      [&](size_t item) {
        const size_t last = std::min(rows, (item + 1) * kRowsPerItem);
        for (size_t row = item * kRowsPerItem; row < last; ++row) {
          const auto [begin, end] = row_span(row);
          // The bound leaves out a pixel cut off by the end of a short buffer.
          for (size_t i = begin; i + 2 < end; i += 3) {
            if (data[i] != data[i + 1] || data[i] != data[i + 2]) {
              coloured.store(true, std::memory_order_relaxed);
              return;
            }
          }
          if (coloured.load(std::memory_order_relaxed)) return;
        }
      },
      &coloured);
  if (coloured.load() || pixmap.width == 0 || pixmap.height == 0) return pixmap;

  // Zero-filled, so pixels that the data does not reach come out black.
  std::vector<uint8_t> gray(size_t{pixmap.width} * pixmap.height);
  parallel_for(items, [&](size_t item) {
    const size_t last = std::min(rows, (item + 1) * kRowsPerItem);
    for (size_t row = item * kRowsPerItem; row < last; ++row) {
      const auto [begin, end] = row_span(row);
      // Each item writes only its own rows, so the writes need no lock.
      uint8_t* out = gray.data() + row * pixmap.width;
      for (size_t i = begin; i + 2 < end; i += 3) *out++ = data[i];
    }
  });
  Result<Pixmap> made = Pixmap::from_data(std::move(gray), pixmap.width, pixmap.height, ColorKind::gray(), false);
  if (!made.ok()) return pixmap;
  Pixmap result = std::move(made).value();
  result.xres = pixmap.xres;
  result.yres = pixmap.yres;
  result.x = pixmap.x;
  result.y = pixmap.y;
  return result;
}

}  // namespace kx::conversion
