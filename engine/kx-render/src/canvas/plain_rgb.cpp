#include "kx/render/plain_rgb.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <variant>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <tmmintrin.h>
#endif

#include "kx/render/band_stop.h"
#include "kx/render/byte_math.h"
#include "kx/render/coverage.h"
#include "byte_runs.h"
#include "rect_coverage.h"
#include "shape_edges.h"

namespace kx {

namespace {

// A rectangle clip on whole pixels covers every pixel inside it fully, and
// a canvas makes it an entry without a mask that only bounds the fills.
// Past 2^30 the coordinates are not taken as whole pixels.
bool whole_pixel_rect(const DeviceShape& shape) {
  const auto* r = std::get_if<RectShape>(&shape);
  if (!r) return false;
  for (const float v : {r->x0, r->y0, r->x1, r->y1}) {
    if (!(std::fabs(v) <= 1073741824.0f) || std::floor(v) != v) return false;
  }
  return true;
}

bool plain_fill(const FillRecord& f) {
  return f.paint.is_solid() && f.blend_mode == BlendMode::Normal && f.opacity == 255 && !f.mask_paint &&
         !f.soft_mask;
}

// mul255(colour, c) + mul255(d, 255 - c) on one byte.
inline uint8_t blend_byte(uint32_t colour, uint32_t d, uint32_t c) {
  return static_cast<uint8_t>(mul255(colour, c) + mul255(d, 255 - c));
}

#if defined(__x86_64__) && defined(__GNUC__)
#define KX_PLAIN_RGB_SHUFFLE 1
// blend_byte on sixteen bytes.
__attribute__((target("ssse3"))) inline __m128i blend_bytes(__m128i colour, __m128i d, __m128i c) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(255);
  const __m128i c_lo = _mm_unpacklo_epi8(c, zero);
  const __m128i c_hi = _mm_unpackhi_epi8(c, zero);
  const __m128i lo = _mm_add_epi16(div255_u16(_mm_mullo_epi16(_mm_unpacklo_epi8(colour, zero), c_lo)),
                                   div255_u16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, c_lo))));
  const __m128i hi = _mm_add_epi16(div255_u16(_mm_mullo_epi16(_mm_unpackhi_epi8(colour, zero), c_hi)),
                                   div255_u16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, c_hi))));
  return _mm_packus_epi16(lo, hi);
}

// Sixteen pixels of partial coverage at once: the coverage bytes spread
// over the three channels with byte shuffles, on processors that have them
// (nearly all). blend_byte gives 0 and 255 exactly their answers, so no
// pixel needs its own branch.
__attribute__((target("ssse3"))) void blend_rgb16(uint8_t* d, const uint8_t (&pattern)[48], __m128i c) {
  const __m128i spread[3] = {
      _mm_shuffle_epi8(c, _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5)),
      _mm_shuffle_epi8(c, _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10)),
      _mm_shuffle_epi8(c, _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15))};
  for (int k = 0; k < 3; ++k) {
    auto* p = reinterpret_cast<__m128i*>(d + 16 * k);
    const __m128i colour = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern + 16 * k));
    _mm_storeu_si128(p, blend_bytes(colour, _mm_loadu_si128(p), spread[k]));
  }
}

// The first n < 16 coverage bytes from cov, the rest zero; cov holds 16
// readable bytes.
__m128i first_bytes(const uint8_t* cov, size_t n) {
  static constexpr uint8_t kKeep[32] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
  return _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cov)),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeep + 16 - n)));
}

bool has_byte_shuffles() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}
#endif

// The colour repeated over 16 pixels.
struct Pattern {
  explicit Pattern(const uint8_t (&rgb)[3]) : grey(rgb[0] == rgb[1] && rgb[0] == rgb[2]) {
    for (size_t k = 0; k < 48; k += 3) std::memcpy(bytes + k, rgb, 3);
  }
  uint8_t bytes[48];
  bool grey;
};

// n pixels of the colour from d on: a byte fill for white, black and
// grays, else 16 pixels a copy.
void put_rgb(uint8_t* d, const Pattern& colour, size_t n) {
  if (colour.grey) {
    std::memset(d, colour.bytes[0], 3 * n);
    return;
  }
  size_t i = 0;
  for (; i + 16 <= n; i += 16) std::memcpy(d + 3 * i, colour.bytes, 48);
  std::memcpy(d + 3 * i, colour.bytes, 3 * (n - i));
}

