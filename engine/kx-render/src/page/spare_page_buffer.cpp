#include "kx/render/spare_page_buffer.h"

#include <mutex>
#include <utility>

namespace kx {

namespace {

struct Spare {
  std::mutex mutex;
  std::vector<uint8_t> buffer;  // guarded by mutex
};

// Never destroyed: pixmaps may be given back by code that runs during exit.
Spare& spare() {
  static auto* kept = new Spare;
  return *kept;
}

}  // namespace

void keep_spare_page_buffer(std::vector<uint8_t>&& buffer, uint64_t most_bytes) {
  if (buffer.empty() || buffer.size() > most_bytes) return;
  std::vector<uint8_t> dropped;  // freed after the lock is let go
  Spare& s = spare();
  const std::lock_guard lock(s.mutex);
  dropped = std::exchange(s.buffer, std::move(buffer));
}

std::optional<std::vector<uint8_t>> take_spare_page_buffer(size_t bytes) {
  std::vector<uint8_t> taken;
  {
    Spare& s = spare();
    const std::lock_guard lock(s.mutex);
    taken = std::exchange(s.buffer, {});
  }
  if (bytes == 0 || taken.size() != bytes) return std::nullopt;
  return taken;
}

void drop_spare_page_buffer() {
  std::vector<uint8_t> dropped;
  Spare& s = spare();
  const std::lock_guard lock(s.mutex);
  dropped = std::exchange(s.buffer, {});
}

}  // namespace kx
