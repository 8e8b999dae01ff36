/*
 * Turns image-mask and soft-mask streams into coverage or alpha, shrinking large masks on the way
 * so that a full-size buffer is avoided where possible. load_soft_mask reads the dictionary and
 * hands stencils to decode_stencil_mask; other masks go through decode tables to 8-bit alpha. Both
 * routes stream rows into a RowReducer when the raw data is large or a reduction applies, and fall
 * back to a whole decode when no reader opens. decode_stencil_bits shares the stencil route but
 * may return one bit a pixel, which the last member of ReducedSamples tells.
 */
#include "kx/render/image_masks.h"

#include <algorithm>
#include <cstring>

#include "kx/core/document.h"
#include "kx/render/image_stream.h"

namespace kx {

namespace {

// A mask with fewer pixels than this is never reduced.
constexpr uint64_t kMaskReduceFloor = 0x400000;
// If more pixels than this remain after the first choice of factors, mask_reduction_factors
// chooses again.
constexpr uint64_t kMaskReducedCeiling = 0x1000000;
// Raw bytes above which row streaming is tried even without a reduction. A 1-bit mask of
// 10000x10000 has 1250 x 10000 = 12,500,000 bytes and qualifies.
constexpr uint64_t kStreamedRaw = 0x7FFFFF;
constexpr uint64_t kWholeDecodeMax = uint64_t{1} << 30;
constexpr int64_t kMaxSide = 16777216;

const ColorSpace& device_gray() {
  static const ColorSpace gray{DeviceGraySpace{}};
  return gray;
}

// Holds the same 0 and 255 choice as cov0 and cov1 in stencil_samples. The two must agree, or a
// mask would change polarity with the route its size selects.
DecodeTables stencil_tables(bool inverted) {
  DecodeTables t;
  t.tables.resize(1);
  t.tables[0][0] = inverted ? 0 : 255;
  t.tables[0][1] = inverted ? 255 : 0;
  return t;
}

// Width or Height: integers and finite reals; anything else 0.
int64_t mask_side(const Document& doc, const Dict& dict, std::string_view key) {
  // The 0 makes load_soft_mask reject the mask, as a side must be at least 1.
  return dict_int(doc, dict, {key}).value_or(0);
}

// Coverage of each pixel from decoded stencil samples (first component only).
void expand_stencil_rows(const ImageSamples& s, uint8_t cov0, uint8_t cov1, std::vector<uint8_t>& out) {
  const uint64_t row_bytes = packed_row_bytes(s.width, s.components, s.bits);
  const std::span<const uint8_t> data = s.data.span();
  const uint64_t comps = std::max<uint64_t>(s.components, 1);
  // Each job writes only its own width bytes of `out`, which must already hold width x height, so
  // rows can run on several threads without a lock.
  for_image_chunks(uint64_t{s.width} * s.height, s.height, [&](size_t y) {
    uint8_t* dst = out.data() + uint64_t{y} * s.width;
    const uint64_t begin = uint64_t{y} * row_bytes;
    const std::span<const uint8_t> row =
        begin < data.size() ? data.subspan(begin, std::min<uint64_t>(row_bytes, data.size() - begin))
                            : std::span<const uint8_t>();
    for (uint64_t x = 0; x < s.width; ++x) {
      // Steps over the other components: with 3 of them, pixel 4 reads sample 12.
      const uint64_t index = x * comps;
      switch (s.bits) {
        case 1: {
          // Bits beyond the data count as sample 1.
          const bool beyond = (index >> 3) >= row.size();
          dst[x] = (beyond || packed_sample(row, index, 1)) ? cov1 : cov0;
          break;
        }
        case 8:
        case 16:
          // Deeper samples are split at the middle: 127 gives cov0 and 128 gives cov1.
          dst[x] = sample_index(row, index, s.bits) >= 128 ? cov1 : cov0;
          break;
        default:
          dst[x] = cov0;
          break;
      }
    }
  });
}

}  // namespace

// Chooses a factor for each axis apart. A mask of 2000x2000 has 4,000,000 pixels and stays whole,
// while 2048x2048 is exactly the floor and goes on to axis_reduction.
ReductionFactors mask_reduction_factors(float tx, float ty, uint32_t width, uint32_t height) {
  const uint64_t pixels = uint64_t{width} * height;
  if (pixels < kMaskReduceFloor) return {};
  ReductionFactors f{axis_reduction(width, tx, 2), axis_reduction(height, ty, 2)};
  // Both axes are worked out afresh, not just the larger one. With 20000x20000 pixels and factors
  // 2 and 2, 400,000,000 / 4 = 100,000,000 is over the ceiling.
  if (pixels / (uint64_t{f.fx} * f.fy) > kMaskReducedCeiling)
    f = {axis_reduction(width, tx, 1), axis_reduction(height, ty, 1)};
  return f;
}

namespace {

// Stencil rows kept 1 bit a pixel, 1 where they paint: sample 0 paints
// unless `inverted`.
class StencilBits {
 public:
  // `bytes` must already hold row_bytes for each row that will be put, as put_row relies on that
  // size.
  StencilBits(std::vector<uint8_t> bytes, uint64_t row_bytes, bool inverted)
      : bytes_(std::move(bytes)), row_bytes_(row_bytes), flip_(inverted ? 0 : 0xFF) {}

