#include "kx/render/edge_list.h"
#include "kx/render/abort_error.h"

namespace kx {

void EdgeBuilder::add_segment(const PathSeg& seg, const Matrix& m) {
  switch (seg.kind) {
    case PathSegKind::MoveTo: {
      const Point p = m.transform_point(seg.pts[0]);
      move_to(p.x, p.y);
      break;
    }
    case PathSegKind::LineTo: {
      const Point p = m.transform_point(seg.pts[0]);
      line_to(p.x, p.y);
      break;
    }
    case PathSegKind::CurveTo: {
      const Point p1 = m.transform_point(seg.pts[0]);
      const Point p2 = m.transform_point(seg.pts[1]);
      const Point p3 = m.transform_point(seg.pts[2]);
      cubic_to(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
      break;
    }
    case PathSegKind::QuadTo: {
      // Raised to the cubic with the same shape, from the clamped current point.
      const Point c = current_;
      const Point q = m.transform_point(seg.pts[0]);
      const Point p = m.transform_point(seg.pts[1]);
      const float c1x = c.x + ((q.x - c.x) + (q.x - c.x)) / 3;
      const float c1y = c.y + ((q.y - c.y) + (q.y - c.y)) / 3;
      const float c2x = p.x + ((q.x - p.x) + (q.x - p.x)) / 3;
      const float c2y = p.y + ((q.y - p.y) + (q.y - p.y)) / 3;
      cubic_to(c1x, c1y, c2x, c2y, p.x, p.y);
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
