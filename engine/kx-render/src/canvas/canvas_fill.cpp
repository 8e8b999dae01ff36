/*
 * Draws one fill record into the canvas's top layer. fill cuts the record's bounds to the clip and
 * the layer, collects paint, masks, ink state and row buffers in a SpanContext, then hands over to
 * the routine for the record's shape. Each routine produces coverage one row at a time and passes
 * it to composite_span, except that plain solid rectangles write their fully covered pixels
 * directly. The context borrows pointers from the record and the canvas, so it must not outlive
 * the call.
 */
#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kx/render/canvas.h"
#include "byte_runs.h"
#include "rect_coverage.h"
#include "shape_edges.h"
#include "span_compositor.h"

namespace kx {

namespace {

// Image rows drawn between two looks at the render's stop.
constexpr uint32_t kImageRowsPerLook = 16;

// n pixels of the RGBA word `px` from d on: one byte repeated (white,
// black, grays) as a byte fill, else sixteen bytes a store.
void put_pixels(uint8_t* d, const uint8_t (&px)[4], size_t n) {
  // Alpha has to match as well: opaque white (255, 255, 255, 255) goes this way, while opaque
  // black (0, 0, 0, 255) takes the word stores below.
  if (px[0] == px[1] && px[0] == px[2] && px[0] == px[3]) {
    std::memset(d, px[0], 4 * n);
    return;
  }
  uint32_t word;
  std::memcpy(&word, px, 4);
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i four = _mm_set1_epi32(static_cast<int>(word));
  // Unaligned stores, since a run may start at any pixel. With n = 7 this writes four pixels and
  // the loop below the other three.
  for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * i), four);
#endif
  for (; i < n; ++i) std::memcpy(d + 4 * i, &word, 4);
}

}  // namespace

void Canvas::fill(const FillRecord& f) {
  if (stopped_) return;
  settle_clip();
  // Looked at again because the canvas may have stopped while the clip was settled.
  if (stopped_) return;
  Layer& layer = top_layer();
  const ClipEntry& clip = clips_.back();
  // Staying inside the layer's rectangle keeps the later offsets from its corner non-negative.
  const IRect area = IRect::intersect(IRect::intersect(f.bounds, clip.rect), layer.rect);
  if (area.is_empty()) return;

  SpanContext ctx;
  ctx.layer = &layer;
  ctx.clip = &clip;
  ctx.paint = &f.paint;
  ctx.mask_paint = f.mask_paint.get();
  ctx.cmyk = f.cmyk ? &*f.cmyk : nullptr;
  ctx.canvas_x = x_;
  ctx.canvas_y = y_;
  ctx.canvas_width = width_;
  ctx.opacity = f.opacity;
  ctx.mode = f.blend_mode;
  ctx.knockout = layer.knockout && !layer.cmyk;
  ctx.opaque_image = f.paint.image() && f.paint.image()->opaque();
  ctx.coverage_row = &coverage_row_;
  ctx.paint_row = &paint_row_;
  ctx.mask_row = &mask_row_;
  ctx.group_row = &group_row_;
  if (f.soft_mask) {
    const auto index = soft_mask(f.soft_mask);
    if (!index || stopped_) return;  // soft masks nested too deep: the fill draws nothing
    // Points into the soft mask cache, which drops its oldest entry when full, so it must not be
    // kept across later soft_mask calls.
    ctx.soft_mask = soft_masks_[*index].bytes.data();
  }
  // Only a fill that will draw gives an absent layer its pixels.
  allocate(layer);
  // Both buffers hold four bytes a pixel. Only bytes added by the resize are zeroed, so later
  // fills keep the ink already in the plane.
  if (layer.cmyk) layer.cmyk->resize(layer.pixels.size(), 0);
  if (overprint_simulation_ && layers_.size() == 1) {
    const bool inks = f.separations && f.blend_mode == BlendMode::Normal &&
                      (f.paint.is_solid() || f.paint.kind() == Paint::Kind::Image);
    if (inks) {
      prepare_overprint(*f.separations);
      ctx.separations = f.separations.get();
    }
    // Once an earlier fill has created the record, base layer fills without inks get it too, which
    // also keeps them off the direct write in fill_rect.
    if (overprint_) ctx.overprint = &*overprint_;
  }

  if (const auto* m = std::get_if<MaskShape>(&f.shape)) {
    if (m->mask) fill_mask(*m, area, ctx);
  } else if (const auto* r = std::get_if<RectShape>(&f.shape)) {
    fill_rect(*r, area, ctx);
  } else if (const auto* p = std::get_if<PathShape>(&f.shape); p->edges) {
    fill_path(*p, area, ctx);
  }
}

