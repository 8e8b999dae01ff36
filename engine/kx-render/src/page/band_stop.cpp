#include "kx/render/band_stop.h"

#include "kx/render/canvas.h"

namespace kx {

bool replay_unless_stopped(Canvas& canvas, std::span<const DisplayItem> items, const std::vector<uint32_t>* chosen,
                           BandStop& stop) {
  const size_t count = chosen ? chosen->size() : items.size();
  for (size_t n = 0; n < count; ++n) {
    if (n % BandStop::kItemsPerLook == 0 && n != 0 && stop.requested()) return false;
    canvas.replay_item(items[chosen ? (*chosen)[n] : n]);
  }
  return true;
}

}  // namespace kx
