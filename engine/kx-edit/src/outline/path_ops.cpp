#include "kx/edit/content_syntax.h"
#include "kx/edit/outline.h"

namespace kx {

namespace {

void emit_point(std::string& out, Point p) {
  emit_real(out, p.x);
  out += ' ';
  emit_real(out, p.y);
  out += ' ';
}

}  // namespace

void write_path_ops(std::string& out, const Path& path) {
  Point current{0, 0};
  for (const PathSeg& seg : path) {
    switch (seg.kind) {
      case PathSegKind::MoveTo:
      case PathSegKind::LineTo:
        emit_point(out, seg.pts[0]);
        out += seg.kind == PathSegKind::MoveTo ? "m\n" : "l\n";
        current = seg.pts[0];
        break;
      case PathSegKind::QuadTo: {
        // Content streams have no quadratic segment: the same curve as a cubic.
        const Point q = seg.pts[0];
        const Point p = seg.pts[1];
        emit_point(out, {current.x + 2.0f / 3.0f * (q.x - current.x), current.y + 2.0f / 3.0f * (q.y - current.y)});
        emit_point(out, {p.x + 2.0f / 3.0f * (q.x - p.x), p.y + 2.0f / 3.0f * (q.y - p.y)});
        emit_point(out, p);
        out += "c\n";
        current = p;
        break;
      }
      case PathSegKind::CurveTo:
        for (const Point& p : seg.points()) emit_point(out, p);
        out += "c\n";
        current = seg.pts[2];
        break;
      case PathSegKind::Close:
        out += "h\n";
        break;
    }
  }
}

}  // namespace kx
