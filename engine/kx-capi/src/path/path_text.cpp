/*
 * Turns path segments into content-stream operators in a single pass. path_to_content tracks the
 * current point and the subpath's start in untransformed coordinates, while append_point maps each
 * point by the matrix just before append_path_number prints it. Rounding therefore happens last,
 * on the mapped values, and does not build up from one segment to the next.
 */
#include "path/path_text.h"

#include <cmath>
#include <cstdio>

namespace kx::capi {

void append_path_number(std::string& out, float value) {
  if (!std::isfinite(value)) {
    out += '0';
    return;
  }
  // %.3f rounds the exact binary value, which is what a reader of the text
  // expects; floats need at most 39 digits before the point.
  char buf[64];
  const int n = std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(value));
  // Zeros go first, then a bare point: "1.500" becomes "1.5", and "100.000" becomes "100." and
  // then "100", as the point stops the loop before the whole digits.
  std::string_view text(buf, n > 0 ? static_cast<size_t>(n) : 0);
  while (!text.empty() && text.back() == '0') text.remove_suffix(1);
  if (!text.empty() && text.back() == '.') text.remove_suffix(1);
  // A small negative such as -0.0002 prints as "-0.000" and is cut to "-0", which is written as
  // plain zero.
  if (text.empty() || text == "-" || text == "-0") {
    out += '0';
    return;
  }
  out += text;
}

namespace {

void append_point(std::string& out, const Matrix& m, Point p) {
  const Point q = m.transform_point(p);
  append_path_number(out, q.x);
  out += ' ';
  append_path_number(out, q.y);
  out += ' ';
}

}  // namespace

std::string path_to_content(const Path& path, const Matrix& m) {
  // 2/3 as a float: the control points of the cubic equal to a quadratic.
  constexpr float k = 0.6666667f;
  std::string out;
  Point current{0, 0};
  Point subpath_start{0, 0};
  for (const PathSeg& seg : path) {
    switch (seg.kind) {
      case PathSegKind::MoveTo:
        append_point(out, m, seg.pts[0]);
        out += "m\n";
        current = subpath_start = seg.pts[0];
        break;
      case PathSegKind::LineTo:
        append_point(out, m, seg.pts[0]);
        out += "l\n";
        current = seg.pts[0];
        break;
      case PathSegKind::QuadTo: {
        const Point q = seg.pts[0];
        const Point end = seg.pts[1];
        // Each control point lies two thirds of the way from an end point to q. From (0,0) by q
        // (3,3) to (6,0) they are (2,2) and (4,2).
        append_point(out, m, {current.x + k * (q.x - current.x), current.y + k * (q.y - current.y)});
        append_point(out, m, {end.x + k * (q.x - end.x), end.y + k * (q.y - end.y)});
        append_point(out, m, end);
        out += "c\n";
        current = end;
        break;
      }
      case PathSegKind::CurveTo:
        for (const Point& p : seg.points()) append_point(out, m, p);
        out += "c\n";
        current = seg.pts[2];
        break;
      case PathSegKind::Close:
        out += "h\n";
        // After a close, drawing goes on from the subpath's start, which a quadratic without a new
        // MoveTo needs as its first point.
        current = subpath_start;
        break;
    }
  }
  return out;
}

}  // namespace kx::capi
