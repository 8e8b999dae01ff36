#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "kx/render/paint.h"
#include "sampling_p.h"

namespace kx {

using namespace paint_detail;

namespace {

// Nearest samples sit 1/512 pixel up and left of the centre, so that a
// centre landing exactly on an image pixel boundary takes the pixel before.
constexpr float kNearestBias = 1.0f / 512;

// One stored pixel expanded to premultiplied RGBA.
inline void expand(const uint8_t* p, ImageKind f, const std::array<uint8_t, 3>& mask, uint8_t* out) {
  switch (f) {
    case ImageKind::Gray:
      store_rgba(out, p[0], p[0], p[0], 255);
      break;
    case ImageKind::Rgb:
      store_rgba(out, p[0], p[1], p[2], 255);
      break;
    case ImageKind::Rgba:
      store_rgba(out, p[0], p[1], p[2], p[3]);
      break;
    case ImageKind::Mask:
    case ImageKind::MaskBits:  // p: the pixel's coverage byte
      store_rgba(out, static_cast<uint8_t>(mul255(mask[0], p[0])), static_cast<uint8_t>(mul255(mask[1], p[0])),
                 static_cast<uint8_t>(mul255(mask[2], p[0])), p[0]);
      break;
  }
}

// The two pixels a MaskBits bit expands to (clear, then set), as words.
std::array<uint32_t, 2> mask_bit_words(const std::array<uint8_t, 3>& mask) {
  std::array<uint32_t, 2> words{};
  for (uint8_t bit = 0; bit < 2; ++bit) {
    const uint8_t coverage = bit ? 255 : 0;
    uint8_t px[4];
    expand(&coverage, ImageKind::Mask, mask, px);
    std::memcpy(&words[bit], px, 4);
  }
  return words;
}

inline uint32_t mask_bit(const uint8_t* row, uint32_t x) { return row[x >> 3] >> (7 - (x & 7)) & 1; }

// Span lengths and image widths up to which positions and columns are
// exact in float and int32.
constexpr uint32_t kExactFloatColumns = 1u << 24;

// Span positions whose columns are found at once.
constexpr size_t kColumnBatch = 64;

// An opaque RGBA pixel as the word its bytes make in memory.
inline uint32_t opaque_word(uint8_t r, uint8_t g, uint8_t b) {
  if constexpr (std::endian::native == std::endian::little) {
    return uint32_t{r} | uint32_t{g} << 8 | uint32_t{b} << 16 | 0xFF000000u;
  } else {
    return uint32_t{r} << 24 | uint32_t{g} << 16 | uint32_t{b} << 8 | 0xFFu;
  }
}

// One row of nearest samples of an opaque or stencil image; `columns(k0,
// cols)` gives the image columns of span positions k0 .. k0 + 63 (those past
// the span's end are not read), written to `cols` or held elsewhere. False
// for the other kinds.
template <class Columns>
bool nearest_row(const DecodedImage& im, const uint8_t* row, size_t n, const std::array<uint8_t, 3>& mask,
                 uint8_t* out, Columns columns) {
  const ImageKind kind = im.kind();
  if (kind != ImageKind::Rgb && kind != ImageKind::Gray && kind != ImageKind::MaskBits) return false;
  const std::array<uint32_t, 2> words = kind == ImageKind::MaskBits ? mask_bit_words(mask) : std::array<uint32_t, 2>{};
  uint32_t own[kColumnBatch];
  for (size_t k0 = 0; k0 < n; k0 += kColumnBatch) {
    const uint32_t* cols = columns(k0, own);
    const size_t m = std::min(kColumnBatch, n - k0);
    uint8_t* o = out + 4 * k0;
    // One store a pixel: the bytes one at a time took most of a page of
    // enlarged scans.
    if (kind == ImageKind::Rgb) {
      for (size_t j = 0; j < m; ++j) {
        const uint8_t* p = row + size_t{cols[j]} * 3;
        const uint32_t w = opaque_word(p[0], p[1], p[2]);
        std::memcpy(o + 4 * j, &w, 4);
      }
    } else if (kind == ImageKind::Gray) {
      for (size_t j = 0; j < m; ++j) {
        const uint8_t g = row[cols[j]];
        const uint32_t w = opaque_word(g, g, g);
        std::memcpy(o + 4 * j, &w, 4);
      }
    } else {
      for (size_t j = 0; j < m; ++j) std::memcpy(o + 4 * j, &words[mask_bit(row, cols[j])], 4);
    }
  }
  return true;
}

// The image columns of the last span sampled nearest on this thread, with
// what they follow from: the rows of one image fill share them.
struct SpanColumns {
  bool valid = false;
  float u0 = 0;
  float du = 0;
  size_t n = 0;
  uint32_t width = 0;
  std::vector<uint32_t> cols;  // n rounded up to whole batches
};

SpanColumns& span_columns() {
  thread_local SpanColumns columns;
  return columns;
}

// The image columns of a span's n positions (both up to kExactFloatColumns)
// for rows where the image row does not change along the span: found once
// for the rows of a fill that share u0, du and n. Valid until the next call
// on this thread.
const uint32_t* exact_span_columns(const SpanMap& map, size_t n, uint32_t width) {
  SpanColumns& c = span_columns();
  if (c.valid && c.u0 == map.u0 && c.du == map.du && c.n == n && c.width == width) return c.cols.data();
  c.valid = false;
  c.cols.resize((n + kColumnBatch - 1) / kColumnBatch * kColumnBatch);
  const auto last_k = static_cast<int32_t>(n - 1);
  const auto last_column = static_cast<float>(width - 1);
  for (size_t k0 = 0; k0 < n; k0 += kColumnBatch) {
    // A fixed count of plain float steps, as SpanMap::u takes them, clamped
    // as clamped_index clamps (NaN to column 0) before the conversion: the
    // compiler makes vector code of it. Positions past the span's end
    // repeat its last.
    uint32_t* cols = c.cols.data() + k0;
    const auto base = static_cast<int32_t>(k0);
    for (int32_t j = 0; j < static_cast<int32_t>(kColumnBatch); ++j) {
      const float u = static_cast<float>(std::min(base + j, last_k)) * map.du + map.u0;
      const float above = u > 0.0f ? u : 0.0f;
      cols[j] = static_cast<uint32_t>(static_cast<int32_t>(above < last_column ? above : last_column));
    }
  }
  c.u0 = map.u0;
  c.du = map.du;
  c.n = n;
  c.width = width;
  c.valid = true;
  return c.cols.data();
}

// The per-thread accumulator row of table sampling: it stays with its
// thread and only grows.
std::vector<uint32_t>& accumulator_row() {
  thread_local std::vector<uint32_t> row;
  return row;
}

}  // namespace

void ImagePaint::sample_span(int32_t x, int32_t y, std::span<uint8_t> out) const {
  const size_t n = out.size() / 4;
  if (n == 0) return;
  if (!smooth_) {
    sample_nearest(x, y, out.data(), n);
  } else if (inverse_.b != 0 || inverse_.c != 0 || !sample_with_table(x, y, out.data(), n)) {
    sample_smooth(x, y, out.data(), n);
  }
}

void ImagePaint::alpha_span(int32_t x, int32_t y, uint8_t* out, size_t n) const {
  thread_local std::vector<uint8_t> row;
  if (row.size() < 4 * n) row.resize(4 * n);
  sample_span(x, y, std::span<uint8_t>(row.data(), 4 * n));
  for (size_t k = 0; k < n; ++k) out[k] = row[4 * k + 3];
}

void ImagePaint::sample_nearest(int32_t x, int32_t y, uint8_t* out, size_t n) const {
  const DecodedImage& im = *pixels_;
  const size_t bpp = im.pixel_bytes();
  const size_t stride = size_t{im.width()} * bpp;
  const SpanMap map = SpanMap::of(inverse_, x, y, kNearestBias);
  if (map.dv == 0) {
    const uint8_t* row = im.row(clamped_index(map.v0, im.height()));
    const uint32_t width = im.width();
    const bool exact = n <= kExactFloatColumns && width <= kExactFloatColumns;
    const bool done =
        exact ? nearest_row(im, row, n, mask_colour_, out,
                            [cols = exact_span_columns(map, n, width)](size_t k0, uint32_t*) { return cols + k0; })
              : nearest_row(im, row, n, mask_colour_, out, [&map, width](size_t k0, uint32_t* cols) {
                  for (size_t j = 0; j < kColumnBatch; ++j) cols[j] = clamped_index(map.u(k0 + j), width);
                  return static_cast<const uint32_t*>(cols);
                });
    if (done) return;
    for (size_t k = 0; k < n; ++k) expand(row + clamped_index(map.u(k), im.width()) * bpp, im.kind(), mask_colour_, out + 4 * k);
    return;
  }
  if (im.kind() == ImageKind::MaskBits) {
    const std::array<uint32_t, 2> words = mask_bit_words(mask_colour_);
    for (size_t k = 0; k < n; ++k) {
      const uint32_t col = clamped_index(map.u(k), im.width());
      const uint32_t row = clamped_index(map.v(k), im.height());
      std::memcpy(out + 4 * k, &words[mask_bit(im.row(row), col)], 4);
    }
    return;
  }
  for (size_t k = 0; k < n; ++k) {
    const uint32_t col = clamped_index(map.u(k), im.width());
    const uint32_t row = clamped_index(map.v(k), im.height());
    expand(im.data() + row * stride + col * bpp, im.kind(), mask_colour_, out + 4 * k);
  }
}

void ImagePaint::sample_smooth(int32_t x, int32_t y, uint8_t* out, size_t n) const {
  const DecodedImage& im = *pixels_;
  const size_t bpp = im.pixel_bytes();
  const SpanMap map = SpanMap::of(inverse_, x, y);
  for (size_t k = 0; k < n; ++k) {
    const float u = map.u(k) - 0.5f;
    const float v = map.v(k) - 0.5f;
    uint32_t x0, x1, y0, y1;
    clamped_pair(floor_index(u), im.width(), x0, x1);
    clamped_pair(floor_index(v), im.height(), y0, y1);
    const uint32_t fx = weight_of(u);
    const uint32_t fy = weight_of(v);
    const uint8_t* r0 = im.row(y0);
    const uint8_t* r1 = im.row(y1);
    uint8_t* o = out + 4 * k;
    if (im.kind() == ImageKind::Mask) {
      // The coverage is blended, then given the mask's colour: the colour
      // is the same for every sample, so this equals blending the coloured
      // samples up to rounding, at a quarter of the work.
      const uint8_t a = bilinear(r0[x0], r0[x1], r1[x0], r1[x1], fx, fy);
      expand(&a, ImageKind::Mask, mask_colour_, o);
      continue;
    }
    if (im.kind() == ImageKind::MaskBits) {
      const uint8_t a = bilinear(im.bit_coverage(x0, y0), im.bit_coverage(x1, y0), im.bit_coverage(x0, y1),
                                 im.bit_coverage(x1, y1), fx, fy);
      expand(&a, ImageKind::Mask, mask_colour_, o);
      continue;
    }
    uint8_t v4[4];
    for (size_t c = 0; c < bpp; ++c) {
      v4[c] = bilinear(r0[x0 * bpp + c], r0[x1 * bpp + c], r1[x0 * bpp + c], r1[x1 * bpp + c], fx, fy);
    }
    if (im.kind() == ImageKind::Gray) {
      store_rgba(o, v4[0], v4[0], v4[0], 255);
    } else if (im.kind() == ImageKind::Rgb) {
      store_rgba(o, v4[0], v4[1], v4[2], 255);
    } else {
      store_rgba(o, v4[0], v4[1], v4[2], v4[3]);
    }
  }
}

const std::optional<ColumnTable>& ImagePaint::column_table() const {
  std::call_once(table_once_, [this] { table_ = build_column_table(inverse_, pixels_->width()); });
  return table_;
}

std::optional<ColumnTable> build_column_table(const Matrix& m, uint32_t width) {
  if (m.a == 0 || !std::isfinite(m.a) || !std::isfinite(m.e)) return std::nullopt;
  // The device columns whose samples lie one image pixel outside the image.
  const float xa = (-0.5f - m.e) / m.a - 0.5f;
  const float xb = (static_cast<float>(width) + 1.5f - m.e) / m.a - 0.5f;
  const double lo = std::floor(static_cast<double>(std::fmin(xa, xb))) - 2;
  const double hi = std::ceil(static_cast<double>(std::fmax(xa, xb))) + 2;
  if (!std::isfinite(lo) || !std::isfinite(hi) || hi - lo > 65536 || lo < -1e9 || hi > 1e9) return std::nullopt;
  ColumnTable table;
  table.start = saturating_cast<int32_t>(lo);
  const int32_t end = saturating_cast<int32_t>(hi);
  table.entries.reserve(static_cast<size_t>(int64_t{end} - table.start));
  for (int64_t col = table.start; col < end; ++col) {
    const float u = (static_cast<float>(col) + 0.5f) * m.a + m.e - 0.5f;
    ColumnTable::Entry e;
    clamped_pair(floor_index(u), width, e.left, e.right);
    e.weight = std::min<uint32_t>(weight_of(u), 256);
    table.entries.push_back(e);
  }
  return table;
}

bool ImagePaint::sample_with_table(int32_t x, int32_t y, uint8_t* out, size_t n) const {
  const std::optional<ColumnTable>& table = column_table();
  if (!table || x < table->start || int64_t{x} + static_cast<int64_t>(n) > table->end()) return false;
  const DecodedImage& im = *pixels_;
  const size_t bpp = im.pixel_bytes();
  const size_t stride = size_t{im.width()} * bpp;
  const SpanMap map = SpanMap::of(inverse_, x, y);
  const float v = map.v0 - 0.5f;
  uint32_t y0, y1;
  clamped_pair(floor_index(v), im.height(), y0, y1);
  const uint32_t fy = weight_of(v);
  const ColumnTable::Entry* entries = table->entries.data() + (x - table->start);
  const ColumnTable::Entry& first_e = entries[0];
  const ColumnTable::Entry& last_e = entries[n - 1];
  const uint32_t first = std::min({first_e.left, first_e.right, last_e.left, last_e.right});
  const uint32_t last = std::max({first_e.left, first_e.right, last_e.left, last_e.right});

  // One vertical blend per image byte of the columns the span reaches.
  std::vector<uint32_t>& acc = accumulator_row();
  const size_t count = (size_t{last} - first + 1) * bpp;
  if (acc.size() < count) acc.resize(count);
  const uint32_t ify = 256 - fy;
  if (im.kind() == ImageKind::MaskBits) {
    // A column's two bits pick one of four sums; the bits are read a byte
    // of each row at a time.
    const uint32_t sums[4] = {0, 255 * ify, 255 * fy, 255 * ify + 255 * fy};
    const uint8_t* r0 = im.row(y0);
    const uint8_t* r1 = im.row(y1);
    for (size_t i = 0; i < count;) {
      const auto x = static_cast<uint32_t>(first + i);
      const uint32_t top = r0[x >> 3];
      const uint32_t bottom = r1[x >> 3];
      for (uint32_t bit = x & 7; bit < 8 && i < count; ++bit, ++i) {
        const uint32_t shift = 7 - bit;
        acc[i] = sums[(top >> shift & 1) | (bottom >> shift & 1) << 1];
      }
    }
  } else {
    const uint8_t* r0 = im.data() + y0 * stride + size_t{first} * bpp;
    const uint8_t* r1 = im.data() + y1 * stride + size_t{first} * bpp;
    for (size_t i = 0; i < count; ++i) acc[i] = r0[i] * ify + r1[i] * fy;
  }
  const bool mask = im.sample_kind() == ImageKind::Mask;

  for (size_t k = 0; k < n; ++k) {
    const ColumnTable::Entry& e = entries[k];
    const uint32_t* l = acc.data() + size_t{e.left - first} * bpp;
    const uint32_t* r = acc.data() + size_t{e.right - first} * bpp;
    const uint32_t w = e.weight;
    const uint32_t iw = 256 - w;
    uint8_t* o = out + 4 * k;
    if (bpp == 1) {
      const auto g = static_cast<uint8_t>((l[0] * iw + r[0] * w + 32768) >> 16);
      if (mask) {
        expand(&g, ImageKind::Mask, mask_colour_, o);
      } else {
        store_rgba(o, g, g, g, 255);
      }
    } else {
      for (size_t c = 0; c < bpp; ++c) o[c] = static_cast<uint8_t>((l[c] * iw + r[c] * w + 32768) >> 16);
      if (bpp == 3) o[3] = 255;
    }
  }
  return true;
}

}  // namespace kx