// Blends the colour over n RGB pixels from d by the coverage bytes, with
// the arithmetic blend_span gives an opaque RGBA pixel's R, G and B. Runs
// of 16 empty or full bytes, common inside and around shapes, go at once.
// The bytes up to `cov_end` may be read, and those up to `d_end` read and
// written back unchanged (they are the band's own): a short span (a
// glyph's row) is then blended 16 pixels at once too, coverage past it
// zero.
void blend_rgb(uint8_t* d, const Pattern& colour, const uint8_t* cov, size_t n, const uint8_t* cov_end,
               const uint8_t* d_end) {
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    if (canvas::all_zero(cov + i, 16)) continue;
    if (canvas::all_full(cov + i, 16)) {
      put_rgb(d + 3 * i, colour, 16);
      continue;
    }
#if defined(KX_PLAIN_RGB_SHUFFLE)
    if (has_byte_shuffles()) {
      blend_rgb16(d + 3 * i, colour.bytes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(cov + i)));
      continue;
    }
#endif
    break;
  }
#if defined(KX_PLAIN_RGB_SHUFFLE)
  if (i < n && n - i < 16 && cov + i + 16 <= cov_end && d + 3 * i + 48 <= d_end && has_byte_shuffles()) {
    blend_rgb16(d + 3 * i, colour.bytes, first_bytes(cov + i, n - i));
    return;
  }
#else
  (void)cov_end;
  (void)d_end;
#endif
  for (; i < n; ++i) {
    const uint32_t c = cov[i];
    if (c == 0) continue;
    uint8_t* p = d + 3 * i;
    for (int k = 0; k < 3; ++k) p[k] = blend_byte(colour.bytes[k], p[k], c);
  }
}

// One band's drawing: Canvas::fill_rect, fill_path and fill_mask over RGB
// rows, each reaching the same area of the band and the same coverage.
class PlainBand {
 public:
  PlainBand(const IRect& area, bool anti_alias, uint8_t* rows, size_t stride, BandStop& stop)
      : area_(area),
        anti_alias_(anti_alias),
        rows_(rows),
        rows_end_(rows + (static_cast<size_t>(area.height()) - 1) * stride + static_cast<size_t>(area.width()) * 3),
        stride_(stride),
        stop_(stop),
        clips_{{area, 1}} {}

  // Canvas::push_clip and pop_clip for clips to whole pixels: an entry's
  // rectangle is its parent's, its bounds' and its own in common, and a
  // clip that retires its parent takes the parent's place, popped once
  // more. The band's own entry is never popped.
  void push_clip(const RectShape& shape, const IRect& bounds, bool retires_parent) {
    const IRect own{static_cast<int32_t>(shape.x0), static_cast<int32_t>(shape.y0), static_cast<int32_t>(shape.x1),
                    static_cast<int32_t>(shape.y1)};
    const IRect r = IRect::intersect(IRect::intersect(clips_.back().rect, bounds), own);
    if (retires_parent && clips_.size() > 1) {
      clips_.back() = {r, clips_.back().pops + 1};
      return;
    }
    clips_.push_back({r, 1});
  }
  void pop_clip() {
    if (clips_.size() < 2) return;
    if (--clips_.back().pops == 0) clips_.pop_back();
  }

  // False when the stop came inside a huge path.
  bool fill(const IRect& bounds, const DeviceShape& shape, SolidColour colour) {
    const IRect area = IRect::intersect(bounds, clips_.back().rect);
    if (area.is_empty()) return true;
    const uint8_t rgb[3] = {colour.r, colour.g, colour.b};
    const Pattern pattern(rgb);
    if (const auto* m = std::get_if<MaskShape>(&shape)) {
      if (m->mask) fill_mask(*m, area, pattern);
    } else if (const auto* r = std::get_if<RectShape>(&shape)) {
      fill_rect(*r, area, pattern);
    } else if (const auto* p = std::get_if<PathShape>(&shape); p->edges) {
      return fill_path(*p, area, pattern);
    }
    return true;
  }

 private:
  uint8_t* at(int32_t y, int32_t x) const {
    return rows_ + static_cast<size_t>(y - area_.y0) * stride_ + static_cast<size_t>(x) * 3;
  }

  void fill_mask(const MaskShape& s, const IRect& area, const Pattern& rgb) {
    const IRect r = IRect::intersect(mask_device_rect(s), area);
    const size_t n = static_cast<size_t>(r.width());
    const uint8_t* const mask_end = s.mask->bytes.data() + s.mask->bytes.size();
    for (int32_t row = r.y0; row < r.y1; ++row) {
      const uint8_t* bytes = mask_row(s, row, r.x0);
      if (canvas::all_zero(bytes, n)) continue;
      blend_rgb(at(row, r.x0), rgb, bytes, n, mask_end, rows_end_);
    }
  }

