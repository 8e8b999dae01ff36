// TIFF predictor 2 and the PNG row filters, undone in place.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "kx/core/predictor.h"
#include "predictor_rows.h"

namespace kx {

namespace {

// With samples of at most 16 bits, these bounds hold a row to 32 * 16 * 2^24 = 2^33 bits, far from
// overflowing 64-bit arithmetic.
constexpr int64_t kMaxColors = 32;
constexpr int64_t kMaxColumns = int64_t{1} << 24;

}  // namespace

namespace filters {
namespace {

// --- TIFF predictor 2 ---

void tiff_row_8(uint8_t* row, size_t len, size_t colors) {
  // Runs left to right because each sample adds the already restored one of the same color,
  // `colors` bytes back. The cast wraps modulo 256: a stored 10 after a restored 250 gives 260,
  // kept as 4.
  for (size_t i = colors; i < len; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - colors]);
}

void tiff_row_16(uint8_t* row, size_t len, size_t colors) {
  const size_t samples = len / 2;  // a half sample at the end of a short row stays
  for (size_t j = colors; j < samples; ++j) {
    // Samples are big-endian whatever the host. With one color, the bytes 00 FF 00 02 hold 0x00FF
    // and a difference of 2, so the second sample becomes 0x0101.
    const unsigned left = unsigned{row[2 * (j - colors)]} << 8 | row[2 * (j - colors) + 1];
    const unsigned here = unsigned{row[2 * j]} << 8 | row[2 * j + 1];
    const unsigned sum = (here + left) & 0xFFFF;
    row[2 * j] = static_cast<uint8_t>(sum >> 8);
    row[2 * j + 1] = static_cast<uint8_t>(sum);
  }
}

// Samples of 1, 2 or 4 bits, packed most significant bits first.
void tiff_row_packed(uint8_t* row, size_t len, size_t colors, unsigned bits, uint64_t samples_per_row) {
  // The first bound leaves the padding bits at the end of a row alone, the second stops at the end
  // of a short row. Three 4-bit samples in two bytes leave the last four bits unchanged.
  const uint64_t samples = std::min<uint64_t>(samples_per_row, uint64_t{len} * 8 / bits);
  const unsigned mask = (1u << bits) - 1;
  auto get = [&](uint64_t j) {
    const uint64_t bit = j * bits;
    // Counts from the low end of the byte: for 2-bit samples, j = 1 starts at bit 2 and is shifted
    // down by 8 - 2 - 2 = 4.
    const unsigned shift = 8 - bits - static_cast<unsigned>(bit % 8);
    return (row[bit / 8] >> shift) & mask;
  };
  for (uint64_t j = colors; j < samples; ++j) {
    // The sum wraps within the sample width. With one 4-bit color, byte 0x9A holds 9 and a
    // difference of 10; 19 & 15 is 3, so the byte becomes 0x93.
    const unsigned sum = (get(j) + get(j - colors)) & mask;
    const uint64_t bit = j * bits;
    const unsigned shift = 8 - bits - static_cast<unsigned>(bit % 8);
    uint8_t& byte = row[bit / 8];
    byte = static_cast<uint8_t>((byte & ~(mask << shift)) | (sum << shift));
  }
}

}  // namespace

// Expects clamped parameters: every depth other than 8 and 16 takes the packed path, whose shifts
// hold only for samples that never straddle two bytes.
void tiff_row(uint8_t* row, size_t len, const PredictorParams& p) {
  const size_t colors = static_cast<size_t>(p.colors);
  const unsigned bits = static_cast<unsigned>(p.bits_per_component);
  if (bits == 8) {
    tiff_row_8(row, len, colors);
  } else if (bits == 16) {
    tiff_row_16(row, len, colors);
  } else {
    tiff_row_packed(row, len, colors, bits, p.colors * p.columns);
  }
}

namespace {

void undo_tiff(std::vector<uint8_t>& data, const PredictorParams& p) {
  const uint64_t row_len = p.row_length();
  // Each row starts afresh, with no sample carried over from the row above. The step must not be
  // zero, or the loop would never end.
  for (uint64_t start = 0; start < data.size(); start += row_len) {
    const size_t len = static_cast<size_t>(std::min<uint64_t>(row_len, data.size() - start));
    tiff_row(data.data() + start, len, p);
  }
}

// --- PNG row filters ---

inline uint8_t paeth(unsigned a, unsigned b, unsigned c) {
  // These are the distances of a, b and c from the estimate a + b - c, with the estimate cancelled
  // out. For a = 10, b = 20, c = 12 the estimate is 18 and the distances are 8, 2 and 6, so b is
  // chosen.
  const int pa = std::abs(static_cast<int>(b) - static_cast<int>(c));
  const int pb = std::abs(static_cast<int>(a) - static_cast<int>(c));
  const int pc = std::abs(static_cast<int>(a + b) - 2 * static_cast<int>(c));
  // The order of the tests settles ties: left first, then above, then upper left. Another order
  // would restore different bytes.
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  if (pb <= pc) return static_cast<uint8_t>(b);
  return static_cast<uint8_t>(c);
}

}  // namespace

void png_row(unsigned type, const uint8_t* __restrict in, uint8_t* __restrict out,
             const uint8_t* __restrict prior, size_t len, size_t bpp) {
  // The first pixel has no left neighbour and is handled apart. A short row may even end inside
  // that pixel, hence the minimum.
  const size_t head = std::min(bpp, len);
  switch (type) {
    case 1:  // Sub
      std::memcpy(out, in, head);
      for (size_t i = bpp; i < len; ++i) out[i] = static_cast<uint8_t>(in[i] + out[i - bpp]);
      break;
    case 2:  // Up
      for (size_t i = 0; i < len; ++i) out[i] = static_cast<uint8_t>(in[i] + prior[i]);
      break;
    case 3:  // Average
      for (size_t i = 0; i < head; ++i) out[i] = static_cast<uint8_t>(in[i] + (prior[i] >> 1));
      for (size_t i = bpp; i < len; ++i) {
        // The sum is formed as unsigned, so its ninth bit survives the halving: 255 and 255
        // average to 255, not 127.
        out[i] = static_cast<uint8_t>(in[i] + ((unsigned{out[i - bpp]} + prior[i]) >> 1));
      }
      break;
    case 4:  // Paeth; with no left pixel it picks the byte above
      for (size_t i = 0; i < head; ++i) out[i] = static_cast<uint8_t>(in[i] + prior[i]);
      for (size_t i = bpp; i < len; ++i) {
        out[i] = static_cast<uint8_t>(in[i] + paeth(out[i - bpp], prior[i], prior[i - bpp]));
      }
      break;
    default:  // 0 None, and unknown types
      std::memcpy(out, in, len);
      break;
  }
}

namespace {

// Restored rows are packed towards the front of the same buffer as the type bytes drop out. With
// 4-byte rows, 10 input bytes become 8. Each row is built in `current` first, since png_row's
// pointers must not overlap.
Status undo_png(std::vector<uint8_t>& data, const PredictorParams& p) {
  const size_t n = data.size();
  // Capping the row at the data size keeps the two scratch rows small when the declared row is
  // much longer than the data.
  const size_t row_len = static_cast<size_t>(std::min<uint64_t>(p.row_length(), n));
  const size_t bpp = static_cast<size_t>(p.bytes_per_pixel());
  std::unique_ptr<uint8_t[]> current(new (std::nothrow) uint8_t[row_len + 1]);
  std::unique_ptr<uint8_t[]> previous(new (std::nothrow) uint8_t[row_len + 1]());
  if (!current || !previous) return Error::limit("out of memory in predictor");

  uint8_t* bytes = data.data();
  size_t in = 0;   // next filter-type byte
  size_t out = 0;  // end of the rows restored so far
  while (in < n) {
    const unsigned type = bytes[in++];
    if (in >= n) break;  // a type byte with no row after it
    const size_t len = std::min(row_len, n - in);
    // Only the last row can be short, and nothing reads beyond its length,
    // so it needs no zero fill.
    png_row(type, bytes + in, current.get(), previous.get(), len, bpp);
    in += len;
    // `out` stays behind `in` by at least the type bytes dropped, so this copy never overwrites
    // input still to be read.
    std::memcpy(bytes + out, current.get(), len);
    out += len;
    // The row just restored becomes the row above for the next pass; the old one is reused as
    // scratch space.
    std::swap(current, previous);
  }
  data.resize(out);
  return {};
}

}  // namespace
}  // namespace filters

