/*
 * Builds one span's pixels along one of two paths. The knockout path keeps shape and opacity as
 * separate rows, because the shape alone decides how much of the layer is replaced. The ordinary
 * path multiplies every factor into one coverage row, then blends in RGB or into the layer's CMYK
 * plane. Both stop early when nothing is covered, before the paint is sampled. The working rows
 * belong to the context and are overwritten by the next span, so pointers into them hold only
 * within one call.
 */
#include "span_compositor.h"

#include <algorithm>
#include <cstring>

#include "kx/render/byte_math.h"
#include "kx/render/span_blend.h"
#include "byte_runs.h"
#include "group_alpha.h"

namespace kx {

namespace {

using canvas::all_full;
using canvas::all_zero;

// Needs a soft mask to be present and (x, y) to lie on the canvas: the row offset is cast to an
// unsigned size, so a y above canvas_y would wrap.
const uint8_t* soft_mask_row(const SpanContext& c, int32_t y, int32_t x) {
  return c.soft_mask + static_cast<size_t>(y - c.canvas_y) * c.canvas_width + (x - c.canvas_x);
}

}  // namespace

// Rows never shrink, and bytes from earlier use stay in place, so callers fill what they read.
// Growing may move the storage, which invalidates pointers taken earlier from the same row.
uint8_t* scratch(std::vector<uint8_t>& row, size_t bytes) {
  if (row.size() < bytes) row.resize(bytes);
  return row.data();
}

namespace {

// a[i] = a[i] * v / 255, rounded.
void multiply_by(uint8_t* a, uint8_t v, size_t n) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i vv = _mm_set1_epi8(static_cast<char>(v));
  for (; i + 16 <= n; i += 16) {
    __m128i* p = reinterpret_cast<__m128i*>(a + i);
    _mm_storeu_si128(p, mul255_u8x16(_mm_loadu_si128(p), vv));
  }
#endif
  for (; i < n; ++i) a[i] = static_cast<uint8_t>(mul255(a[i], v));
}

}  // namespace

void multiply_bytes(uint8_t* a, const uint8_t* b, size_t n) {
  size_t i = 0;
#if defined(__SSE2__)
  // Whole blocks of sixteen go through SSE2 with unaligned loads, and the scalar loop takes the
  // rest: for n = 35, two blocks cover 32 bytes and the loop the last 3. Without SSE2 the loop
  // does it all.
  for (; i + 16 <= n; i += 16) {
    __m128i* p = reinterpret_cast<__m128i*>(a + i);
    _mm_storeu_si128(p, mul255_u8x16(_mm_loadu_si128(p), _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i))));
  }
#endif
  for (; i < n; ++i) a[i] = static_cast<uint8_t>(mul255(a[i], b[i]));
}

