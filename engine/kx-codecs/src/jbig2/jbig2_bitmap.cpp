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

template <uint8_t Op>
inline uint8_t combine(uint8_t d, uint8_t s) {
  if constexpr (Op == kAnd) return d & s;
  if constexpr (Op == kXor) return d ^ s;
  if constexpr (Op == kXnor) return static_cast<uint8_t>(~(d ^ s));
  if constexpr (Op == kReplace) return s;
  return d | s;
}

template <uint8_t Op>
inline void combine_masked(uint8_t* d, uint8_t s, uint8_t mask) {
  *d = static_cast<uint8_t>((*d & ~mask) | (combine<Op>(*d, s) & mask));
}

// n whole bytes of a source that starts on a byte boundary: blocks of 32,
// then 4, then single bytes, so that the compiler can use wide registers.
template <uint8_t Op>
void combine_aligned(uint8_t* d, const uint8_t* s, size_t n) {
  for (; n >= 32; n -= 32, d += 32, s += 32) {
    for (size_t i = 0; i < 32; ++i) d[i] = combine<Op>(d[i], s[i]);
  }
  for (; n >= 4; n -= 4, d += 4, s += 4) {
    for (size_t i = 0; i < 4; ++i) d[i] = combine<Op>(d[i], s[i]);
  }
  for (; n > 0; --n, ++d, ++s) *d = combine<Op>(*d, *s);
}

// n whole bytes of a source shifted `shift` bits (1 to 7) left of the
// destination bytes; s[0] to s[n] are inside the source row.
template <uint8_t Op>
void combine_shifted(uint8_t* d, const uint8_t* s, size_t n, unsigned shift) {
  for (size_t i = 0; i < n; ++i) {
    const uint8_t v = static_cast<uint8_t>(s[i] << shift | s[i + 1] >> (8 - shift));
    d[i] = combine<Op>(d[i], v);
  }
}

// Rows v0..v1 of the destination, columns u0..u1 (ends exclusive, not empty).
template <uint8_t Op>
void compose_rows(Jbig2Bitmap& dst, const Jbig2Bitmap& src, int64_t x, int64_t y, int64_t u0, int64_t u1, int64_t v0,
                  int64_t v1) {
  const int64_t first = u0 / 8;
  const int64_t last = (u1 - 1) / 8;
  const uint8_t head = static_cast<uint8_t>(0xFFu >> (u0 % 8));
  const uint8_t tail = static_cast<uint8_t>(0xFFu << (7 - (u1 - 1) % 8));
  // Source bit of destination byte b's first pixel: 8b - x; its byte
  // offset within the source row moves one byte per destination byte.
  const int64_t inner_bit = (first + 1) * 8 - x;
  const unsigned shift = static_cast<unsigned>(inner_bit & 7);  // x mod 8, Euclidean
  const int64_t inner_index = inner_bit >> 3;                   // floor division
  const size_t inner = last > first + 1 ? static_cast<size_t>(last - first - 1) : 0;
  for (int64_t v = v0; v < v1; ++v) {
    const uint8_t* s = src.data.data() + static_cast<size_t>(v - y) * src.stride;
    uint8_t* d = dst.data.data() + static_cast<size_t>(v) * dst.stride;
    if (first == last) {
      combine_masked<Op>(d + first, source_byte(s, src.stride, first * 8 - x), head & tail);
      continue;
    }
    combine_masked<Op>(d + first, source_byte(s, src.stride, first * 8 - x), head);
    // The bytes between the edges take whole source pixels only.
    if (inner > 0) {
      if (shift == 0) {
        combine_aligned<Op>(d + first + 1, s + inner_index, inner);
      } else {
        combine_shifted<Op>(d + first + 1, s + inner_index, inner, shift);
      }
    }
    combine_masked<Op>(d + last, source_byte(s, src.stride, last * 8 - x), tail);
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
  switch (op) {
    case kAnd: compose_rows<kAnd>(*this, source, x, y, u0, u1, v0, v1); break;
    case kXor: compose_rows<kXor>(*this, source, x, y, u0, u1, v0, v1); break;
    case kXnor: compose_rows<kXnor>(*this, source, x, y, u0, u1, v0, v1); break;
    case kReplace: compose_rows<kReplace>(*this, source, x, y, u0, u1, v0, v1); break;
    default: compose_rows<kOr>(*this, source, x, y, u0, u1, v0, v1); break;
  }
}

}  // namespace kx::jbig2