// `predictor` is passed on as it is, for apply_predictor to sort out. Colors and columns move to
// the nearest bound, but an unsupported depth such as 3 or 12 becomes 8.
PredictorParams PredictorParams::clamped(int64_t predictor, int64_t colors, int64_t bits_per_component,
                                         int64_t columns) {
  PredictorParams p;
  p.predictor = predictor;
  p.colors = static_cast<uint64_t>(std::clamp<int64_t>(colors, 1, kMaxColors));
  switch (bits_per_component) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
      p.bits_per_component = static_cast<uint64_t>(bits_per_component);
      break;
    default:
      p.bits_per_component = 8;
  }
  p.columns = static_cast<uint64_t>(std::clamp<int64_t>(columns, 1, kMaxColumns));
  return p;
}

Result<std::vector<uint8_t>> apply_predictor(std::vector<uint8_t> data, const PredictorParams& params,
                                             const Limits& limits) {
  if (params.predictor <= 1) return data;
  KX_TRY(limits.check_alloc(data.size()));
  // Hand-made parameters get the same clamping as those read from a dictionary.
  auto as_signed = [](uint64_t v) { return static_cast<int64_t>(std::min<uint64_t>(v, INT64_MAX)); };
  // Capping before the cast keeps huge values positive: UINT64_MAX columns clamp to the maximum,
  // where a plain cast would give -1 and clamp to 1.
  const PredictorParams p = PredictorParams::clamped(params.predictor, as_signed(params.colors),
                                                     as_signed(params.bits_per_component), as_signed(params.columns));
  // Values from 10 up all mean PNG, as each row names its own filter. Values 3 to 9 leave the data
  // unchanged.
  if (p.predictor == 2) {
    filters::undo_tiff(data, p);
  } else if (p.predictor >= 10) {
    KX_TRY(filters::undo_png(data, p));
  }
  return data;
}

}  // namespace kx
