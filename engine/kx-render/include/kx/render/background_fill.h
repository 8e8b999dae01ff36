// The background of a large page written on pool threads while the page's
// content is read: the bands later find those rows written and draw them on
// several threads, writing only what they draw. An empty buffer is appended
// to, in order, by one thread; a spare buffer of the page's size (holding an
// older page) is written in place by several, each its own part.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "kx/core/worker_pool.h"
#include "kx/pixmap.h"

namespace kx {

class BackgroundFill {
 public:
  // Writes `value` over the first `total` bytes of `pixmap.data`. A buffer
  // holding fewer bytes is appended to, `band_bytes` at a time, by one pool
  // thread (its capacity must hold `total`). One holding `total` bytes is
  // written in place in `threads` parts of whole bands, on as many pool
  // threads. Nothing else may touch the buffer until stop().
  BackgroundFill(Pixmap& pixmap, uint8_t value, size_t band_bytes, size_t total, size_t threads = 1);
  BackgroundFill(const BackgroundFill&) = delete;
  BackgroundFill& operator=(const BackgroundFill&) = delete;
  ~BackgroundFill() { stop(); }

  // Ends the fill and waits for it. An appended fill stops after the band
  // it is writing: the buffer then holds whole bands of `value` (or all
  // `total` bytes), and the bands append the rest in order. A fill in place
  // is completed, the caller writing the parts no pool thread has begun.
  void stop();

 private:
  std::atomic<bool> stop_{false};
  PendingBatch batch_;
};

}  // namespace kx
