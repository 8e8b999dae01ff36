// The background of a large page appended to its empty buffer on a pool
// thread while the page's content is read: the bands later find those rows
// written and draw them on several threads, writing only what they draw.
// A short recording stops the fill early and the rest of the rows are
// appended by the bands in order, as without a pool.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "kx/core/worker_pool.h"
#include "kx/pixmap.h"

namespace kx {

class BackgroundFill {
 public:
  // Appends `value` to `pixmap.data`, `band_bytes` at a time, until it
  // holds `total` bytes or stop() is called. The buffer must have the
  // capacity for `total` bytes; nothing else may touch it until stop().
  BackgroundFill(Pixmap& pixmap, uint8_t value, size_t band_bytes, size_t total);
  BackgroundFill(const BackgroundFill&) = delete;
  BackgroundFill& operator=(const BackgroundFill&) = delete;
  ~BackgroundFill() { stop(); }

  // Ends the fill after the band it is writing and waits for it; the
  // buffer then holds whole bands of `value` (or all `total` bytes).
  void stop();

 private:
  std::atomic<bool> stop_{false};
  PendingBatch batch_;
};

}  // namespace kx
