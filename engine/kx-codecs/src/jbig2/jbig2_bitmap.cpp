#include "jbig2_bitmap.h"

#include <algorithm>
#include <new>
#include <string>

#include "kx/codecs/codec_raster.h"
#include "kx/wrapping.h"

namespace kx::jbig2 {
namespace {

// Eight source pixels starting at source column `sx` (which may lie
// outside the row; such bytes read as 0), as one destination-aligned byte.
uint8_t source_byte(const uint8_t* row, size_t stride, int64_t sx) {
  const int64_t index = floor_div(sx, 8);
  const unsigned shift = static_cast<unsigned>(euclid_mod(sx, 8));
  auto at = [&](int64_t i) -> unsigned { return i >= 0 && i < static_cast<int64_t>(stride) ? row[i] : 0u; };
  const unsigned window = at(index) << 8 | at(index + 1);
  return static_cast<uint8_t>(window >> (8 - shift));
}

uint8_t combine(uint8_t d, uint8_t s, uint8_t op) {
  switch (op) {
    case kAnd: return d & s;
    case kXor: return d ^ s;
    case kXnor: return static_cast<uint8_t>(~(d ^ s));
    case kReplace: return s;
    default: return d | s;
  }
}

}  // namespace

Result<Jbig2Bitmap> Jbig2Bitmap::create(uint32_t width, uint32_t height, bool fill, uint64_t max_pixels,
                                        uint64_t max_bytes) {
  Jbig2Bitmap b;
  b.width = width;
  b.height = height;
  b.stride = (size_t{width} + 7) / 8;
  const uint64_t bytes = uint64_t{height} * b.stride;
  const uint64_t pixels = uint64_t{width} * height;
  if (pixels > max_pixels || bytes > max_bytes) {
    return Error::limit("JBIG2: bitmap " + std::to_string(width) + "x" + std::to_string(height) +
                        " exceeds limits");
  }
  KX_TRY_ASSIGN(b.data, alloc_filled(bytes, fill ? 0xFF : 0x00));
  return b;
}

Result<Jbig2Bitmap> Jbig2Bitmap::extract(uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint64_t max_pixels,
                                         uint64_t max_bytes) const {
  KX_TRY_ASSIGN(Jbig2Bitmap out, create(w, h, false, max_pixels, max_bytes));
  out.compose(*this, -int64_t{x}, -int64_t{y}, kOr);
  return out;
}

Status Jbig2Bitmap::grow_height(uint32_t new_height, bool default_pixel, uint64_t max_pixels, uint64_t max_bytes) {
  if (new_height <= height) return ok_status();
  const uint64_t bytes = uint64_t{new_height} * stride;
  if (bytes > max_bytes || uint64_t{new_height} * width > max_pixels) {
    return Error::limit("JBIG2: page exceeds limits");
  }
  try {
    if (bytes > data.capacity()) {
      data.reserve(static_cast<size_t>(std::max<uint64_t>({bytes, uint64_t{data.capacity()} * 2, 8})));
    }
    data.resize(static_cast<size_t>(bytes), default_pixel ? 0xFF : 0x00);
  } catch (const std::exception&) {
    return Error::limit("JBIG2: out of memory");
  }
  height = new_height;
  return ok_status();
}

void Jbig2Bitmap::compose(const Jbig2Bitmap& source, int64_t x, int64_t y, uint8_t op) {
  const int64_t u0 = std::max<int64_t>(x, 0);
  const int64_t u1 = std::min<int64_t>(width, x + int64_t{source.width});
  const int64_t v0 = std::max<int64_t>(y, 0);
  const int64_t v1 = std::min<int64_t>(height, y + int64_t{source.height});
  if (u0 >= u1 || v0 >= v1) return;
  const int64_t first = u0 / 8;
  const int64_t last = (u1 - 1) / 8;
  const uint8_t head = static_cast<uint8_t>(0xFFu >> (u0 % 8));
  const uint8_t tail = static_cast<uint8_t>(0xFFu << (7 - (u1 - 1) % 8));
  for (int64_t v = v0; v < v1; ++v) {
    const uint8_t* src = source.data.data() + static_cast<size_t>(v - y) * source.stride;
    uint8_t* dst = data.data() + static_cast<size_t>(v) * stride;
    for (int64_t b = first; b <= last; ++b) {
      uint8_t mask = 0xFF;
      if (b == first) mask &= head;
      if (b == last) mask &= tail;
      const uint8_t s = source_byte(src, source.stride, b * 8 - x);
      const uint8_t d = dst[b];
      dst[b] = static_cast<uint8_t>((d & ~mask) | (combine(d, s, op) & mask));
    }
  }
}

}  // namespace kx::jbig2
