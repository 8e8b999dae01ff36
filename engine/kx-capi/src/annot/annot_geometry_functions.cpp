// Ink strokes, quadrilaterals and vertices of one annotation, in display
// space. No export checks the kind: the entries are read and written on
// whatever annotation the id names.
#include <algorithm>
#include <span>
#include <string>

#include "annot/annot_access.h"

namespace {
using kx::AnnotId;
using kx::AnnotPage;
using kx::Point;
using kx::capi::AnnotCall;
using kx::capi::Frame;

using kx::capi::aid;

KxPoint to_c_point(const Point& p) { return KxPoint{p.x, p.y}; }

// Copies the first min(cap, count) items when there is room; gives the count.
template <class T, class C, class Convert>
size_t copy_out(const std::vector<T>& items, C* out, int cap, Convert convert) {
  // The full item count comes back whatever is copied, so a caller can pass a null buffer or a cap
  // of 0 to learn the size first. With 5 items and a cap of 3, three are written and 5 is
  // returned, which tells the caller that the list was cut. The cap > 0 test has to stand before
  // the cast: a negative cap turned into size_t would be huge, min would pick the item count and
  // the copy would run past the caller's buffer.
  if (out != nullptr && cap > 0) {
    const size_t n = std::min(items.size(), static_cast<size_t>(cap));
    std::transform(items.begin(), items.begin() + n, out, convert);
  }
  return items.size();
}

// Builds an owned list of library points from the caller's array, keeping order and duplicates. An
// empty span gives an empty list.
std::vector<Point> from_c_points(std::span<const KxPoint> points) {
  std::vector<Point> out;
  out.reserve(points.size());
  for (const KxPoint& p : points) out.push_back(Point{p.x, p.y});
  return out;
}

// Corners keep their positions, p1 to p1 through p4 to p4. from_c_quad uses the same mapping, so a
// quad that is read and written back keeps its corner order; a change to one needs the matching
// change to the other.
KxQuad to_c_quad(const kx::Quad& q) {
  return KxQuad{to_c_point(q.p1), to_c_point(q.p2), to_c_point(q.p3), to_c_point(q.p4)};
}

kx::Quad from_c_quad(const KxQuad& q) {
  return kx::Quad{Point{q.p1.x, q.p1.y}, Point{q.p2.x, q.p2.y}, Point{q.p3.x, q.p3.y}, Point{q.p4.x, q.p4.y}};
}
}  // namespace

extern "C" {

using namespace kx::capi;

KX_API int kx_annot_ink_stroke_count(KxDocument* doc, int page, int id) {
  return count_call([&](Frame& frame) -> kx::Result<size_t> {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    KX_TRY_ASSIGN(const auto strokes, call.page().ink_strokes(aid(id)));
    return strokes.size();
  });
}

// The point count of a single stroke is found with a null out or a cap of 0;
// kx_annot_ink_stroke_count gives the exclusive upper bound for the stroke index.
KX_API int kx_annot_ink_stroke(KxDocument* doc, int page, int id, int stroke, KxPoint* out, int cap) {
  return count_call([&](Frame& frame) -> kx::Result<size_t> {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    KX_TRY_ASSIGN(const auto strokes, call.page().ink_strokes(aid(id)));
    // With two strokes, 0 and 1 pass and 2 is an error. An annotation with no strokes therefore
    // rejects any index instead of giving a count of 0. The negative test comes first so that the
    // cast to size_t works on a value it can hold.
    if (stroke < 0 || static_cast<size_t>(stroke) >= strokes.size()) {
      return kx::Error::invalid_argument("stroke " + std::to_string(stroke) + " out of range");
    }
    return copy_out(strokes[static_cast<size_t>(stroke)], out, cap, to_c_point);
  });
}

KX_API int kx_annot_ink_add_stroke(KxDocument* doc, int page, int id, const KxPoint* points, int n) {
  return status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    // The array is checked after the annotation is opened and before the edit starts: a bad id or
    // page is reported ahead of a bad array, and a bad array leaves the strokes as they were.
    KX_TRY_ASSIGN(const auto given, counted_items(points, n, "points"));
    const std::vector<Point> stroke = from_c_points(given);
    // The true asks edit to refresh the appearance once the change is made, since the strokes are
    // what is drawn. Setters of values that are not redrawn pass false here.
    return call.edit(aid(id), true, [&](AnnotPage& p) { return p.ink_add_stroke(aid(id), stroke); });
  });
}

KX_API int kx_annot_ink_clear(KxDocument* doc, int page, int id) {
  return status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    return call.edit(aid(id), true, [&](AnnotPage& p) { return p.ink_clear(aid(id)); });
  });
}

KX_API int kx_annot_quad_count(KxDocument* doc, int page, int id) {
  return count_call([&](Frame& frame) -> kx::Result<size_t> {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    // This is the same list that kx_annot_quads copies from, so the count fits as its cap as long
    // as the annotation is not edited in between.
    KX_TRY_ASSIGN(const auto quads, call.page().quads(aid(id)));
    return quads.size();
  });
}

KX_API int kx_annot_quads(KxDocument* doc, int page, int id, KxQuad* out, int cap) {
  return count_call([&](Frame& frame) -> kx::Result<size_t> {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    KX_TRY_ASSIGN(const auto quads, call.page().quads(aid(id)));
    return copy_out(quads, out, cap, to_c_quad);
  });
}

KX_API int kx_annot_set_quads(KxDocument* doc, int page, int id, const KxQuad* quads, int n) {
  return status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    KX_TRY_ASSIGN(const auto given, counted_items(quads, n, "quads"));
    // The list is converted in full before the edit, which leaves a single set_quads call inside
    // it; no partly converted list can reach the annotation.
    std::vector<kx::Quad> list;
    list.reserve(given.size());
    for (const KxQuad& q : given) list.push_back(from_c_quad(q));
    return call.edit(aid(id), true, [&](AnnotPage& p) { return p.set_quads(aid(id), list); });
  });
}

KX_API int kx_annot_vertices(KxDocument* doc, int page, int id, KxPoint* out, int cap) {
  return count_call([&](Frame& frame) -> kx::Result<size_t> {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    KX_TRY_ASSIGN(const auto vertices, call.page().vertices(aid(id)));
    // As with the quads, the result is the number of vertices the annotation has, not the number
    // written. A caller with a small buffer compares it with cap.
    return copy_out(vertices, out, cap, to_c_point);
  });
}

KX_API int kx_annot_set_vertices(KxDocument* doc, int page, int id, const KxPoint* points, int n) {
  return status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    KX_TRY_ASSIGN(const auto given, counted_items(points, n, "points"));
    // The edit callback captures this list by reference. That works because edit runs the callback
    // and hands back its status before this lambda ends.
    const std::vector<Point> vertices = from_c_points(given);
    return call.edit(aid(id), true, [&](AnnotPage& p) { return p.set_vertices(aid(id), vertices); });
  });
}

}  // extern "C"
