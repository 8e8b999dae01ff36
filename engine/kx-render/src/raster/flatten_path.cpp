#include <cmath>

#include "kx/render/edge_list.h"
#include "kx/render/abort_error.h"

namespace kx {

namespace {

// Points of ordinary size keep the float mapping the rest of the renderer
// uses (rectangles, bounds), so that their edges meet those exactly in
// every band and tile; far ones are mapped in double precision, where a
// float product at a billion units is off by dozens of pixels, which the
// cut to the drawn area would keep.
DPoint map(const Matrix& m, Point p) {
  constexpr float kFloatMapped = 1 << 20;
  const Point q = m.transform_point(p);
  if (std::fabs(q.x) < kFloatMapped && std::fabs(q.y) < kFloatMapped) return {q.x, q.y};
  return {double{m.a} * p.x + double{m.c} * p.y + m.e, double{m.b} * p.x + double{m.d} * p.y + m.f};
}

}  // namespace

void EdgeBuilder::add_segment(const PathSeg& seg, const Matrix& m) {
  switch (seg.kind) {
    case PathSegKind::MoveTo: {
      const DPoint p = map(m, seg.pts[0]);
      move_to(p.x, p.y);
      break;
    }
    case PathSegKind::LineTo: {
      const DPoint p = map(m, seg.pts[0]);
      line_to(p.x, p.y);
      break;
    }
    case PathSegKind::CurveTo: {
      const DPoint p1 = map(m, seg.pts[0]);
      const DPoint p2 = map(m, seg.pts[1]);
      const DPoint p3 = map(m, seg.pts[2]);
      cubic_to(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
      break;
    }
    case PathSegKind::QuadTo: {
      // Raised to the cubic with the same shape, from the current point.
      const DPoint c = current_;
      const DPoint q = map(m, seg.pts[0]);
      const DPoint p = map(m, seg.pts[1]);
      cubic_to(c.x + 2 * (q.x - c.x) / 3, c.y + 2 * (q.y - c.y) / 3, p.x + 2 * (q.x - p.x) / 3,
               p.y + 2 * (q.y - p.y) / 3, p.x, p.y);
      break;
    }
    case PathSegKind::Close:
      close();
      break;
  }
}

Result<EdgeList> flatten_path(std::span<const PathSeg> segments, const Matrix& m, const Limits& limits,
                              const FlattenScope& scope) {
  EdgeBuilder builder(max_path_edges(limits), scope.drawn_area);
  uint32_t until_look = kSegmentsPerStopLook;
  for (const PathSeg& seg : segments) {
    if (builder.exceeded()) break;  // the path is lost already
    if (--until_look == 0) {
      until_look = kSegmentsPerStopLook;
      if (scope.stop && scope.stop()) return abort_error();
    }
    builder.add_segment(seg, m);
  }
  return std::move(builder).finish();
}

}  // namespace kx