  void fill_rect(const RectShape& s, const IRect& area, const Pattern& rgb) {
    const Rect rr = rect_for_coverage({s.x0, s.y0, s.x1, s.y1}, anti_alias_);
    const IRect r = IRect::intersect(rr.round_out(), area);
    if (r.is_empty()) return;
    const size_t n = static_cast<size_t>(r.width());
    if (rect_rows_.size() < 2 * n) rect_rows_.resize(2 * n);
    uint8_t* columns = rect_rows_.data();
    rect_columns(rr, r.x0, r.x1, columns);
    // The fully covered run of each fully covered row is the colour; only
    // its edge columns are blended.
    const size_t run0 = static_cast<size_t>(std::find(columns, columns + n, uint8_t{255}) - columns);
    const size_t run1 =
        static_cast<size_t>(std::find_if(columns + run0, columns + n, [](uint8_t b) { return b != 255; }) - columns);
    for (int32_t row = r.y0; row < r.y1; ++row) {
      const uint8_t* bytes = rect_row(rr, row, columns, n, columns + n);
      if (!bytes) continue;
      uint8_t* d = at(row, r.x0);
      if (bytes != columns || run0 == run1) {
        blend_rgb(d, rgb, bytes, n, bytes + n, rows_end_);
        continue;
      }
      blend_rgb(d, rgb, bytes, run0, bytes + run0, rows_end_);
      put_rgb(d + 3 * run0, rgb, run1 - run0);
      blend_rgb(d + 3 * run1, rgb, bytes + run1, n - run1, bytes + n, rows_end_);
    }
  }

  bool fill_path(const PathShape& s, const IRect& area, const Pattern& rgb) {
    if (!add_edges_in_area(raster_, *s.edges, area, [this] { return stop_.requested(); })) return false;
    const auto h = static_cast<uint32_t>(area.height());
    for (uint32_t row = 0; row < h; ++row) {
      std::optional<CoverageSpan> span = raster_.sweep_row(row, s.rule);
      if (!span) continue;
      if (!anti_alias_) to_two_level(span->bytes);
      blend_rgb(at(area.y0 + static_cast<int32_t>(row), area.x0 + static_cast<int32_t>(span->x)), rgb,
                span->bytes.data(), span->bytes.size(), span->bytes.data() + span->bytes.size(), rows_end_);
    }
    return true;
  }

  IRect area_;
  bool anti_alias_;
  uint8_t* rows_;
  const uint8_t* rows_end_;  // past the band's last pixel
  size_t stride_;
  BandStop& stop_;
  CoverageRaster raster_;
  std::vector<uint8_t> rect_rows_;
  struct Clip {
    IRect rect;
    size_t pops;
  };
  std::vector<Clip> clips_;
};

}  // namespace

bool draws_plain_rgb(std::span<const DisplayItem> items) {
  for (const DisplayItem& item : items) {
    if (const auto* f = std::get_if<DisplayItem::Fill>(&item.value)) {
      if (!plain_fill(*f->record)) return false;
    } else if (const auto* g = std::get_if<DisplayItem::Glyph>(&item.value)) {
      if (g->opacity != 255 || g->blend_mode != BlendMode::Normal) return false;
    } else if (const auto* c = std::get_if<DisplayItem::Clip>(&item.value)) {
      if (!whole_pixel_rect(c->shape)) return false;
    } else if (!std::holds_alternative<DisplayItem::PopClip>(item.value)) {
      return false;
    }
  }
  return true;
}

bool draw_plain_rgb(std::span<const DisplayItem> items, const std::vector<uint32_t>* chosen, const IRect& area,
                    bool anti_alias, uint8_t* rows, size_t stride, BandStop& stop) {
  PlainBand band(area, anti_alias, rows, stride, stop);
  const size_t count = chosen ? chosen->size() : items.size();
  for (size_t n = 0; n < count; ++n) {
    if (n % BandStop::kItemsPerLook == 0 && n != 0 && stop.requested()) return false;
    const DisplayItem& item = items[chosen ? (*chosen)[n] : n];
    bool whole = true;
    if (const auto* f = std::get_if<DisplayItem::Fill>(&item.value)) {
      const FillRecord& record = *f->record;
      whole = band.fill(record.bounds, record.shape, record.paint.solid());
    } else if (const auto* g = std::get_if<DisplayItem::Glyph>(&item.value)) {
      whole = band.fill(g->bounds, MaskShape{g->mask, g->x, g->y}, SolidColour{g->rgb[0], g->rgb[1], g->rgb[2]});
    } else if (const auto* c = std::get_if<DisplayItem::Clip>(&item.value)) {
      band.push_clip(std::get<RectShape>(c->shape), c->bounds, c->retires_parent);
    } else {
      band.pop_clip();
    }
    if (!whole) return false;
  }
  return true;
}

}  // namespace kx
