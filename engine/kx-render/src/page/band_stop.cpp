#include "kx/render/band_stop.h"

#include "kx/render/canvas.h"

namespace kx {

void BandStop::fail(const Error& error) {
  {
    const std::lock_guard<std::mutex> lock(failure_mutex_);
    if (!failure_) failure_ = error;
  }
  stopped_.store(true, std::memory_order_relaxed);
}

std::optional<Error> BandStop::failure() const {
  const std::lock_guard<std::mutex> lock(failure_mutex_);
  return failure_;
}

bool replay_unless_stopped(Canvas& canvas, std::span<const DisplayItem> items, const std::vector<uint32_t>* chosen,
                           BandStop& stop) {
  const size_t count = chosen ? chosen->size() : items.size();
  // Items that take long (a large mesh, an image fill) look at the stop
  // themselves as they go.
  canvas.watch_stop(&stop);
  size_t n = 0;
  for (; n < count; ++n) {
    if (n % BandStop::kItemsPerLook == 0 && n != 0 && stop.requested()) break;
    canvas.replay_item(items[chosen ? (*chosen)[n] : n]);
    if (canvas.stopped()) break;
  }
  const bool whole = n == count;
  canvas.watch_stop(nullptr);
  if (canvas.failure()) stop.fail(*canvas.failure());
  return whole;
}

}  // namespace kx
