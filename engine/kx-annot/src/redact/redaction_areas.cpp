// The areas of a redaction: point tests, rectangle tests and how far an
// image's unit square lies under them.
#include <algorithm>
#include <cmath>

#include "kx/annot/redaction.h"

namespace kx {
namespace {

bool in_rect(const Rect& r, float x, float y) { return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1; }

bool meets(const Rect& a, const Rect& b) { return a.x0 <= b.x1 && a.x1 >= b.x0 && a.y0 <= b.y1 && a.y1 >= b.y0; }

}  // namespace

RedactionAreas RedactionAreas::from_quads(std::vector<Quad> quads) {
  QuadRegion region = QuadRegion::from_quads(std::move(quads));
  return RedactionAreas{std::move(region.quads), std::move(region.boxes)};
}

bool RedactionAreas::contains(float x, float y) const {
  const size_t n = std::min(quads.size(), rects.size());
  for (size_t i = 0; i < n; ++i) {
    if (in_rect(rects[i], x, y) && quads[i].contains(x, y)) return true;
  }
  return false;
}

bool RedactionAreas::touches_rect(const Rect& r) const {
  return std::any_of(rects.begin(), rects.end(), [&](const Rect& a) { return meets(r, a); });
}

Coverage RedactionAreas::coverage(const Matrix& m) const {
  if (quads.empty() || !touches_rect(m.transform_rect(Rect{0, 0, 1, 1}))) return Coverage::Clear;
  int inside = 0;
  for (int i = 0; i < 9; ++i) {
    for (int j = 0; j < 9; ++j) {
      const Point p = m.transform_point({(i + 0.5f) / 9, (j + 0.5f) / 9});
      inside += contains(p.x, p.y);
    }
  }
  if (inside == 81) return Coverage::Full;
  if (inside > 0) return Coverage::Partial;
  // An area smaller than the sample grid: one of its corners inside the
  // square still makes the image partly covered.
  const std::optional<Matrix> inverse = m.invert();
  if (!inverse) return Coverage::Clear;
  for (const Quad& q : quads) {
    for (const Point& corner : {q.p1, q.p2, q.p3, q.p4}) {
      const Point u = inverse->transform_point(corner);
      if (u.x > 0 && u.x < 1 && u.y > 0 && u.y < 1) return Coverage::Partial;
    }
  }
  return Coverage::Clear;
}

}  // namespace kx
