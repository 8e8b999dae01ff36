#include "refinement_region.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "kx/wrapping.h"

namespace kx::jbig2 {
namespace {

// One reference row laid out like a region row: byte j holds the reference
// pixels under region pixels 8(j - 1) .. 8(j - 1) + 7 (reference column x -
// dx). The byte before the region's first and the one after its last are
// there too: the pixels beside the region have references that are context
// pixels. Outside the reference, pixels are 0.
void align_reference_row(const Jbig2Bitmap* ref, int64_t row, int64_t dx, std::vector<uint8_t>& out) {
  std::fill(out.begin(), out.end(), 0);
  if (ref == nullptr || row < 0 || row >= ref->height || ref->width == 0) return;
  const uint8_t* src = ref->data.data() + static_cast<size_t>(row) * ref->stride;
  const int64_t last = static_cast<int64_t>(ref->stride) - 1;
  // The padding of the last byte may hold anything (a bitmap filled with 1).
  const uint8_t last_mask = static_cast<uint8_t>(0xFF00u >> (ref->width - last * 8));
  auto at = [&](int64_t i) -> uint32_t {
    if (i < 0 || i > last) return 0;
    return i == last ? src[i] & last_mask : src[i];
  };
  for (size_t j = 0; j < out.size(); ++j) {
    const int64_t sx = (static_cast<int64_t>(j) - 1) * 8 - dx;
    if (sx + 7 < 0 || sx > last * 8 + 7) continue;
    const int64_t index = sx >> 3;  // floor division
    const unsigned shift = static_cast<unsigned>(sx & 7);
    out[j] = static_cast<uint8_t>((at(index) << 8 | at(index + 1)) >> (8 - shift));
  }
}

inline uint32_t window(const uint8_t* aligned, size_t b) {
  return uint32_t{aligned[b]} << 16 | uint32_t{aligned[b + 1]} << 8 | aligned[b + 2];
}

inline uint32_t bit_of(const uint8_t* row, int64_t x) { return (row[x >> 3] >> (7 - (x & 7))) & 1u; }

class RefinementDecoder {
 public:
  RefinementDecoder(MqDecoder& mq, MqContext* contexts, Jbig2Bitmap& bitmap, const RefinementParams& p)
      : mq_(mq), contexts_(contexts), bitmap_(bitmap), p_(p) {
    for (std::vector<uint8_t>& row : ref_rows_) row.assign(bitmap.stride + 3, 0);
    above_.assign(bitmap.stride + 2, 0);
  }

  // Decodes row y; false when the data ran out within it.
  template <unsigned T, bool General>
  bool decode_row(uint32_t y, bool ltp);

  // Moves the three reference rows (above, at, below the reference pixel)
  // on to region row y.
  void load_reference_rows(uint32_t y);

 private:
  uint32_t grat1(uint32_t x, uint32_t y, uint64_t history, const uint8_t* this_row) const;
  uint32_t grat2(uint32_t x, uint32_t y) const;