void composite_span(SpanContext& c, int32_t y, int32_t x, std::span<const uint8_t> coverage) {
  const size_t n = coverage.size();
  if (n == 0) return;
  Canvas::Layer& layer = *c.layer;
  // A byte offset at four bytes per pixel. The backdrop and the CMYK plane are indexed with it
  // too, so both must share the layer's size and layout.
  const size_t offset =
      (static_cast<size_t>(y - layer.rect.y0) * static_cast<size_t>(layer.rect.width()) + (x - layer.rect.x0)) * 4;
  const std::span<uint8_t> dst(layer.pixels.data() + offset, 4 * n);
  const bool solid = c.paint->is_solid();
  const SolidColour colour = solid ? c.paint->solid() : SolidColour{};

  // The paint of a non-solid fill over the span, sampled once into the paint row.
  std::span<const uint8_t> sampled;
  // An empty `sampled` means not sampled yet. That works because n is at least 1 here, so a filled
  // row is never empty.
  auto paint_pixels = [&]() -> std::span<const uint8_t> {
    if (sampled.empty()) {
      uint8_t* row = scratch(*c.paint_row, 4 * n);
      c.paint->sample_span(x, y, std::span<uint8_t>(row, 4 * n));
      sampled = {row, 4 * n};
    }
    return sampled;
  };

  if (c.knockout) {
    // Knockout: the shape decides how much is replaced; opacity and the
    // soft mask scale what replaces it.
    uint8_t* shape = scratch(*c.coverage_row, n);
    std::memcpy(shape, coverage.data(), n);
    if (c.clip->has_mask) multiply_bytes(shape, c.clip->mask_row(y, x), n);
    if (c.mask_paint) {
      // The mask row serves twice: its alpha must be folded into the shape before the opacity
      // below overwrites it.
      uint8_t* alpha = scratch(*c.mask_row, n);
      c.mask_paint->alpha_span(x, y, alpha, n);
      multiply_bytes(shape, alpha, n);
    }
    // Only the shape is tested. With opacity 0 and a non-zero shape the fill still replaces what
    // lies beneath it.
    if (all_zero(shape, n)) return;
    uint8_t* opacity = scratch(*c.mask_row, n);
    std::memset(opacity, c.opacity, n);
    if (c.soft_mask) multiply_bytes(opacity, soft_mask_row(c, y, x), n);
    const SpanSource src = solid ? SpanSource::solid(colour.r, colour.g, colour.b) : SpanSource::pixels(paint_pixels());
    // For a non-solid paint, building `src` above has already filled `sampled`, so its data
    // pointer is valid here.
    if (!layer.group_alpha.empty()) {
      note_knockout_alpha(layer, y, x, shape, opacity, solid ? nullptr : sampled.data(), n);
    }
    if (!layer.backdrop.empty()) {
      // In a non-isolated knockout group each fill covers the group's
      // backdrop, never the fills before it.
      uint8_t* over = scratch(*c.group_row, 4 * n);
      std::memcpy(over, layer.backdrop.data() + offset, 4 * n);
      blend_span(std::span<uint8_t>(over, 4 * n), src, std::span<const uint8_t>(opacity, n), c.mode);
      // Opacity went into `over` with the blend above, so only the shape is passed on; giving it
      // again would apply it twice.
      knockout_span(dst, SpanSource::pixels(std::span<const uint8_t>(over, 4 * n)),
                    std::span<const uint8_t>(shape, n), {});
      return;
    }
    knockout_span(dst, src, std::span<const uint8_t>(shape, n), std::span<const uint8_t>(opacity, n));
    return;
  }

  const uint8_t* eff = coverage.data();
  if (layer.cmyk || c.opacity != 255 || c.soft_mask || c.mask_paint || c.clip->has_mask) {
    uint8_t* row = scratch(*c.coverage_row, n);
    std::memcpy(row, coverage.data(), n);
    if (c.clip->has_mask) multiply_bytes(row, c.clip->mask_row(y, x), n);
    if (c.soft_mask) multiply_bytes(row, soft_mask_row(c, y, x), n);
    if (c.opacity != 255) multiply_by(row, c.opacity, n);
    if (c.mask_paint) {
      uint8_t* alpha = scratch(*c.mask_row, n);
      c.mask_paint->alpha_span(x, y, alpha, n);
      multiply_bytes(row, alpha, n);
    }
    eff = row;
  }
  if (all_zero(eff, n)) return;
  const std::span<const uint8_t> cov(eff, n);
  // An opaque image passes no paint row, which also leaves `sampled` empty and keeps the direct
  // sampling further down available.
  if (!layer.group_alpha.empty()) {
    note_group_alpha(layer, y, x, eff, solid || c.opaque_image ? nullptr : paint_pixels().data(), n);
  }
  if (c.overprint) {
    const uint8_t* paint = solid || !c.separations ? nullptr : paint_pixels().data();
    if (!overprint_span(c, y, x, eff, n, paint, dst.data())) return;
  }

  if (layer.cmyk) {
    // Inside a group that blends in DeviceCMYK the plane takes the colour;
    // the layer keeps only the alpha until the group ends.
    const std::span<uint8_t> plane(layer.cmyk->data() + offset, 4 * n);
    // A solid paint without prepared inks takes the other branch and is sampled into the paint row
    // like any other.
    if (solid && c.cmyk) {
      const auto& k = *c.cmyk;
      blend_span_cmyk(plane, dst, SpanSource::solid(k[0], k[1], k[2], k[3]), cov, c.mode);
    } else {
      blend_span_cmyk(plane, dst, SpanSource::pixels(paint_pixels()), cov, c.mode);
    }
    return;
  }
  if (solid) {
    blend_span(dst, SpanSource::solid(colour.r, colour.g, colour.b), cov, c.mode);
    return;
  }
  // A paint row filled by an earlier step is reused below instead of sampling again. Partial
  // coverage or another blend mode needs the layer's old pixels, so those spans cannot be
  // overwritten directly.
  if (sampled.empty() && c.opaque_image && c.mode == BlendMode::Normal && all_full(eff, n)) {
    // Fully covered opaque image pixels replace the layer's: sample straight in.
    c.paint->sample_span(x, y, dst);
    return;
  }
  blend_span(dst, SpanSource::pixels(paint_pixels()), cov, c.mode);
}

}  // namespace kx
