// Paths from arbitrary bytes (points, curves, huge and non-finite
// coordinates, dash arrays) through flattening, stroking, dashing and the
// coverage rasteriser. Limit errors are fine; crashes, undefined behaviour,
// non-finite or unclamped edges, and a raster left unclean are not.
//
// Input: a style header, then segments: a kind byte and its points, each
// coordinate a tag byte (small value, special value, or a raw float).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "kx/render/coverage.h"
#include "kx/render/edge_list.h"
#include "kx/render/stroke.h"
#include "fuzz_input.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "path_fuzzer: %s\n", what);
    std::abort();
  }
}

constexpr uint32_t kArea = 48;

// Fills the edges into a small raster placed at (ox, oy) and sweeps every
// row; then the raster must be clean: a unit square gives exactly 255.
void fill(kx::CoverageRaster& raster, const kx::EdgeList& list, float ox, float oy, kx::FillRule rule) {
  raster.reset(kArea, kArea);
  for (const kx::Edge& e : list.edges) raster.add_line(e.x0 - ox, e.y0 - oy, e.x1 - ox, e.y1 - oy);
  for (uint32_t row = 0; row < kArea; ++row) {
    if (auto span = raster.sweep_row(row, rule)) {
      check(span->x + span->bytes.size() <= kArea, "span beyond the area");
    }
  }
  raster.add_line(3, 3, 3, 4);
  raster.add_line(4, 4, 4, 3);
  for (uint32_t row = 0; row < kArea; ++row) {
    auto span = raster.sweep_row(row, rule);
    if (row != 3) {
      check(!span, "raster not clean after a sweep");
      continue;
    }
    check(span && span->x == 3 && span->bytes.size() >= 1 && span->bytes[0] == 255, "unit square wrong");
    for (size_t k = 1; k < span->bytes.size(); ++k) check(span->bytes[k] == 0, "unit square spills");
  }
}

// The bounds hold every edge; a list cut to a drawn area keeps edges that
// only reach into it whole, so there an edge need only meet the bounds.
void check_edges(const kx::EdgeList& list, bool cut_to_area = false) {
  const kx::Rect& b = list.bounds;
  for (const kx::Edge& e : list.edges) {
    for (float v : {e.x0, e.y0, e.x1, e.y1}) {
      check(std::isfinite(v) && std::fabs(v) <= kx::kMaxDeviceCoordinate, "edge coordinate not clamped");
    }
    check(e.y0 != e.y1, "horizontal edge stored");
    if (cut_to_area) {
      check(std::max(e.x0, e.x1) >= b.x0 && std::min(e.x0, e.x1) <= b.x1 && std::max(e.y0, e.y1) >= b.y0 &&
                std::min(e.y0, e.y1) <= b.y1,
            "edge wholly outside the bounds");
    } else {
      check(std::min(e.x0, e.x1) >= b.x0 && std::max(e.x0, e.x1) <= b.x1 && std::min(e.y0, e.y1) >= b.y0 &&
                std::max(e.y0, e.y1) <= b.y1,
            "edge outside the bounds");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  kx::fuzz::Input in(data, size);

  // Small limits keep each run quick; the edge bound is what is tested.
  kx::Limits limits;
  limits.count_limit = 200'000;
  limits.pixel_limit = 1u << 20;

  kx::Matrix m{in.number(), in.number(), in.number(), in.number(), in.number(), in.number()};
  if (in.byte() & 1) m = kx::Matrix::identity();
  kx::StrokeStyle style;
  style.line_width = in.number();
  style.miter_limit = in.number();
  style.dash_phase = in.number();
  const uint8_t caps = in.byte();
  style.cap = static_cast<kx::LineCap>(caps % 3);
  style.join = static_cast<kx::LineJoin>((caps / 3) % 3);
  const uint8_t dashes = in.byte() % 8;
  for (uint8_t i = 0; i < dashes; ++i) style.dash.push_back(in.number());
  const float ox = in.number();
  const float oy = in.number();
  const kx::Rect visible{in.number(), in.number(), in.number(), in.number()};

  kx::Path path;
  while (!in.done()) {
    switch (in.byte() % 5) {
      case 0:
        path.move_to(in.number(), in.number());
        break;
      case 1:
        path.line_to(in.number(), in.number());
        break;
      case 2:
        path.quad_to(in.number(), in.number(), in.number(), in.number());
        break;
      case 3:
        path.curve_to(in.number(), in.number(), in.number(), in.number(), in.number(), in.number());
        break;
      default:
        path.close();
        break;
    }
  }

  kx::CoverageRaster raster;
  kx::Result<kx::EdgeList> flat = kx::flatten_path(path.segments(), m, limits);
  if (flat.ok()) {
    check(flat->edges.size() <= kx::max_path_edges(limits), "edge bound passed");
    check_edges(*flat);
    fill(raster, *flat, std::isfinite(ox) ? ox : 0, std::isfinite(oy) ? oy : 0, kx::FillRule::NonZero);
    fill(raster, *flat, 0, 0, kx::FillRule::EvenOdd);
    kx::Result<kx::CoverageMask> mask = kx::rasterize_mask(*flat, limits);
    if (mask.ok()) check(mask->bytes.size() == size_t{mask->width} * mask->height, "mask size");
  } else {
    check(flat.error().kind() == kx::ErrorKind::LimitExceeded, "flattening failed otherwise than by the limit");
  }

  // The fill cut to the visible area, as the renderer flattens it.
  if (!visible.is_empty()) {
    kx::Result<kx::EdgeList> cut = kx::flatten_path(path.segments(), m, limits, {visible, nullptr});
    if (cut.ok()) {
      check_edges(*cut, true);
      fill(raster, *cut, std::isfinite(ox) ? ox : 0, std::isfinite(oy) ? oy : 0, kx::FillRule::NonZero);
    } else {
      check(cut.error().kind() == kx::ErrorKind::LimitExceeded, "flattening to the area failed otherwise than by the limit");
    }
  }

  kx::Result<kx::StrokeShape> stroke = kx::stroke_path(style, path.segments(), m, visible, limits);
  if (!stroke.ok()) {
    check(stroke.error().kind() == kx::ErrorKind::LimitExceeded, "stroking failed otherwise than by the limit");
    return 0;
  }
  switch (stroke->kind) {
    case kx::StrokeShape::Kind::Empty:
      break;
    case kx::StrokeShape::Kind::Rect:
      check(!stroke->rect.is_empty() && std::isfinite(stroke->rect.x0) && std::isfinite(stroke->rect.x1) &&
                std::isfinite(stroke->rect.y0) && std::isfinite(stroke->rect.y1),
            "stroke rectangle empty or not finite");
      break;
    case kx::StrokeShape::Kind::Path:
      check(stroke->path && !stroke->path->edges.empty(), "empty stroke path");
      check_edges(*stroke->path, true);
      fill(raster, *stroke->path, std::isfinite(ox) ? ox : 0, std::isfinite(oy) ? oy : 0, kx::FillRule::NonZero);
      break;
  }
  return 0;
}
