#include "jbig2_bitmap.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "kx/codecs/codec_raster.h"
#include "kx/wrapping.h"

namespace kx::jbig2 {
namespace {

// Eight source pixels starting at source column `sx` (which may lie
// outside the row; such bytes read as 0), as one destination-aligned byte.
// Where they lie depends on the column only, so it is worked out once per
// composition and read for every row.
class EdgeByte {
 public:
  EdgeByte(size_t stride, int64_t sx)
      : index_(floor_div(sx, 8)), shift_(static_cast<unsigned>(euclid_mod(sx, 8))) {
    const auto n = static_cast<int64_t>(stride);
    first_inside_ = index_ >= 0 && index_ < n;
    second_inside_ = index_ + 1 >= 0 && index_ + 1 < n;
  }
  uint8_t read(const uint8_t* row) const {
    const unsigned hi = first_inside_ ? row[index_] : 0u;
    const unsigned lo = second_inside_ ? row[index_ + 1] : 0u;
    return static_cast<uint8_t>((hi << 8 | lo) >> (8 - shift_));
  }

 private:
  int64_t index_;
  unsigned shift_;
  bool first_inside_ = false;
  bool second_inside_ = false;
};

template <uint8_t Op, class T>
inline T combine(T d, T s) {
  if constexpr (Op == kAnd) return d & s;
  if constexpr (Op == kXor) return d ^ s;
  if constexpr (Op == kXnor) return static_cast<T>(~(d ^ s));
  if constexpr (Op == kReplace) return s;
  return d | s;
}

template <uint8_t Op>
inline void combine_masked(uint8_t* d, uint8_t s, uint8_t mask) {
  *d = static_cast<uint8_t>((*d & ~mask) | (combine<Op, uint8_t>(*d, s) & mask));
}

template <uint8_t Op, class T>
inline void combine_word(uint8_t* d, const uint8_t* s) {
  T a, b;
  std::memcpy(&a, d, sizeof(T));
  std::memcpy(&b, s, sizeof(T));
  a = combine<Op, T>(a, b);
  std::memcpy(d, &a, sizeof(T));
}

// n whole bytes of a source that starts on a byte boundary: blocks of 32
// (four 64-bit words), then 4, then single bytes.
template <uint8_t Op>
void combine_aligned(uint8_t* d, const uint8_t* s, size_t n) {
  for (; n >= 32; n -= 32, d += 32, s += 32) {
    for (size_t k = 0; k < 32; k += 8) combine_word<Op, uint64_t>(d + k, s + k);
  }
  for (; n >= 4; n -= 4, d += 4, s += 4) combine_word<Op, uint32_t>(d, s);
  for (; n > 0; --n, ++d, ++s) *d = combine<Op, uint8_t>(*d, *s);
}

inline uint64_t load_big_endian(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return __builtin_bswap64(v);
}

inline void store_big_endian(uint8_t* p, uint64_t v) {
  v = __builtin_bswap64(v);
  std::memcpy(p, &v, 8);
}

// n whole bytes of a source shifted `shift` bits (1 to 7) left of the
// destination bytes, eight at a time; s[0] to s[n] are inside the source row.
template <uint8_t Op>
void combine_shifted(uint8_t* d, const uint8_t* s, size_t n, unsigned shift) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const uint64_t v = load_big_endian(s + i) << shift | s[i + 8] >> (8 - shift);
    store_big_endian(d + i, combine<Op, uint64_t>(load_big_endian(d + i), v));
  }
  for (; i < n; ++i) {
    const auto v = static_cast<uint8_t>(s[i] << shift | s[i + 1] >> (8 - shift));
    d[i] = combine<Op, uint8_t>(d[i], v);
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
  const EdgeByte first_byte(src.stride, first * 8 - x);
  const EdgeByte last_byte(src.stride, last * 8 - x);
  // Source bit of destination byte b's first pixel: 8b - x; its byte
  // offset within the source row moves one byte per destination byte.
  const int64_t inner_bit = (first + 1) * 8 - x;
  const auto shift = static_cast<unsigned>(euclid_mod(inner_bit, 8));
  const int64_t inner_index = floor_div(inner_bit, 8);
  const size_t inner = last > first + 1 ? static_cast<size_t>(last - first - 1) : 0;
  for (int64_t v = v0; v < v1; ++v) {
    const uint8_t* s = src.data.data() + static_cast<size_t>(v - y) * src.stride;
    uint8_t* d = dst.data.data() + static_cast<size_t>(v) * dst.stride;
    if (first == last) {
      combine_masked<Op>(d + first, first_byte.read(s), head & tail);
      continue;
    }
    combine_masked<Op>(d + first, first_byte.read(s), head);
    // The bytes between the edges take whole source pixels only.
    if (inner > 0) {
      if (shift == 0) {
        combine_aligned<Op>(d + first + 1, s + inner_index, inner);
      } else {
        combine_shifted<Op>(d + first + 1, s + inner_index, inner, shift);
      }
    }
    combine_masked<Op>(d + last, last_byte.read(s), tail);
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
