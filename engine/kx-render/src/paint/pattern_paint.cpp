/*
 * Fills spans from a tile that repeats in both directions, of which only the top left part need
 * have bytes. The factories check the sizes once, so sampling relies on them without testing
 * again. A span is mapped through the inverse matrix, its positions are wrapped into the tile, and
 * whatever falls beyond the stored part comes out transparent. Spans that stay in one tile row
 * take quicker paths than turned or smoothed ones.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kx/render/paint.h"
#include "sampling_p.h"

namespace kx {

using namespace paint_detail;

namespace {

constexpr uint8_t kClear[4] = {0, 0, 0, 0};

}  // namespace

Result<std::shared_ptr<const PatternTile>> PatternTile::make(uint32_t width, uint32_t height,
                                                            std::vector<uint8_t> bytes) {
  return make_part(width, height, width, height, std::move(bytes));
}

Result<std::shared_ptr<const PatternTile>> PatternTile::make_part(uint32_t width, uint32_t height,
                                                                 uint32_t stored_width, uint32_t stored_height,
                                                                 std::vector<uint8_t> bytes) {
  if (width == 0 || height == 0) return Error::invalid_argument("pattern tile has no pixels");
  if (stored_width == 0 || stored_height == 0 || stored_width > width || stored_height > height) {
    return Error::invalid_argument("pattern tile's stored part is not inside it");
  }
  // The product is widened before multiplying: a stored part of 40000 by 40000 needs 6.4 billion
  // bytes, which 32 bits cannot hold. Surplus bytes are accepted.
  if (bytes.size() < uint64_t{stored_width} * stored_height * 4) {
    return Error::invalid_argument("pattern tile data shorter than its size");
  }
  auto t = std::make_shared<PatternTile>();
  t->width = width;
  t->height = height;
  t->stored_width = stored_width;
  t->stored_height = stored_height;
  t->bytes = std::move(bytes);
  return std::shared_ptr<const PatternTile>(std::move(t));
}

// Rows are packed at stored_width, not width: with 10 stored columns, column 3 of row 2 starts at
// byte (2 * 10 + 3) * 4 = 92. The tile keeps ownership of the result, and only four bytes may be
// read from it, since it may be kClear.
const uint8_t* PatternTile::pixel(uint32_t col, uint32_t row) const {
  if (col >= stored_width || row >= stored_height) return kClear;
  return bytes.data() + (size_t{row} * stored_width + col) * 4;
}

void PatternPaint::sample_span(int32_t x, int32_t y, std::span<uint8_t> out) const {
  const size_t n = out.size() / 4;
  if (n == 0) return;
  const PatternTile& t = *tile;
  const SpanMap map = SpanMap::of(inverse, x, y);
  uint8_t* o = out.data();
  if (!std::isfinite(map.u0) || !std::isfinite(map.v0) || !std::isfinite(map.du) || !std::isfinite(map.dv)) {
    std::memset(o, 0, 4 * n);
    return;
  }
  const float fw = static_cast<float>(t.width);

  if (smooth) {
    for (size_t k = 0; k < n; ++k) {
      // Pixel centres lie at halves, hence the shift. In a tile 8 wide, a position of 0.2 becomes
      // -0.3, so column 7 blends with column 0 at weight 179 of 256.
      const float u = map.u(k) - 0.5f;
      const float v = map.v(k) - 0.5f;
      const int64_t iu = floor_index(u);
      const int64_t iv = floor_index(v);
      // Neighbours wrap too; the +1 is taken after wrapping so it cannot overflow.
      const uint32_t x0 = wrap_index(iu, t.width);
      const uint32_t x1 = x0 + 1 == t.width ? 0 : x0 + 1;
      const uint32_t y0 = wrap_index(iv, t.height);
      const uint32_t y1 = y0 + 1 == t.height ? 0 : y0 + 1;
      const uint32_t fx = weight_of(u);
      const uint32_t fy = weight_of(v);
      const uint8_t* p00 = t.pixel(x0, y0);
      const uint8_t* p10 = t.pixel(x1, y0);
      const uint8_t* p01 = t.pixel(x0, y1);
      const uint8_t* p11 = t.pixel(x1, y1);
      for (int c = 0; c < 4; ++c) o[4 * k + c] = bilinear(p00[c], p10[c], p01[c], p11[c], fx, fy);
    }
    return;
  }

  // With a step shorter than the tile, one addition or subtraction of fw per pixel is enough to
  // wrap the running position.
  if (map.dv == 0 && fw > std::fabs(map.du)) {
    const uint32_t row_index = wrap_index(floor_index(map.v0), t.height);
    // This has to precede the pixel call: for an unstored row that returns the four bytes of
    // kClear, and the copies below would read past them.
    if (row_index >= t.stored_height) {
      std::memset(o, 0, 4 * n);
      return;
    }
    const uint8_t* row = t.pixel(0, row_index);
    if (map.du == 1) {
      // Unscaled: block copies of the tile row, its unstored part cleared.
      size_t col = wrap_index(floor_index(map.u0), t.width);
      size_t done = 0;
      while (done < n) {
        const size_t run = std::min(n - done, size_t{t.width} - col);
        // With width 8, 5 stored columns, col 3 and n 10, the first run is 5 pixels, 2 copied and
        // 3 cleared; the second starts at column 0 and copies 5.
        const size_t kept = col < t.stored_width ? std::min(run, size_t{t.stored_width} - col) : 0;
        if (kept != 0) std::memcpy(o + 4 * done, row + 4 * col, 4 * kept);
        if (kept != run) std::memset(o + 4 * (done + kept), 0, 4 * (run - kept));
        done += run;
        col = 0;
      }
      return;
    }
    float r = std::fmod(map.u0, fw);
    if (r < 0) r += fw;
    for (size_t k = 0; k < n; ++k) {
      // Adding fw to a tiny negative r can round to fw itself, so the column is capped at the last
      // one.
      const uint32_t col = std::min(saturating_cast<uint32_t>(r), t.width - 1);
      std::memcpy(o + 4 * k, col < t.stored_width ? row + 4 * col : kClear, 4);
      r += map.du;
      if (r >= fw) r -= fw;
      if (r < 0) r += fw;
    }
    return;
  }

  for (size_t k = 0; k < n; ++k) {
    const uint32_t col = wrap_index(floor_index(map.u(k)), t.width);
    const uint32_t row = wrap_index(floor_index(map.v(k)), t.height);
    std::memcpy(o + 4 * k, t.pixel(col, row), 4);
  }
}

}  // namespace kx
