#include "kx/render/background_fill.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace kx {

namespace {

// The part of a spare buffer this thread wrote for the last page. A thread
// takes that part again when it is free: its lines are still in this
// core's cache, where lines another core wrote last are fetched from that
// core first. On the 15-core test machine four threads wrote a 6 MB page
// three times as fast each keeping its part as when the parts rotated, and
// a page's background filled in place only as fast as one thread alone.
thread_local size_t t_last_part = SIZE_MAX;

}  // namespace

BackgroundFill::BackgroundFill(Pixmap& pixmap, uint8_t value, size_t band_bytes, size_t total, size_t threads) {
  std::vector<uint8_t>& data = pixmap.data;
  if (data.size() < total) {
    batch_ = parallel_start(1, 1, [this, &data, value, band_bytes, total](size_t) {
      while (data.size() < total && !stop_.load(std::memory_order_relaxed)) {
        data.insert(data.end(), std::min(band_bytes, total - data.size()), value);
      }
    });
    return;
  }
  const size_t bands = band_bytes == 0 ? 0 : (total + band_bytes - 1) / band_bytes;
  const size_t parts = std::clamp<size_t>(threads, 1, std::max<size_t>(bands, 1));
  // Each item writes one part, whichever thread runs it: its own last part
  // if no one has taken it, else the first part left.
  auto taken = std::make_shared<std::vector<std::atomic<bool>>>(parts);
  batch_ = parallel_start(parts, parts, [&data, value, band_bytes, total, bands, parts, taken](size_t) {
    std::vector<std::atomic<bool>>& claims = *taken;
    size_t part = t_last_part < parts && !claims[t_last_part].exchange(true) ? t_last_part : parts;
    for (size_t i = 0; part == parts && i < parts; ++i) {
      if (!claims[i].exchange(true)) part = i;
    }
    if (part == parts) return;
    t_last_part = part;
    const size_t first = std::min(total, part * bands / parts * band_bytes);
    const size_t last = std::min(total, (part + 1) * bands / parts * band_bytes);
    std::fill(data.begin() + static_cast<std::ptrdiff_t>(first), data.begin() + static_cast<std::ptrdiff_t>(last),
              value);
  });
}

void BackgroundFill::stop() {
  stop_.store(true, std::memory_order_relaxed);
  batch_.finish();
}

}  // namespace kx