  MqDecoder& mq_;
  MqContext* contexts_;
  Jbig2Bitmap& bitmap_;
  const RefinementParams& p_;
  std::array<std::vector<uint8_t>, 3> ref_rows_;  // reference rows y - dy - 1, y - dy, y - dy + 1
  std::vector<uint8_t> above_;                    // region row y - 1, laid out the same way
  int64_t loaded_row_ = INT64_MIN;
};

void RefinementDecoder::load_reference_rows(uint32_t y) {
  const int64_t center = int64_t{y} - p_.dy;
  if (loaded_row_ != INT64_MIN && center == loaded_row_ + 1) {
    std::rotate(ref_rows_.begin(), ref_rows_.begin() + 1, ref_rows_.end());
    align_reference_row(p_.reference, center + 1, p_.dx, ref_rows_[2]);
  } else {
    for (int64_t d = -1; d <= 1; ++d) {
      align_reference_row(p_.reference, center + d, p_.dx, ref_rows_[static_cast<size_t>(d + 1)]);
    }
  }
  loaded_row_ = center;
  std::fill(above_.begin(), above_.end(), 0);
  if (y > 0) {
    std::memcpy(above_.data() + 1, bitmap_.data.data() + size_t{y - 1} * bitmap_.stride, bitmap_.stride);
  }
}

uint32_t RefinementDecoder::grat1(uint32_t x, uint32_t y, uint64_t history, const uint8_t* this_row) const {
  const int64_t ax = p_.at[0].x, ay = p_.at[0].y;
  if (ay > 0 || (ay == 0 && ax >= 0)) return 0;  // not decoded yet
  const int64_t px = int64_t{x} + ax;
  if (ay == 0) {
    if (ax >= -64) return static_cast<uint32_t>(history >> (-ax - 1)) & 1u;
    return px >= 0 ? bit_of(this_row, px) : 0u;
  }
  const int64_t py = int64_t{y} + ay;
  if (py < 0 || px < 0 || px >= bitmap_.width) return 0;
  return bit_of(bitmap_.data.data() + static_cast<size_t>(py) * bitmap_.stride, px);
}

uint32_t RefinementDecoder::grat2(uint32_t x, uint32_t y) const {
  const Jbig2Bitmap* ref = p_.reference;
  if (ref == nullptr) return 0;
  const int64_t px = int64_t{x} - p_.dx + p_.at[1].x;
  const int64_t py = int64_t{y} - p_.dy + p_.at[1].y;
  if (px < 0 || py < 0 || px >= ref->width || py >= ref->height) return 0;
  return bit_of(ref->data.data() + static_cast<size_t>(py) * ref->stride, px);
}

template <unsigned T, bool General>
bool RefinementDecoder::decode_row(uint32_t y, bool ltp) {
  const size_t stride = bitmap_.stride;
  const uint32_t width = bitmap_.width;
  uint8_t* out = bitmap_.data.data() + size_t{y} * stride;
  const uint8_t* ra = ref_rows_[0].data();
  const uint8_t* rc = ref_rows_[1].data();
  const uint8_t* rb = ref_rows_[2].data();
  const uint8_t* up = above_.data();
  uint64_t history = 0;
  for (size_t b = 0; b < stride; ++b) {
    // Windows of bytes b - 1, b, b + 1: pixel x = 8b + k is bit 15 - k.
    const uint32_t wa = window(ra, b), wc = window(rc, b), wb = window(rb, b), w1 = window(up, b);
    const uint32_t x0 = static_cast<uint32_t>(b * 8);
    const unsigned n = std::min<uint32_t>(8, width - x0);
    const bool check_fills = (b & 511) == 511;
    uint32_t byte = 0;
    for (unsigned k = 0; k < n; ++k) {
      if (k == 7 && check_fills && mq_.fill_count() > 64) {
        out[b] = static_cast<uint8_t>(byte << 1);
        return false;
      }
      const unsigned s = 14 - k;  // pixel x + 1 in bit 0 of a three-pixel field
      uint32_t bit = 0;
      bool decided = false;
      if (ltp) {
        const uint32_t block = (wa >> s & 7) | (wc >> s & 7) << 3 | (wb >> s & 7) << 6;
        if (block == 0 || block == 0x1FF) {
          bit = block & 1;
          decided = true;
        }
      }
      if (!decided) {
        uint32_t cx = 0;
        if constexpr (T == 0) {
          cx = (wb >> s & 7) | (wc >> s & 7) << 3 | (wa >> s & 3) << 6 | (static_cast<uint32_t>(history) & 1) << 9 |
               (w1 >> s & 3) << 10;
          if constexpr (General) {
            cx |= grat2(x0 + k, y) << 8 | grat1(x0 + k, y, history, out) << 12;
          } else {
            cx |= (wa >> (s + 2) & 1) << 8 | (w1 >> (s + 2) & 1) << 12;
          }
        } else {
          cx = (wb >> s & 3) | (wc >> s & 7) << 2 | (wa >> (s + 1) & 1) << 5 | (static_cast<uint32_t>(history) & 1) << 6 |
               (w1 >> s & 7) << 7;
        }
        bit = static_cast<uint32_t>(mq_.decode_bit(contexts_[cx]));
      }
      byte = byte << 1 | bit;
      history = history << 1 | bit;
    }
    out[b] = static_cast<uint8_t>(byte << (8 - n));
  }
  return true;
}

using RowFn = bool (RefinementDecoder::*)(uint32_t, bool);

}  // namespace

size_t refinement_context_size(uint8_t template_id) { return template_id == 0 ? 8192 : 1024; }

Result<Jbig2Bitmap> decode_refinement_region(MqDecoder& mq, std::span<MqContext> contexts, uint32_t width,
                                             uint32_t height, const RefinementParams& params, uint64_t max_pixels,
                                             uint64_t max_bytes, Jbig2Work& work) {
  KX_TRY_ASSIGN(Jbig2Bitmap bitmap, Jbig2Bitmap::create(width, height, false, max_pixels, max_bytes));
  if (contexts.size() < refinement_context_size(params.template_id)) {
    return Error::codec("JBIG2: bad refinement contexts");
  }
  // A region without rows decodes nothing; its width is bounded by no pixel
  // count and the row buffers below would take gigabytes for it.
  if (height == 0) return bitmap;
  // Without typical prediction a zero-width region decodes nothing at all:
  // do not walk its rows (there may be 2^32 of them).
  if (width == 0 && !params.tpgron) return bitmap;
  RefinementDecoder rows(mq, contexts.data(), bitmap, params);
  const bool nominal = params.at[0] == AtPixel{-1, -1} && params.at[1] == AtPixel{-1, -1};
  RowFn decode_row = &RefinementDecoder::decode_row<1, false>;
  if (params.template_id == 0) {
    decode_row = nominal ? &RefinementDecoder::decode_row<0, false> : &RefinementDecoder::decode_row<0, true>;
  }
  MqContext& tp_context = contexts[params.template_id == 0 ? 0x0010 : 0x0008];
  // The whole region is paid for before its rows: it is made, kept and
  // refined again in full however soon its data ends, and a chain of
  // refinements whose data ends after a few rows each must not get a
  // region's work for the price of those rows.
  KX_TRY(work.charge(saturating_mul(uint64_t{width}, height)));
  bool ltp = false;
  for (uint32_t y = 0; y < height; ++y) {
    if (mq.fill_count() > 64) break;
    // A row of width 0 still costs its typical-prediction decision; every
    // row asks whether to stop.
    KX_TRY(work.charge(width == 0 ? 1 : 0));
    if (params.tpgron) ltp ^= mq.decode_bit(tp_context) != 0;
    if (width == 0) continue;
    rows.load_reference_rows(y);
    if (!(rows.*decode_row)(y, ltp)) break;
  }
  return bitmap;
}

}  // namespace kx::jbig2
