#include "generic_region.h"

#include <algorithm>
#include <cstring>

#include "../ccitt/ccitt_decoder.h"

namespace kx::jbig2 {
namespace {

// Where a template's fixed pixels sit in its context. The row two above
// gives pixels x - bits2 + right2 + 1 .. x + right2 as one field at bit
// pos2, the row above likewise at pos1, and the last cur_bits pixels of the
// current row fill the low bits; in each field the leftmost pixel is the
// most significant. The AT pixels at their nominal places fall inside the
// fields, at the bits of at_mask.
struct Layout {
  unsigned bits2, right2, pos2;  // bits2 = 0: the row two above is not used
  unsigned bits1, right1, pos1;
  unsigned cur_bits;
  uint32_t at_mask;
  unsigned at_count;
  std::array<unsigned, 4> at_bit;
  uint32_t tp_context;  // the context of the typical-prediction decision
};

constexpr std::array<Layout, 4> kLayouts = {{
    {5, 2, 11, 7, 3, 4, 4, 0x8C10, 4, {4, 10, 11, 15}, 0x9B25},
    {4, 2, 9, 6, 3, 3, 3, 0x0008, 1, {3, 0, 0, 0}, 0x0795},
    {3, 1, 7, 5, 2, 2, 2, 0x0004, 1, {2, 0, 0, 0}, 0x00E5},
    {0, 0, 0, 6, 2, 4, 4, 0x0010, 1, {4, 0, 0, 0}, 0x0195},
}};

constexpr uint32_t low_bits(unsigned n) { return (uint32_t{1} << n) - 1; }

inline uint32_t byte_at(const uint8_t* row, size_t i, size_t stride) {
  return row != nullptr && i < stride ? row[i] : 0u;
}

inline uint32_t bit_of(const uint8_t* row, int64_t x) {
  return (row[x >> 3] >> (7 - (x & 7))) & 1u;
}

// How the general decoder fetches one AT pixel.
struct AtFetch {
  enum Kind : uint8_t { Zero, History, AboveRow, ThisRow } kind = Zero;
  int32_t dx = 0;
  int32_t dy = 0;
  unsigned bit = 0;
  const uint8_t* row = nullptr;  // AboveRow: the row y + dy of the current row, or null above the bitmap
};

class GenericRowDecoder {
 public:
  GenericRowDecoder(MqDecoder& mq, MqContext* contexts, Jbig2Bitmap& bitmap, const GenericParams& params)
      : mq_(mq), contexts_(contexts), bitmap_(bitmap), skip_(params.skip) {
    const Layout& layout = kLayouts[params.template_id];
    at_count_ = layout.at_count;
    for (unsigned i = 0; i < at_count_; ++i) {
      AtFetch& f = at_[i];
      f.dx = params.at[i].x;
      f.dy = params.at[i].y;
      f.bit = layout.at_bit[i];
      if (f.dy < 0) {
        f.kind = AtFetch::AboveRow;
      } else if (f.dy == 0 && f.dx < 0) {
        f.kind = f.dx >= -64 ? AtFetch::History : AtFetch::ThisRow;
      }  // anything at or after the current pixel reads 0
    }
  }

  // Decodes row y; false when the data ran out within it.
  template <unsigned T, bool General>
  bool decode_row(uint32_t y);

 private:
  uint32_t at_bits(uint32_t x, uint64_t history, const uint8_t* this_row) const;

