#include "kx/path.h"

#include <algorithm>
#include <ostream>

namespace kx {

namespace {

// Room for `n` more segments, growing geometrically: a reserve of exactly
// the size needed reallocates at every call, and a path built by a million
// calls would copy itself a million times.
void reserve_more(std::vector<PathSeg>& segs, size_t n) {
  if (segs.capacity() - segs.size() < n) segs.reserve(std::max(segs.size() + n, 2 * segs.capacity()));
}

}  // namespace

void Path::add_rect(float x, float y, float w, float h) {
  reserve_more(segs_, 5);
  move_to(x, y);
  line_to(x + w, y);
  line_to(x + w, y + h);
  line_to(x, y + h);
  close();
}

Path Path::transformed(const Matrix& m) const {
  Path out = with_capacity(segs_.size());
  for (const PathSeg& seg : segs_) out.segs_.push_back(seg.transform(m));
  return out;
}

void Path::extend_transformed(const Path& other, const Matrix& m) {
  // Reserve first and walk by index: `other` may be this very path.
  const size_t n = other.segs_.size();
  reserve_more(segs_, n);
  for (size_t i = 0; i < n; ++i) segs_.push_back(other.segs_[i].transform(m));
}

Rect Path::bounds() const {
  using geometry_detail::max_ignoring_nan;
  using geometry_detail::min_ignoring_nan;
  bool have_point = false;
  Rect box;
  for (const PathSeg& seg : segs_) {
    for (const Point& p : seg.points()) {
      if (!have_point) {
        box = {p.x, p.y, p.x, p.y};
        have_point = true;
        continue;
      }
      box.x0 = min_ignoring_nan(box.x0, p.x);
      box.y0 = min_ignoring_nan(box.y0, p.y);
      box.x1 = max_ignoring_nan(box.x1, p.x);
      box.y1 = max_ignoring_nan(box.y1, p.y);
    }
  }
  return have_point ? box : Rect::zero();
}

std::optional<Rect> Path::as_rect() const {
  const size_t n = segs_.size();
  if (n < 4 || n > 6) return std::nullopt;
  if (segs_[0].kind != PathSegKind::MoveTo) return std::nullopt;
  for (size_t i = 1; i < 4; ++i) {
    if (segs_[i].kind != PathSegKind::LineTo) return std::nullopt;
  }
  if (n >= 5 && segs_[4].kind != PathSegKind::Close) return std::nullopt;
  if (n == 6 && segs_[5].kind != PathSegKind::MoveTo) return std::nullopt;

  const Point p0 = segs_[0].pts[0], p1 = segs_[1].pts[0], p2 = segs_[2].pts[0], p3 = segs_[3].pts[0];
  // Float equality: any NaN coordinate makes both tests fail.
  const bool horizontal_first = p0.y == p1.y && p1.x == p2.x && p2.y == p3.y && p3.x == p0.x;
  const bool vertical_first = p0.x == p1.x && p1.y == p2.y && p2.x == p3.x && p3.y == p0.y;
  if (!horizontal_first && !vertical_first) return std::nullopt;
  return Rect{std::min(p0.x, p2.x), std::min(p0.y, p2.y), std::max(p0.x, p2.x), std::max(p0.y, p2.y)};
}

std::ostream& operator<<(std::ostream& os, const PathSeg& seg) {
  static constexpr const char* kNames[] = {"MoveTo", "LineTo", "QuadTo", "CurveTo", "Close"};
  const auto kind = static_cast<uint32_t>(seg.kind);
  os << (kind < 5 ? kNames[kind] : "Unknown");
  for (const Point& p : seg.points()) os << " " << p;
  return os;
}

}  // namespace kx
