/*
 * Keeps at most one page buffer for the whole process, so that a page of the same byte size can
 * reuse its memory. A buffer given back replaces the one held, and page_pixmap takes it out again
 * or reserves new memory. The slot is reached under its mutex, while displaced buffers are freed
 * outside it.
 */
#include "kx/render/spare_page_buffer.h"

#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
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

// The slot is emptied even when the size does not match; the buffer taken is then freed on return,
// not put back.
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

// Returns a pixmap whose data is either full size with old contents (spare reused) or empty with
// capacity reserved. draw_page tells the two apart by data.empty() and writes in place or appends
// rows accordingly.
Result<Pixmap> page_pixmap(uint32_t width, uint32_t height, ColorKind color, bool alpha, const Limits& limits) {
  KX_TRY(limits.check_pixels(width, height));
  // Created with zero rows so that no pixel memory is filled here; the real height is set at the
  // end.
  KX_TRY_ASSIGN(Pixmap pixmap, Pixmap::create_limited(width, 0, color, alpha, limits));
  uint64_t bytes = 0;
  if (__builtin_mul_overflow(uint64_t{pixmap.stride}, uint64_t{height}, &bytes)) {
    return Error::limit("pixmap size overflow");
  }
  KX_TRY(limits.check_alloc(bytes));
  if (std::optional<std::vector<uint8_t>> spare = take_spare_page_buffer(static_cast<size_t>(bytes))) {
    pixmap.data = std::move(*spare);
  } else {
    try {
      pixmap.data.reserve(static_cast<size_t>(bytes));
    } catch (const std::bad_alloc&) {
      return Error::limit("cannot allocate " + std::to_string(bytes) + " bytes for pixmap");
    } catch (const std::length_error&) {
      return Error::limit("cannot allocate " + std::to_string(bytes) + " bytes for pixmap");
    }
  }
  pixmap.height = height;
  return pixmap;
}

void drop_spare_page_buffer() {
  // Declared before the lock, so it is destroyed after the lock is released.
  std::vector<uint8_t> dropped;
  Spare& s = spare();
  const std::lock_guard lock(s.mutex);
  dropped = std::exchange(s.buffer, {});
}

}  // namespace kx