// Creates the per-pixel ink record on first use and widens it when a fill names a higher channel;
// it never narrows.
void Canvas::prepare_overprint(const Separations& seps) {
  const size_t pixels = size_t{width_} * height_;
  if (!overprint_) {
    overprint_.emplace();
    overprint_->channels.assign(pixels * 4, 0);
    overprint_->valid.assign(pixels, 0);
  }
  OverprintState& s = *overprint_;
  uint32_t wanted = s.n;
  for (const auto& [channel, tint] : seps.tints) {
    if (channel < OverprintState::kMaxChannels) wanted = std::max<uint32_t>(wanted, channel + 1u);
  }
  if (wanted > s.n) {
    std::vector<uint8_t> wider(pixels * wanted, 0);
    // Channels are interleaved, so a new count moves every pixel: going from 4 to 7 channels,
    // pixel 2 moves from byte 8 to byte 14. The added channels start at zero.
    for (size_t p = 0; p < pixels; ++p) std::memcpy(wider.data() + p * wanted, s.channels.data() + p * s.n, s.n);
    s.channels = std::move(wider);
    s.n = wanted;
  }
  for (const auto& [channel, table] : seps.spots) {
    // Spot tables start at channel 4: channel 6 uses slot 2, and slots skipped by the resize stay
    // empty until their channel turns up.
    if (channel < 4 || channel >= OverprintState::kMaxChannels) continue;
    const size_t slot = channel - 4u;
    if (s.spot_tables.size() <= slot) s.spot_tables.resize(slot + 1);
    if (!s.spot_tables[slot]) s.spot_tables[slot] = table;  // the first table met stays
  }
}

void Canvas::clear_overprint_valid(int32_t y, int32_t x, const uint8_t* coverage, size_t n) {
  if (!overprint_ || layers_.size() != 1) return;
  // Indexed by canvas position, so the span must lie within the canvas. Any nonzero coverage, even
  // 1, clears a pixel's flag.
  uint8_t* valid = overprint_->valid.data() + static_cast<size_t>(y - y_) * width_ + static_cast<size_t>(x - x_);
  for (size_t i = 0; i < n; ++i) {
    if (coverage[i] != 0) valid[i] = 0;
  }
}

void Canvas::fill_mask(const MaskShape& s, const IRect& area, SpanContext& ctx) {
  const IRect r = IRect::intersect(mask_device_rect(s), area);
  const size_t n = static_cast<size_t>(r.width());
  for (int32_t row = r.y0; row < r.y1; ++row) {
    const uint8_t* bytes = mask_row(s, row, r.x0);
    if (canvas::all_zero(bytes, n)) continue;
    composite_span(ctx, row, r.x0, std::span<const uint8_t>(bytes, n));
  }
}

bool Canvas::watches_rows(const SpanContext& ctx) const {
  // Only image fills are long enough within one band to look at the stop.
  return stop_ && ctx.paint->kind() == Paint::Kind::Image;
}

bool Canvas::plain_solid_fill(const SpanContext& ctx) const {
  // Exactly the fills composite_span hands to blend_span unchanged, whose
  // fully covered pixels become the colour itself.
  const Layer& layer = *ctx.layer;
  // put_pixels changes only the layer's RGBA bytes, so a fill that must also update group alpha, a
  // CMYK plane or the ink record cannot qualify.
  return shortcuts_ && ctx.paint->is_solid() && ctx.mode == BlendMode::Normal && ctx.opacity == 255 &&
         !ctx.soft_mask && !ctx.mask_paint && !ctx.clip->has_mask && !ctx.knockout && !ctx.overprint &&
         !layer.cmyk && layer.group_alpha.empty();
}

