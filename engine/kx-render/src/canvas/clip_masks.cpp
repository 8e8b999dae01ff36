#include "clip_masks.h"

#include <algorithm>
#include <cstring>

#include "kx/render/canvas.h"
#include "rect_coverage.h"
#include "shape_edges.h"
#include "span_compositor.h"

namespace kx {

// Only the outer columns and rows can be partly covered: `r` lies within
// the rectangle rounded out, so every inner column and row is whole. A
// partly covered row is scaled by at most 255/256, which leaves no byte at
// 255.
bool rect_covers_fully(const Rect& rr, const IRect& r) {
  const IRect cov = IRect::intersect(rr.round_out(), r);
  if (cov.x0 != r.x0 || cov.y0 != r.y0 || cov.x1 != r.x1 || cov.y1 != r.y1) return false;
  auto full_column = [&](int32_t c) { return unit_to_byte(cell_fraction(rr.x0, rr.x1, static_cast<float>(c))) == 255; };
  auto full_row = [&](int32_t row) { return cell_fraction(rr.y0, rr.y1, static_cast<float>(row)) >= 1; };
  return full_column(r.x0) && full_column(r.x1 - 1) && full_row(r.y0) && full_row(r.y1 - 1);
}

void fill_rect_mask(const Rect& rr, const IRect& r, std::vector<uint8_t>& scratch_row, std::vector<uint8_t>& mask) {
  // Every byte is written once, in order: a mask zeroed first and then
  // overwritten row by row cost a page of band-wide rectangle clips twice
  // its writes.
  const size_t w = static_cast<size_t>(r.width());
  mask.reserve(w * static_cast<size_t>(r.height()));
  const IRect cov = IRect::intersect(rr.round_out(), r);
  const size_t n = cov.is_empty() ? 0 : static_cast<size_t>(cov.width());
  uint8_t* columns = nullptr;
  if (n != 0) {
    columns = scratch(scratch_row, 2 * n);
    rect_columns(rr, cov.x0, cov.x1, columns);
  }
  for (int32_t row = r.y0; row < r.y1; ++row) {
    const uint8_t* bytes = n != 0 && row >= cov.y0 && row < cov.y1 ? rect_row(rr, row, columns, n, columns + n) : nullptr;
    if (!bytes) {
      mask.resize(mask.size() + w, 0);
      continue;
    }
    mask.resize(mask.size() + static_cast<size_t>(cov.x0 - r.x0), 0);
    mask.insert(mask.end(), bytes, bytes + n);
    mask.resize(mask.size() + static_cast<size_t>(r.x1 - cov.x1), 0);
  }
}

void copy_mask_shape(const MaskShape& shape, const IRect& r, uint8_t* mask) {
  const IRect m = IRect::intersect(r, mask_device_rect(shape));
  const size_t w = static_cast<size_t>(r.width());
  const size_t n = static_cast<size_t>(m.width());
  for (int32_t row = m.y0; row < m.y1; ++row) {
    const uint8_t* src = mask_row(shape, row, m.x0);
    if (std::all_of(src, src + n, [](uint8_t b) { return b == 0; })) continue;
    std::memcpy(mask + static_cast<size_t>(row - r.y0) * w + (m.x0 - r.x0), src, n);
  }
}

bool Canvas::rasterise_path_mask(const PathShape& shape, const IRect& on_frame, const IRect& r, uint8_t* mask) {
  // Over the clip's columns on the frame: a path crossing the canvas's
  // side is then summed from the same cells as on the frame's canvas.
  const IRect area{on_frame.x0, r.y0, on_frame.x1, r.y1};
  if (!add_edges_in_area(raster_, *shape.edges, area, [this] { return stop_now(); })) return false;
  const size_t w = static_cast<size_t>(r.width());
  const size_t h = static_cast<size_t>(r.height());
  const size_t skip = static_cast<size_t>(r.x0 - area.x0);
  for (uint32_t row = 0; row < h; ++row) {
    std::optional<CoverageSpan> span = raster_.sweep_row(row, shape.rule);
    if (!span) continue;
    const size_t from = std::max<size_t>(span->x, skip);
    const size_t to = std::min(span->x + span->bytes.size(), skip + w);
    if (from >= to) continue;
    uint8_t* bytes = span->bytes.data() + (from - span->x);
    if (!anti_alias_) to_two_level({bytes, to - from});
    std::memcpy(mask + row * w + (from - skip), bytes, to - from);
  }
  return true;
}

}  // namespace kx
