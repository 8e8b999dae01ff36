#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "kx/render/canvas.h"
#include "rect_coverage.h"
#include "shape_edges.h"
#include "span_compositor.h"

namespace kx {

namespace {

bool is_whole(float v) { return v == std::trunc(v); }

// Whether the rectangle's coverage is 255 on every pixel of `r`. Only the
// outer columns and rows can be partly covered: `r` lies within the
// rectangle rounded out, so every inner column and row is whole. A partly
// covered row is scaled by at most 255/256, which leaves no byte at 255.
bool rect_covers_fully(const Rect& rr, const IRect& r) {
  const IRect cov = IRect::intersect(rr.round_out(), r);
  if (cov.x0 != r.x0 || cov.y0 != r.y0 || cov.x1 != r.x1 || cov.y1 != r.y1) return false;
  auto full_column = [&](int32_t c) { return unit_to_byte(cell_fraction(rr.x0, rr.x1, static_cast<float>(c))) == 255; };
  auto full_row = [&](int32_t row) { return cell_fraction(rr.y0, rr.y1, static_cast<float>(row)) >= 1; };
  return full_column(r.x0) && full_column(r.x1 - 1) && full_row(r.y0) && full_row(r.y1 - 1);
}

// The mask of rectangle `rs` over area `r`, `scratch_row` lending the
// column bytes.
void fill_rect_mask(const RectShape& rs, const IRect& r, bool anti_alias, std::vector<uint8_t>& scratch_row,
                    std::vector<uint8_t>& mask) {
  // Every byte is written once, in order: a mask zeroed first and then
  // overwritten row by row cost a page of band-wide rectangle clips twice
  // its writes.
  const size_t w = static_cast<size_t>(r.width());
  mask.reserve(w * static_cast<size_t>(r.height()));
  const Rect rr = rect_for_coverage({rs.x0, rs.y0, rs.x1, rs.y1}, anti_alias);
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

}  // namespace

void Canvas::push_clip(const DeviceShape& shape, const IRect& bounds) {
  const ClipEntry& parent = clips_.back();
  const IRect on_frame = IRect::intersect(IRect::intersect(parent.frame, bounds), device_shape_bounds(shape));
  const IRect r = IRect::intersect(on_frame, rect());
  if (r.is_empty()) {
    clips_.push_back(ClipEntry{{}, false, IRect::zero(), IRect::zero()});
    return;
  }
  if (const auto* rs = std::get_if<RectShape>(&shape)) {
    if (!parent.has_mask && is_whole(rs->x0) && is_whole(rs->y0) && is_whole(rs->x1) && is_whole(rs->y1)) {
      clips_.push_back(ClipEntry{{}, false, r, on_frame});
      return;
    }
    // A rectangle that covers every pixel of the area fully needs no mask:
    // the usual page-sized clip of a page drawn at a scale that leaves its
    // edges between pixels, or one whose edges are a hair inside the page's
    // (a mask the size of the page per clip would be built for nothing).
    const Rect rr = rect_for_coverage({rs->x0, rs->y0, rs->x1, rs->y1}, anti_alias_);
    if (!parent.has_mask && rect_covers_fully(rr, r)) {
      clips_.push_back(ClipEntry{{}, false, r, on_frame});
      return;
    }
  }

  const size_t w = static_cast<size_t>(r.width());
  const size_t h = static_cast<size_t>(r.height());
  // Each nested clip with a mask holds one: thousands of them over a page
  // would take gigabytes.
  if (clip_mask_bytes_ + w * h > clip_mask_limit_) {
    fail(Error::limit("clip masks need more than " + std::to_string(clip_mask_limit_) + " bytes (" +
                      std::to_string(clips_.size()) + " clips nested)"));
    clips_.push_back(ClipEntry{{}, false, IRect::zero(), IRect::zero()});
    return;
  }
  clip_mask_bytes_ += w * h;
  ClipEntry entry{{}, true, r, on_frame};
  if (const auto* rs = std::get_if<RectShape>(&shape)) {
    fill_rect_mask(*rs, r, anti_alias_, rect_rows_, entry.mask);
  } else {
    entry.mask.assign(w * h, 0);
  }
  uint8_t* mask = entry.mask.data();

  if (const auto* ms = std::get_if<MaskShape>(&shape)) {
    const IRect m = IRect::intersect(r, mask_device_rect(*ms));
    const size_t n = static_cast<size_t>(m.width());
    for (int32_t row = m.y0; row < m.y1; ++row) {
      const uint8_t* src = mask_row(*ms, row, m.x0);
      if (std::all_of(src, src + n, [](uint8_t b) { return b == 0; })) continue;
      std::memcpy(mask + static_cast<size_t>(row - r.y0) * w + (m.x0 - r.x0), src, n);
    }
  } else if (const auto* ps = std::get_if<PathShape>(&shape)) {
    // Over the clip's columns on the frame: a path crossing the canvas's
    // side is then summed from the same cells as on the frame's canvas.
    const IRect area{on_frame.x0, r.y0, on_frame.x1, r.y1};
    if (!add_edges_in_area(raster_, *ps->edges, area, [this] { return stop_now(); })) {
      clips_.push_back(std::move(entry));  // keeps the pushes and pops paired
      return;
    }
    const size_t skip = static_cast<size_t>(r.x0 - area.x0);
    for (uint32_t row = 0; row < h; ++row) {
      std::optional<CoverageSpan> span = raster_.sweep_row(row, ps->rule);
      if (!span) continue;
      const size_t from = std::max<size_t>(span->x, skip);
      const size_t to = std::min(span->x + span->bytes.size(), skip + w);
      if (from >= to) continue;
      uint8_t* bytes = span->bytes.data() + (from - span->x);
      if (!anti_alias_) to_two_level({bytes, to - from});
      std::memcpy(mask + row * w + (from - skip), bytes, to - from);
    }
  }

  if (parent.has_mask) {
    const size_t pw = static_cast<size_t>(parent.rect.width());
    for (size_t row = 0; row < h; ++row) {
      const uint8_t* p = parent.mask.data() + (row + static_cast<size_t>(r.y0 - parent.rect.y0)) * pw + (r.x0 - parent.rect.x0);
      multiply_bytes(mask + row * w, p, w);
    }
  }
  clips_.push_back(std::move(entry));
}

}  // namespace kx
