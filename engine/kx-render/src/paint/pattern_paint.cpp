#include <cmath>
#include <cstring>

#include "kx/render/paint.h"
#include "sampling_p.h"

namespace kx {

using namespace paint_detail;

Result<std::shared_ptr<const PatternTile>> PatternTile::make(uint32_t width, uint32_t height,
                                                            std::vector<uint8_t> bytes) {
  if (width == 0 || height == 0) return Error::invalid_argument("pattern tile has no pixels");
  if (bytes.size() < uint64_t{width} * height * 4) return Error::invalid_argument("pattern tile data shorter than its size");
  auto t = std::make_shared<PatternTile>();
  t->width = width;
  t->height = height;
  t->bytes = std::move(bytes);
  return std::shared_ptr<const PatternTile>(std::move(t));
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
  const size_t stride = size_t{t.width} * 4;
  const float fw = static_cast<float>(t.width);

  if (smooth) {
    for (size_t k = 0; k < n; ++k) {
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
      const uint8_t* r0 = t.bytes.data() + y0 * stride;
      const uint8_t* r1 = t.bytes.data() + y1 * stride;
      for (int c = 0; c < 4; ++c) {
        o[4 * k + c] = bilinear(r0[x0 * 4 + c], r0[x1 * 4 + c], r1[x0 * 4 + c], r1[x1 * 4 + c], fx, fy);
      }
    }
    return;
  }

  if (map.dv == 0 && fw > std::fabs(map.du)) {
    const uint8_t* row = t.bytes.data() + wrap_index(floor_index(map.v0), t.height) * stride;
    if (map.du == 1) {
      // Unscaled: block copies of the tile row.
      size_t col = wrap_index(floor_index(map.u0), t.width);
      size_t done = 0;
      while (done < n) {
        const size_t run = std::min(n - done, size_t{t.width} - col);
        std::memcpy(o + 4 * done, row + 4 * col, 4 * run);
        done += run;
        col = 0;
      }
      return;
    }
    float r = std::fmod(map.u0, fw);
    if (r < 0) r += fw;
    for (size_t k = 0; k < n; ++k) {
      const uint32_t col = std::min(saturating_cast<uint32_t>(r), t.width - 1);
      std::memcpy(o + 4 * k, row + 4 * col, 4);
      r += map.du;
      if (r >= fw) r -= fw;
      if (r < 0) r += fw;
    }
    return;
  }

  for (size_t k = 0; k < n; ++k) {
    const uint32_t col = wrap_index(floor_index(map.u(k)), t.width);
    const uint32_t row = wrap_index(floor_index(map.v(k)), t.height);
    std::memcpy(o + 4 * k, t.bytes.data() + row * stride + col * 4, 4);
  }
}

}  // namespace kx