void Canvas::fill_rect(const RectShape& s, const IRect& area, SpanContext& ctx) {
  const Rect rr = rect_for_coverage({s.x0, s.y0, s.x1, s.y1}, anti_alias_);
  const IRect r = IRect::intersect(rr.round_out(), area);
  if (r.is_empty()) return;
  const size_t n = static_cast<size_t>(r.width());
  // The first n bytes keep the column coverage for the whole rectangle; the second n are room for
  // rect_row to build a row that differs from it.
  uint8_t* columns = scratch(rect_rows_, 2 * n);
  rect_columns(rr, r.x0, r.x1, columns);
  const bool watch = watches_rows(ctx);
  // A plain solid fill writes the fully covered run of each fully covered
  // row as the colour's pixels; only its edge columns are blended.
  size_t run0 = n;
  // Equal ends mean there is no direct run, and rows are composited whole.
  size_t run1 = n;
  uint8_t px[4] = {0, 0, 0, 255};
  if (plain_solid_fill(ctx)) {
    // For columns 128, 255, 255, 64 the run is 1 to 3: columns 1 and 2 are written directly, 0 and
    // 3 are blended. Without a 255 both ends become n.
    run0 = static_cast<size_t>(std::find(columns, columns + n, uint8_t{255}) - columns);
    run1 = static_cast<size_t>(std::find_if(columns + run0, columns + n, [](uint8_t b) { return b != 255; }) - columns);
    const SolidColour c = ctx.paint->solid();
    px[0] = c.r;
    px[1] = c.g;
    px[2] = c.b;
  }
  Layer& layer = *ctx.layer;
  const auto layer_width = static_cast<size_t>(layer.rect.width());
  for (int32_t row = r.y0; row < r.y1; ++row) {
    // The first look comes at the sixteenth row. Rows drawn before a stop stay in the layer.
    if (watch && (row - r.y0) % kImageRowsPerLook == kImageRowsPerLook - 1 && stop_now()) return;
    const uint8_t* bytes = rect_row(rr, row, columns, n, columns + n);
    if (!bytes) continue;
    // Getting the columns pointer itself back marks a fully covered row; any other pointer holds
    // coverage scaled for this row.
    if (bytes != columns || run0 == run1) {
      composite_span(ctx, row, r.x0, std::span<const uint8_t>(bytes, n));
      continue;
    }
    if (run0 > 0) composite_span(ctx, row, r.x0, std::span<const uint8_t>(bytes, run0));
    const size_t at =
        static_cast<size_t>(row - layer.rect.y0) * layer_width + static_cast<size_t>(r.x0 - layer.rect.x0);
    put_pixels(layer.pixels.data() + (at + run0) * 4, px, run1 - run0);
    if (run1 < n) {
      composite_span(ctx, row, r.x0 + static_cast<int32_t>(run1), std::span<const uint8_t>(bytes + run1, n - run1));
    }
  }
}

void Canvas::fill_path(const PathShape& s, const IRect& area, SpanContext& ctx) {
  // The edges are cut to the area and stored relative to its corner; a false result abandons the
  // fill before any row is drawn.
  if (!add_edges_in_area(raster_, *s.edges, area, [this] { return stop_now(); })) return;
  const uint32_t h = static_cast<uint32_t>(area.height());
  const bool watch = watches_rows(ctx);
  for (uint32_t row = 0; row < h; ++row) {
    if (watch && row % kImageRowsPerLook == kImageRowsPerLook - 1 && stop_now()) return;
    std::optional<CoverageSpan> span = raster_.sweep_row(row, s.rule);
    if (!span) continue;
    // Without anti-aliasing the coverage is reduced in place, so it has to happen before
    // compositing.
    if (!anti_alias_) to_two_level(span->bytes);
    // The sweep counts from the area's corner: with area.y0 = 40, row 3 is canvas row 43.
    composite_span(ctx, area.y0 + static_cast<int32_t>(row), area.x0 + static_cast<int32_t>(span->x), span->bytes);
  }
}

}  // namespace kx