  MqDecoder& mq_;
  MqContext* contexts_;
  Jbig2Bitmap& bitmap_;
  const Jbig2Bitmap* skip_;
  std::array<AtFetch, 4> at_{};
  unsigned at_count_ = 0;
};

uint32_t GenericRowDecoder::at_bits(uint32_t x, uint64_t history, const uint8_t* this_row) const {
  uint32_t bits = 0;
  for (unsigned i = 0; i < at_count_; ++i) {
    const AtFetch& f = at_[i];
    uint32_t v = 0;
    const int64_t ax = int64_t{x} + f.dx;
    switch (f.kind) {
      case AtFetch::Zero: break;
      case AtFetch::History: v = static_cast<uint32_t>(history >> (-f.dx - 1)) & 1u; break;
      case AtFetch::ThisRow: v = ax >= 0 ? bit_of(this_row, ax) : 0u; break;
      case AtFetch::AboveRow: v = f.row != nullptr && ax >= 0 && ax < bitmap_.width ? bit_of(f.row, ax) : 0u; break;
    }
    bits |= v << f.bit;
  }
  return bits;
}

template <unsigned T, bool General>
bool GenericRowDecoder::decode_row(uint32_t y) {
  constexpr Layout L = kLayouts[T];
  const size_t stride = bitmap_.stride;
  const uint32_t width = bitmap_.width;
  uint8_t* out = bitmap_.data.data() + size_t{y} * stride;
  const uint8_t* above1 = y >= 1 ? out - stride : nullptr;
  const uint8_t* above2 = y >= 2 ? out - 2 * stride : nullptr;
  const uint8_t* skip_row = nullptr;
  uint32_t skip_width = 0;
  if constexpr (General) {
    for (unsigned i = 0; i < at_count_; ++i) {
      AtFetch& f = at_[i];
      if (f.kind == AtFetch::AboveRow) {
        const int64_t ay = int64_t{y} + f.dy;
        f.row = ay >= 0 ? bitmap_.data.data() + static_cast<size_t>(ay) * stride : nullptr;
      }
    }
    if (skip_ != nullptr && y < skip_->height) {
      skip_row = skip_->data.data() + size_t{y} * skip_->stride;
      skip_width = skip_->width;
    }
  }
  // Windows over the rows above: bytes b - 1, b and b + 1 in bits 23..0,
  // so pixel x = 8b + k is bit 15 - k.
  uint32_t w1 = byte_at(above1, 0, stride) << 8 | byte_at(above1, 1, stride);
  uint32_t w2 = 0;
  if constexpr (L.bits2 != 0) w2 = byte_at(above2, 0, stride) << 8 | byte_at(above2, 1, stride);
  uint64_t history = 0;  // this row's decoded pixels, the last one in bit 0
  for (size_t b = 0; b < stride; ++b) {
    if ((b & 511) == 511 && mq_.fill_count() > 64) return false;
    const uint32_t x0 = static_cast<uint32_t>(b * 8);
    const unsigned n = std::min<uint32_t>(8, width - x0);
    uint32_t byte = 0;
    for (unsigned k = 0; k < n; ++k) {
      uint32_t cx = ((w1 >> (15 - k - L.right1)) & low_bits(L.bits1)) << L.pos1 |
                    (static_cast<uint32_t>(history) & low_bits(L.cur_bits));
      if constexpr (L.bits2 != 0) cx |= ((w2 >> (15 - k - L.right2)) & low_bits(L.bits2)) << L.pos2;
      uint32_t bit = 0;
      if constexpr (General) {
        const uint32_t x = x0 + k;
        if (x < skip_width && bit_of(skip_row, x) != 0) {
          bit = 0;
        } else {
          cx = (cx & ~L.at_mask) | at_bits(x, history, out);
          bit = static_cast<uint32_t>(mq_.decode_bit(contexts_[cx]));
        }
      } else {
        bit = static_cast<uint32_t>(mq_.decode_bit(contexts_[cx]));
      }
      byte = byte << 1 | bit;
      history = history << 1 | bit;
    }
    out[b] = static_cast<uint8_t>(byte << (8 - n));
    w1 = w1 << 8 | byte_at(above1, b + 2, stride);
    if constexpr (L.bits2 != 0) w2 = w2 << 8 | byte_at(above2, b + 2, stride);
  }
  return true;
}

using RowFn = bool (GenericRowDecoder::*)(uint32_t);

RowFn pick_row_decoder(uint8_t template_id, bool general) {
  static constexpr RowFn kFast[4] = {&GenericRowDecoder::decode_row<0, false>, &GenericRowDecoder::decode_row<1, false>,
                                     &GenericRowDecoder::decode_row<2, false>, &GenericRowDecoder::decode_row<3, false>};
  static constexpr RowFn kGeneral[4] = {
      &GenericRowDecoder::decode_row<0, true>, &GenericRowDecoder::decode_row<1, true>,
      &GenericRowDecoder::decode_row<2, true>, &GenericRowDecoder::decode_row<3, true>};
  return general ? kGeneral[template_id] : kFast[template_id];
}

bool at_pixels_nominal(const GenericParams& params) {
  const std::array<AtPixel, 4> nominal = nominal_generic_at(params.template_id);
  const unsigned used = kLayouts[params.template_id].at_count;
  return std::equal(params.at.begin(), params.at.begin() + used, nominal.begin());
}

}  // namespace

size_t generic_context_size(uint8_t template_id) {
  switch (template_id) {
    case 0: return 65536;
    case 1: return 8192;
    case 2:
    case 3: return 1024;
    default: return 0;
  }
}

std::array<AtPixel, 4> nominal_generic_at(uint8_t template_id) {
  switch (template_id) {
    case 0: return {{{3, -1}, {-3, -1}, {2, -2}, {-2, -2}}};
    case 1: return {{{3, -1}}};
    default: return {{{2, -1}}};
  }
}

Result<Jbig2Bitmap> decode_generic_region(MqDecoder& mq, std::span<MqContext> contexts, uint32_t width,
                                          uint32_t height, const GenericParams& params, uint64_t max_pixels,
                                          uint64_t max_bytes, Jbig2Work& work) {
  KX_TRY_ASSIGN(Jbig2Bitmap bitmap, Jbig2Bitmap::create(width, height, false, max_pixels, max_bytes));
  const size_t need = generic_context_size(params.template_id);
  if (need == 0 || contexts.size() < need) return Error::codec("JBIG2: bad generic template");
  if (width == 0 || height == 0) return bitmap;

  GenericRowDecoder rows(mq, contexts.data(), bitmap, params);
  const RowFn decode_row = pick_row_decoder(params.template_id, params.skip != nullptr || !at_pixels_nominal(params));
  MqContext& tp_context = contexts[kLayouts[params.template_id].tp_context];
  int ltp = 0;
  for (uint32_t y = 0; y < height; ++y) {
    if (mq.fill_count() > 64) break;
    KX_TRY(work.charge(width));
    if (params.tpgdon) {
      ltp ^= mq.decode_bit(tp_context);
      if (ltp != 0) {
        if (y > 0) {
          uint8_t* row = bitmap.data.data() + size_t{y} * bitmap.stride;
          std::memcpy(row, row - bitmap.stride, bitmap.stride);
        }
        continue;
      }
    }
    if (!(rows.*decode_row)(y)) break;
  }
  return bitmap;
}

Result<MmrRegion> decode_mmr_region(std::span<const uint8_t> data, uint32_t width, uint32_t height,
                                    const Limits& limits, Jbig2Work& work) {
  KX_TRY_ASSIGN(Jbig2Bitmap bitmap,
                Jbig2Bitmap::create(width, height, false, limits.pixel_limit, limits.alloc_limit));
  if (width == 0 || height == 0) return MmrRegion{std::move(bitmap), 0};
  KX_TRY(work.charge(uint64_t{width} * height));

  // White is 0 so that black is 1, as in the bitmap.
  KX_TRY_ASSIGN(ccitt::CcittOutput out, ccitt::CcittOutput::create(width, width, height, 0, limits));
  ccitt::CcittDecoder decoder(data, width);
  CcittParams params;
  params.k = -1;
  params.columns = width;
  params.rows = height;
  params.end_of_block = true;
  params.black_is_1 = true;
  params.cancel = work.cancel_flag();
  Status decoded = decoder.decode_rows(params, out);
  if (!decoded.ok()) {
    // Rows before damage are kept; limits and a stop request are not dropped.
    const ErrorKind kind = decoded.error().kind();
    if (kind == ErrorKind::LimitExceeded || kind == ErrorKind::Other || out.rows_stored() == 0) {
      return std::move(decoded).error();
    }
  }
  ccitt::CcittBitReader& reader = decoder.reader();
  constexpr uint32_t kEndOfBlock = 0x001001;  // two EOL codes
  if (reader.peek(24) == kEndOfBlock) reader.consume(24);
  const size_t used = static_cast<size_t>(std::min<uint64_t>((reader.consumed() + 7) / 8, data.size()));
  KX_TRY_ASSIGN(CodecRaster raster, out.finish(height));
  // Same layout as the bitmap: rows of (width + 7) / 8 bytes, padding white.
  bitmap.data = std::move(raster.pixels);
  return MmrRegion{std::move(bitmap), used};
}

}  // namespace kx::jbig2
