// The background of a large page written on pool threads while the page's
// content is read: the bands later find those rows written and draw them on
// several threads, writing only what they draw. An empty buffer is appended
// to, in order, by one thread; a spare buffer of the page's size (holding an
// older page) is written in place by several, band by band. A short
// recording stops the fill early and the bands write the rest of the rows,
// as without a pool.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kx/core/worker_pool.h"
#include "kx/pixmap.h"

namespace kx {

class BackgroundFill {
 public:
  // Writes `value` over the first `total` bytes of `pixmap.data`,
  // `band_bytes` at a time, until all are written or stop() is called. A
  // buffer holding fewer than `total` bytes is appended to (its capacity
  // must hold `total`); one holding `total` is written in place by up to
  // `helpers` pool threads. Nothing else may touch the buffer until stop().
  BackgroundFill(Pixmap& pixmap, uint8_t value, size_t band_bytes, size_t total, size_t helpers = 1);
  BackgroundFill(const BackgroundFill&) = delete;
  BackgroundFill& operator=(const BackgroundFill&) = delete;
  ~BackgroundFill() { stop(); }

  // Ends the fill after the bands being written and waits for them.
  void stop();

  // After stop(), for a fill in place: a flag per band of `band_bytes`,
  // set where the band holds `value`. An appended buffer holds whole bands
  // of `value` (or all `total` bytes) instead.
  const std::vector<uint8_t>& filled_bands() const { return filled_; }

 private:
  std::atomic<bool> stop_{false};
  std::vector<uint8_t> filled_;  // each written by the thread that fills its band, read after stop()
  PendingBatch batch_;
};

}  // namespace kx
