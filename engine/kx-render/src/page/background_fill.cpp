#include "kx/render/background_fill.h"

#include <algorithm>

namespace kx {

BackgroundFill::BackgroundFill(Pixmap& pixmap, uint8_t value, size_t band_bytes, size_t total, size_t helpers) {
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
  filled_.assign(bands, 0);
  batch_ = parallel_start(bands, std::max<size_t>(helpers, 1), [this, &data, value, band_bytes, total](size_t band) {
    if (stop_.load(std::memory_order_relaxed)) return;
    const size_t start = band * band_bytes;
    std::fill_n(data.begin() + static_cast<std::ptrdiff_t>(start), std::min(band_bytes, total - start), value);
    filled_[band] = 1;
  });
}

void BackgroundFill::stop() {
  stop_.store(true, std::memory_order_relaxed);
  batch_.finish();
}

}  // namespace kx
