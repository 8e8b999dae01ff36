/*
 * Writes a path as content stream operators, with coordinates rounded to a step that suits the
 * glyph size. outline_step picks the step from the em, and write_path_ops sends each coordinate
 * through emit_rounded with it. The current point is tracked along the way because turning a
 * quadratic into a cubic needs its start.
 */
#include <algorithm>
#include <cmath>

#include "kx/edit/content_syntax.h"
#include "kx/edit/outline.h"

namespace kx {

namespace {

void emit_rounded(std::string& out, float v, double step) {
  const double x = static_cast<double>(v);
  emit_real(out, std::isfinite(x) ? std::round(x / step) * step : x);
}

}  // namespace

double outline_step(float em) {
  constexpr double kFinest = 1e-5;
  const double limit = static_cast<double>(em) / 1000;
  // Zero, negative and NaN ems fail the first test and get the finest step.
  if (!(limit > kFinest) || !std::isfinite(limit)) return kFinest;
  // Picks the largest 1, 2 or 5 times a power of ten within a thousandth of the em, at most 1: em
  // 3 has the limit 0.003 and gives 0.002, em 12 gives 0.01.
  const double decade = std::pow(10.0, std::floor(std::log10(limit)));
  for (const double mantissa : {5.0, 2.0}) {
    if (mantissa * decade <= limit) return std::min(mantissa * decade, 1.0);
  }
  return std::min(decade, 1.0);
}

void write_path_ops(std::string& out, const Path& path, double step) {
  const auto emit_point = [&](Point p) {
    emit_rounded(out, p.x, step);
    out += ' ';
    emit_rounded(out, p.y, step);
    out += ' ';
  };
  Point current{0, 0};
  for (const PathSeg& seg : path) {
    switch (seg.kind) {
      case PathSegKind::MoveTo:
      case PathSegKind::LineTo:
        emit_point(seg.pts[0]);
        out += seg.kind == PathSegKind::MoveTo ? "m\n" : "l\n";
        current = seg.pts[0];
        break;
      case PathSegKind::QuadTo: {
        // Content streams have no quadratic segment: the same curve as a cubic.
        const Point q = seg.pts[0];
        const Point p = seg.pts[1];
        // From (0,0) with control (3,3) to (6,0), the cubic's controls are (2,2) and (4,2).
        emit_point({current.x + 2.0f / 3.0f * (q.x - current.x), current.y + 2.0f / 3.0f * (q.y - current.y)});
        emit_point({p.x + 2.0f / 3.0f * (q.x - p.x), p.y + 2.0f / 3.0f * (q.y - p.y)});
        emit_point(p);
        out += "c\n";
        current = p;
        break;
      }
      case PathSegKind::CurveTo:
        for (const Point& p : seg.points()) emit_point(p);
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