  // Row y from `row` (sample bytes); bytes beyond it read as `beyond`.
  void put_row(uint64_t y, std::span<const uint8_t> row, uint8_t beyond) {
    // The XOR handles eight pixels at once: 0xF0 becomes 0x0F when not inverted and stays 0xF0
    // when inverted. Padding bits after the last pixel are flipped too, so a reader must stop at
    // the width.
    uint8_t* out = bytes_.data() + y * row_bytes_;
    const size_t n = static_cast<size_t>(std::min<uint64_t>(row.size(), row_bytes_));
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(row[i] ^ flip_);
    std::fill(out + n, out + row_bytes_, static_cast<uint8_t>(beyond ^ flip_));
  }

  // Moves the buffer out, so it may be called once, after the last row. The `true` marks packed
  // bits; results of a byte a pixel leave it out.
  ReducedSamples finish(uint32_t width, uint32_t height) {
    return ReducedSamples{std::move(bytes_), width, height, true};
  }

 private:
  std::vector<uint8_t> bytes_;
  uint64_t row_bytes_;
  uint8_t flip_;
};

// Tries the routes in order: streamed rows, a whole decode reduced from its bits, packed bits, and
// last a byte a pixel. A reduced stencil never comes back as bits, even with keep_bits, because
// averaged coverage needs values between 0 and 255. Callers must therefore use the size and the
// flag of the result, not those they asked for.
Result<ReducedSamples> stencil_samples(const Document& doc, const Stream& stream, uint32_t width, uint32_t height,
                                       bool inverted, float tx, float ty, const Limits& limits,
                                       RenderMonitor* monitor, bool keep_bits) {
  const ReductionFactors f = mask_reduction_factors(tx, ty, width, height);
  const uint64_t row_bytes = (uint64_t{width} + 7) / 8;
  if (uint64_t{height} * row_bytes > kStreamedRaw || !f.none()) {
    // A stream without a row reader is no error here; control falls through to the whole decode
    // below.
    if (auto reader = ImageStreamReader::open(doc, stream, stream.data.span())) {
      if (keep_bits && f.none()) {
        KX_TRY_ASSIGN(std::vector<uint8_t> bytes, alloc_image_buffer(uint64_t{height} * row_bytes));
        StencilBits bits(std::move(bytes), row_bytes, inverted);
        uint64_t y = 0;
        KX_TRY(feed_rows(*reader, row_bytes, height,
                         [&](std::span<const uint8_t> row) { bits.put_row(y++, row, 0); }, monitor));
        return bits.finish(width, height);
      }
      KX_TRY_ASSIGN(RowReducer reducer, RowReducer::create(width, height, 1, 1, f.fx, f.fy, stencil_tables(inverted),
                                                           RowReducer::Mode::Averaging));
      return RowReducer::feed_stream(*reader, row_bytes, reducer, monitor);
    }
  }
  // Streamed masks have returned by now, so this limit binds whole decodes only. 32768x32768 is
  // exactly 2^30 pixels and passes; one more row fails.
  if (uint64_t{width} * height > kWholeDecodeMax)
    return Error::limit("image mask " + std::to_string(width) + "x" + std::to_string(height) + " too large");
  KX_TRY_ASSIGN(ImageSamples s, decode_image_samples(doc, stream, width, height, 1, 1, false, 0, limits, monitor));
  // A reduced stencil is averaged straight from its bits: a byte a pixel
  // is made only at the size it is drawn.
  const ReductionFactors g = mask_reduction_factors(tx, ty, s.width, s.height);
  // g comes from the decoded size, which may differ from the requested one. The reducer is created
  // with the same s.width and s.height, so its factors and rows agree.
  if (!g.none() && s.bits == 1 && s.components == 1) {
    KX_TRY_ASSIGN(RowReducer reducer, RowReducer::create(s.width, s.height, 1, 1, g.fx, g.fy, stencil_tables(inverted),
                                                         RowReducer::Mode::Averaging));
    const uint64_t row_bytes = packed_row_bytes(s.width, 1, 1);
    const std::span<const uint8_t> data = s.data.span();
    std::vector<uint8_t> short_row;  // bits beyond the data count as sample 1, as when expanded
    for (uint64_t y = 0; y < s.height; ++y) {
      const uint64_t begin = y * row_bytes;
      if (begin + row_bytes <= data.size()) {
        reducer.push_row(data.subspan(begin, row_bytes));
        continue;
      }
      // Less than a row is left here, so the copy fits. With rows of 4 bytes and 10 bytes of data,
      // row 2 starts at 8, copies 2 bytes and keeps two of 0xFF; row 3 is all 0xFF.
      short_row.assign(row_bytes, 0xFF);
      if (begin < data.size()) std::memcpy(short_row.data(), data.data() + begin, data.size() - begin);
      reducer.push_row(short_row);
    }
    const auto [rw, rh] = reducer.output_size();
    return ReducedSamples{reducer.finish(), rw, rh};
  }
  if (keep_bits && s.bits == 1 && s.components == 1) {
    const uint64_t bytes_a_row = packed_row_bytes(s.width, 1, 1);
    KX_TRY_ASSIGN(std::vector<uint8_t> bytes, alloc_image_buffer(uint64_t{s.height} * bytes_a_row));
    StencilBits bits(std::move(bytes), bytes_a_row, inverted);
    const std::span<const uint8_t> data = s.data.span();
    for (uint64_t y = 0; y < s.height; ++y) {
      // Bits beyond the data count as sample 1, as when expanded.
      const uint64_t begin = y * bytes_a_row;
      // The span runs to the end of the data; put_row takes only the first bytes_a_row of it.
      bits.put_row(y, begin < data.size() ? data.subspan(begin) : std::span<const uint8_t>(), 0xFF);
    }
    return bits.finish(s.width, s.height);
  }
  // Reached by unreduced stencils wanted as bytes, and by codecs that gave another depth or
  // several components. Here any reduction comes after the full-size buffer.
  KX_TRY_ASSIGN(std::vector<uint8_t> coverage, alloc_image_buffer(uint64_t{s.width} * s.height));
  const uint8_t cov0 = inverted ? 0 : 255, cov1 = inverted ? 255 : 0;
  expand_stencil_rows(s, cov0, cov1, coverage);
  if (!g.none()) return reduce_gray_buffer(coverage, s.width, s.height, g.fx, g.fy);
  return ReducedSamples{std::move(coverage), s.width, s.height};
}

}  // namespace

// Never asks for packed bits, so load_soft_mask can pass the bytes straight on as alpha.
Result<ReducedSamples> decode_stencil_mask(const Document& doc, const Stream& stream, uint32_t width,
                                           uint32_t height, bool inverted, float tx, float ty,
                                           const Limits& limits, RenderMonitor* monitor) {
  return stencil_samples(doc, stream, width, height, inverted, tx, ty, limits, monitor, false);
}

// Packed bits are a request, not a promise: a reduced mask, or one that did not decode to single
// 1-bit samples, comes back a byte a pixel.
Result<ReducedSamples> decode_stencil_bits(const Document& doc, const Stream& stream, uint32_t width,
                                           uint32_t height, bool inverted, float tx, float ty,
                                           const Limits& limits, RenderMonitor* monitor) {
  return stencil_samples(doc, stream, width, height, inverted, tx, ty, limits, monitor, true);
}

// The size is checked before any sample is decoded. The returned width and height are those of the
// alpha after reduction, which may be smaller than the dictionary's, and the matte is handed on as
// read without being applied.
Result<DecodedMask> load_soft_mask(const Document& doc, const Stream& stream, bool as_stencil, float tx, float ty,
                                   const Limits& limits, RenderMonitor* monitor) {
  const Dict& dict = stream.dict;
  const int64_t w = mask_side(doc, dict, "Width");
  const int64_t h = mask_side(doc, dict, "Height");
  // The upper bound also makes the narrowing to uint32_t lossless.
  if (w < 1 || w > kMaxSide || h < 1 || h > kMaxSide) return Error::syntax("bad mask size");
  const auto width = static_cast<uint32_t>(w), height = static_cast<uint32_t>(h);
  KX_TRY(limits.check_pixels(width, height));
  const std::optional<std::vector<float>> decode = read_number_array(doc, dict, {"Decode"});
  std::optional<std::vector<float>> matte = read_number_array(doc, dict, {"Matte"});

  bool image_mask = false;
  if (const Object* im = dict.get("ImageMask")) {
    auto resolved = doc.resolve(*im);
    image_mask = resolved.ok() && resolved->as_bool().value_or(false);
  }
  if (as_stencil || image_mask) {
    // Only the order of the first pair counts for a stencil: [1 0] inverts, while [0 1] or a
    // missing or one-element Decode does not.
    const bool inverted = decode && decode->size() >= 2 && (*decode)[0] > (*decode)[1];
    KX_TRY_ASSIGN(ReducedSamples s, decode_stencil_mask(doc, stream, width, height, inverted, tx, ty, limits, monitor));
    return DecodedMask{std::move(s.bytes), s.width, s.height, std::move(matte)};
  }

  uint32_t bits = 8;
  if (const Object* b = dict.get("BitsPerComponent")) {
    auto resolved = doc.resolve(*b);
    if (resolved.ok()) {
      // Zero and negative depths become 1 and those above 16 become 16. An entry that cannot be
      // read as an integer leaves the default of 8.
      if (auto v = resolved->to_integer()) bits = static_cast<uint32_t>(std::clamp<int64_t>(*v < 2 ? 1 : *v, 1, 16));
    }
  }
  const ReductionFactors f = mask_reduction_factors(tx, ty, width, height);
  const uint64_t row_bytes = packed_row_bytes(width, 1, bits);
  if (uint64_t{height} * row_bytes > kStreamedRaw || !f.none()) {
    if (auto reader = ImageStreamReader::open(doc, stream, stream.data.span())) {
      // Decode is built into the tables, so the reducer averages alpha values rather than raw
      // samples.
      KX_TRY_ASSIGN(RowReducer reducer,
                    RowReducer::create(width, height, 1, bits, f.fx, f.fy,
                                       build_decode_tables(device_gray(), 1, bits, decode),
                                       RowReducer::Mode::Averaging));
      KX_TRY_ASSIGN(ReducedSamples s, RowReducer::feed_stream(*reader, row_bytes, reducer, monitor));
      return DecodedMask{std::move(s.bytes), s.width, s.height, std::move(matte)};
    }
  }
  if (uint64_t{width} * height > kWholeDecodeMax)
    return Error::limit("soft mask " + std::to_string(width) + "x" + std::to_string(height) + " too large");
  KX_TRY_ASSIGN(ImageSamples s, decode_image_samples(doc, stream, width, height, 1, bits, false, 0, limits, monitor));

  std::vector<uint8_t> alpha;
  if (s.components == 1) {
    const uint64_t expected = packed_row_bytes(s.width, 1, s.bits) * s.height;
    std::span<const uint8_t> data = s.data.span();
    std::vector<uint8_t> padded;
    // Short data is brought to full length so that each row is whole when the tables are applied.
    if (data.size() < expected) {
      KX_TRY_ASSIGN(padded, alloc_image_buffer(expected));
      if (!data.empty()) std::memcpy(padded.data(), data.data(), data.size());
      data = padded;
    }
    KX_TRY_ASSIGN(alpha, apply_decode_tables(data, 1, s.width, s.height, s.bits,
                                             build_decode_tables(device_gray(), 1, s.bits, decode)));
  } else {
    // A codec that produced colour: its first component is the alpha.
    static const ColorSpace rgb{DeviceRgbSpace{}};
    // The RGB space only gives each of the n components the plain 0 to 1 range; the dictionary's
    // Decode is not used on this path.
    const uint64_t n = std::max<uint64_t>(s.components, 1);
    KX_TRY_ASSIGN(std::vector<uint8_t> comps,
                  apply_decode_tables(s.data.span(), n, s.width, s.height, s.bits,
                                      build_decode_tables(rgb, n, s.bits, std::nullopt)));
    KX_TRY_ASSIGN(alpha, alloc_image_buffer(uint64_t{s.width} * s.height));
    // With n = 3, pixel 5 takes comps[15].
    for (uint64_t p = 0; p < alpha.size(); ++p) alpha[p] = comps[p * n];
  }
  // Masks get here when no row reader opened, so the reduction that streaming would have done is
  // applied to the finished alpha instead.
  if (f.none()) return DecodedMask{std::move(alpha), s.width, s.height, std::move(matte)};
  KX_TRY_ASSIGN(ReducedSamples r, reduce_gray_buffer(alpha, s.width, s.height, f.fx, f.fy));
  return DecodedMask{std::move(r.bytes), r.width, r.height, std::move(matte)};
}

}  // namespace kx
