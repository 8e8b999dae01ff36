// The areas of a redaction: point tests, rectangle tests and how far an
// image's unit square lies under them.
#include <algorithm>
#include <cmath>

#include "kx/annot/redaction.h"

namespace kx {
namespace {

bool in_rect(const Rect& r, float x, float y) { return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1; }

bool meets(const Rect& a, const Rect& b) { return a.x0 <= b.x1 && a.x1 >= b.x0 && a.y0 <= b.y1 && a.y1 >= b.y0; }

// Whether some edge of `a` has all of `b` strictly on its outer side, for
// either winding of `a`: two convex outlines that meet (touching included)
// have no such edge in either of them.
bool separated(const Point (&a)[4], const Point (&b)[4]) {
  for (int i = 0; i < 4; ++i) {
    const Point p = a[i];
    const Point e{a[(i + 1) % 4].x - p.x, a[(i + 1) % 4].y - p.y};
    const Point inner = a[(i + 2) % 4];
    const float side = e.x * (inner.y - p.y) - e.y * (inner.x - p.x);
    if (!(side != 0)) continue;  // a collapsed edge tells nothing
    bool all_outside = true;
    for (const Point& q : b) {
      const float c = e.x * (q.y - p.y) - e.y * (q.x - p.x);
      if (!(side > 0 ? c < 0 : c > 0)) {
        all_outside = false;
        break;
      }
    }
    if (all_outside) return true;
  }
  return false;
}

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
  const Point square[] = {m.transform_point({0, 0}), m.transform_point({1, 0}), m.transform_point({1, 1}),
                          m.transform_point({0, 1})};
  const size_t n = std::min(quads.size(), rects.size());
  bool meets = false;
  for (size_t i = 0; i < n; ++i) {
    const Quad& q = quads[i];
    if (std::all_of(std::begin(square), std::end(square), [&](const Point& p) { return q.contains(p.x, p.y); })) {
      return Coverage::Full;
    }
    if (!meets) {
      const Point outline[] = {q.p1, q.p2, q.p4, q.p3};
      meets = !separated(square, outline) && !separated(outline, square);
    }
  }
  // Partly covered images go to the pixel step, which finds out whether
  // any pixel centre lies under the areas.
  return meets ? Coverage::Partial : Coverage::Clear;
}

}  // namespace kx
