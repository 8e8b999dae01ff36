#include "common/handed_pixels.h"

#include <mutex>
#include <unordered_map>
#include <utility>

#include "kx/limits.h"
#include "kx/render/spare_page_buffer.h"

namespace kx::capi {

namespace {

struct HandedPixels {
  std::mutex mutex;
  std::unordered_map<const uint8_t*, std::vector<uint8_t>> buffers;
};

// Never destroyed: pixmaps may be released by code that runs during exit.
HandedPixels& handed() {
  static auto* registry = new HandedPixels;
  return *registry;
}

}  // namespace

uint8_t* adopt_handed_pixels(std::vector<uint8_t>&& samples) {
  if (samples.empty()) return nullptr;
  // The record's length is all that kx_free_pixmap is told, so spare
  // capacity is given back first.
  samples.shrink_to_fit();
  uint8_t* data = samples.data();
  HandedPixels& registry = handed();
  const std::lock_guard lock(registry.mutex);
  registry.buffers.emplace(data, std::move(samples));
  return data;
}

bool release_handed_pixels(const uint8_t* data) {
  if (!data) return false;
  std::vector<uint8_t> dropped;  // freed after the lock is let go
  HandedPixels& registry = handed();
  {
    const std::lock_guard lock(registry.mutex);
    auto found = registry.buffers.find(data);
    if (found == registry.buffers.end()) return false;
    dropped = std::move(found->second);
    registry.buffers.erase(found);
  }
  // The next page render of that size writes into it instead of growing a
  // fresh buffer.
  keep_spare_page_buffer(std::move(dropped), Limits::defaults().spare_page_buffer_bytes);
  return true;
}

}  // namespace kx::capi
