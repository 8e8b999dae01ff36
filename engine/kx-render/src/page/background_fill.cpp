#include "kx/render/background_fill.h"

#include <algorithm>

namespace kx {

BackgroundFill::BackgroundFill(Pixmap& pixmap, uint8_t value, size_t band_bytes, size_t total) {
  batch_ = parallel_start(1, 1, [this, &pixmap, value, band_bytes, total](size_t) {
    std::vector<uint8_t>& data = pixmap.data;
    while (data.size() < total && !stop_.load(std::memory_order_relaxed)) {
      data.insert(data.end(), std::min(band_bytes, total - data.size()), value);
    }
  });
}

void BackgroundFill::stop() {
  stop_.store(true, std::memory_order_relaxed);
  batch_.finish();
}

}  // namespace kx
