#include <algorithm>
#include <cmath>

#include "kx/edit/content_syntax.h"
#include "kx/edit/outline.h"

namespace kx {

namespace {

constexpr double kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000};

void emit_rounded(std::string& out, float v, double scale) {
  const double x = static_cast<double>(v);
  emit_real(out, std::isfinite(x) ? std::round(x * scale) / scale : x);
}

}  // namespace

uint32_t outline_decimals(float em) {
  if (!(em > 0) || !std::isfinite(em)) return 5;
  const double places = std::ceil(std::log10(2000.0 / em));
  return static_cast<uint32_t>(std::clamp(places, 0.0, 5.0));
}

void write_path_ops(std::string& out, const Path& path, uint32_t decimals) {
  const double scale = kPowersOfTen[std::min<uint32_t>(decimals, 5)];
  const auto emit_point = [&](Point p) {
    emit_rounded(out, p.x, scale);
    out += ' ';
    emit_rounded(out, p.y, scale);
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
