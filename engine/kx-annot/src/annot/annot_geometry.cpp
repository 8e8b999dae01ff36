// Ink strokes, quadrilaterals, vertices and lines of annotations, and the
// shared quadrilateral and line-ending types.
#include "kx/annot/annot_geometry.h"

#include <array>
#include <cmath>
#include <limits>

#include "annot_edit.h"
#include "kx/annot/annot_readers.h"
#include "kx/annot/annot_type.h"
#include "kx/annot/pdf_values.h"

namespace kx {
namespace {

// The order is part of the contract: from_name casts an index in this table to a Code, and name()
// indexes the table by code. An entry moved or inserted here without the same change to the enum
// would swap names.
constexpr std::array<std::string_view, 10> kEndingNames = {
    "None", "Square", "Circle", "Diamond", "OpenArrow", "ClosedArrow", "Butt", "ROpenArrow", "RClosedArrow", "Slash",
};

// The sign tells on which side of the line from a to b the point lies, and zero means on the line.
// For a (0,0), b (10,0) and the point (5,2) it is 10 * 2 - 0 * 5 = 20.
float cross(Point a, Point b, float x, float y) { return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x); }

// Takes both boxes at face value; take_in tests for empty ones first, as an empty box would
// stretch the union to its corner.
Rect unite(const Rect& a, const Rect& b) {
  return Rect{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// A running rectangle takes in a box: the union while it is not empty,
// else the box replaces it.
void take_in(Rect& running, const Rect& box) {
  if (!running.is_empty()) {
    if (!box.is_empty()) running = unite(running, box);
  } else {
    running = box;
  }
}

Rect widened(const Rect& r, float m) { return Rect{r.x0 - m, r.y0 - m, r.x1 + m, r.y1 + m}; }

// Takes the vector by value so that callers can move theirs in and have its storage reused.
std::vector<Point> mapped(std::vector<Point> points, const Matrix& m) {
  for (Point& p : points) p = m.transform_point(p);
  return points;
}

}  // namespace

// Walks the outline p1, p2, p4, p3, because p3 lies under p1 and p4 under p2; going in numeric
// order would cross the shape. With corners (0,10), (10,10), (0,0), (10,0), the point (5,5) gives
// -50 four times and is inside, while (15,5) gives -50 on the first side and 50 on the second and
// is outside.
bool Quad::contains(float x, float y) const {
  const float products[] = {cross(p1, p2, x, y), cross(p2, p4, x, y), cross(p4, p3, x, y), cross(p3, p1, x, y)};
  int above = 0;
  int below = 0;
  for (float p : products) {
    above += p > 0;
    below += p < 0;
  }
  // No side can be told (a quadrilateral collapsed to a segment or a point,
  // or a NaN point): only its corners count, so that a broken quad or
  // point never hits everything.
  if (above == 0 && below == 0) {
    const Point q{x, y};
    return q == p1 || q == p2 || q == p3 || q == p4;
  }
  // Either winding is accepted. A zero product counts in neither tally, so a point on an edge is
  // inside.
  return above == 0 || below == 0;
}

// Without a usable coordinate an axis stays inverted, from +infinity to -infinity. Callers must
// test for that, or for an empty list, before they write the box to a document.
Rect points_box(std::span<const Point> points) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  Rect box{inf, inf, -inf, -inf};
  for (const Point& p : points) {
    // Each axis is tested by itself, so a point with a NaN x still contributes its y.
    if (!std::isnan(p.x)) box.x0 = std::min(box.x0, p.x), box.x1 = std::max(box.x1, p.x);
    if (!std::isnan(p.y)) box.y0 = std::min(box.y0, p.y), box.y1 = std::max(box.y1, p.y);
  }
  return box;
}

// boxes[i] bounds quads[i]. The boxes are computed before the quadrilaterals are moved into the
// region.
QuadRegion QuadRegion::from_quads(std::vector<Quad> quads) {
  QuadRegion region;
  region.boxes.reserve(quads.size());
  for (const Quad& q : quads) {
    const Point corners[] = {q.p1, q.p2, q.p3, q.p4};
    region.boxes.push_back(points_box(corners));
  }
  region.quads = std::move(quads);
  return region;
}

// Compares bounding boxes alone, so a tilted quadrilateral can be reported although the rectangle
// misses its outline. Touching edges count, and a region without quadrilaterals overlaps nothing.
bool QuadRegion::overlaps(const Rect& r) const {
  for (const Rect& b : boxes) {
    if (r.x0 <= b.x1 && r.x1 >= b.x0 && r.y0 <= b.y1 && r.y1 >= b.y0) return true;
  }
  return false;
}

LineEnding LineEnding::from_name(std::string_view name) {
  for (size_t i = 0; i < kEndingNames.size(); ++i) {
    if (kEndingNames[i] == name) return static_cast<Code>(i);
  }
  return None;
}

std::string_view LineEnding::name() const { return code < kEndingNames.size() ? kEndingNames[code] : "None"; }

// A short array, an item that fails to resolve and an item that is not a name each read as None,
// so callers get an ending for whatever the document holds.
LineEnding line_ending_at(const DocProvider& provider, std::span<const Object> items, size_t index) {
  if (index >= items.size()) return LineEnding::None;
  Result<Object> value = provider.resolve(items[index]);
  if (!value.ok()) return LineEnding::None;
  const auto name = value->as_name();
  return name ? LineEnding::from_name(*name) : LineEnding::None;
}

// Even a zero-width border yields 1, which keeps the boxes built from it from having no area.
float AnnotPage::padding_width(const Dict& dict) const { return std::max(border_style(*provider_, dict).width, 1.0f); }

// The points arrive in display space and are stored in PDF space. /Rect grows from its present
// value around each point: with a padding of 1, the point (100,50) takes in the box 99, 49, 101,
// 51.
Status AnnotPage::ink_add_stroke(AnnotId id, std::span<const Point> points) {
  const Matrix to_pdf = from_display();
  return redraw_edit(id, [&](Dict& d) {
    Array strokes = dict_array(*provider_, d, "InkList");
    // A missing /Rect starts as the zero rectangle, which the first point's box replaces instead
    // of being joined to the page origin.
    Rect rect = read_rect(*provider_, d).value_or(Rect::zero());
    const float h = padding_width(d);
    std::vector<float> coords;
    coords.reserve(points.size() * 2);
    for (const Point& p : points) {
      const Point q = to_pdf.transform_point(p);
      // One infinite or NaN coordinate would spoil both the stroke and the rectangle, so the whole
      // point is dropped.
      if (!std::isfinite(q.x) || !std::isfinite(q.y)) continue;
      coords.push_back(q.x);
      coords.push_back(q.y);
      take_in(rect, Rect{q.x - h, q.y - h, q.x + h, q.y + h});
    }
    strokes.push_back(floats_to_array(coords));
    d.set("InkList", Object::from_array(std::move(strokes)));
    if (!rect.is_empty()) d.set("Rect", rect_to_array(rect));
  });
}

// Removes the strokes alone; /Rect keeps its value.
Status AnnotPage::ink_clear(AnnotId id) {
  return redraw_edit(id, [](Dict& d) { d.set("InkList", Object::from_array({})); });
}

Result<std::vector<std::vector<Point>>> AnnotPage::ink_strokes(AnnotId id) const {
  KX_TRY_ASSIGN(const Dict dict, annot_dict(id));
  std::vector<std::vector<Point>> strokes = ink_list(*provider_, dict);
  for (std::vector<Point>& stroke : strokes) stroke = mapped(std::move(stroke), display_matrix());
  return strokes;
}

// All conversion happens before the edit, so the callback just writes finished values. An empty
// list clears /QuadPoints to an empty array and leaves /Rect as it was.
Status AnnotPage::set_quads(AnnotId id, std::span<const Quad> quads) {
  const Matrix to_pdf = from_display();
  std::vector<float> numbers;
  numbers.reserve(quads.size() * 8);
  Rect running = Rect::zero();
  for (const Quad& q : quads) {
    Point p[] = {to_pdf.transform_point(q.p1), to_pdf.transform_point(q.p2), to_pdf.transform_point(q.p3),
                 to_pdf.transform_point(q.p4)};
    // The pair that lies higher in PDF space comes first.
    if (!(p[0].y >= p[2].y)) {
      // Both corners of a pair move together, which keeps left and right as they were. With p1 at
      // y 700 and p3 at y 712, p3 and p4 become the first two points.
      std::swap(p[0], p[2]);
      std::swap(p[1], p[3]);
    }
    for (const Point& c : p) {
      numbers.push_back(c.x);
      numbers.push_back(c.y);
    }
    take_in(running, points_box(p));
  }
  return redraw_edit(id, [&](Dict& d) {
    d.set("QuadPoints", floats_to_array(numbers));
    if (!running.is_empty()) d.set("Rect", rect_to_array(running));
  });
}

Result<std::vector<Quad>> AnnotPage::quads(AnnotId id) const {
  KX_TRY_ASSIGN(const Dict dict, annot_dict(id));
  const Matrix m = display_matrix();
  std::vector<Quad> out = quad_points(*provider_, dict);
  for (Quad& q : out) {
    q = Quad{m.transform_point(q.p1), m.transform_point(q.p2), m.transform_point(q.p3), m.transform_point(q.p4)};
  }
  return out;
}

Status AnnotPage::set_vertices(AnnotId id, std::span<const Point> points) {
  const Matrix to_pdf = from_display();
  // This local vector hides the mapped() helper within the method.
  std::vector<Point> mapped;
  std::vector<float> coords;
  mapped.reserve(points.size());
  coords.reserve(points.size() * 2);
  for (const Point& p : points) {
    mapped.push_back(to_pdf.transform_point(p));
    coords.push_back(mapped.back().x);
    coords.push_back(mapped.back().y);
  }
  const Rect box = points_box(mapped);
  return redraw_edit(id, [&](Dict& d) {
    // Room for the border and for line endings drawn at the vertices.
    const float m = 3 * padding_width(d) + 3;
    d.set("Vertices", floats_to_array(coords));
    // With a padding of 1 the margin is 6, so a box from 0 to 100 becomes -6 to 106. An empty list
    // has an infinite inverted box, hence the test.
    if (!points.empty()) d.set("Rect", rect_to_array(widened(box, m)));
  });
}

Result<std::vector<Point>> AnnotPage::vertices(AnnotId id) const {
  KX_TRY_ASSIGN(const Dict dict, annot_dict(id));
  // The qualification is needed because the member of the same name hides the free function that
  // reads /Vertices.
  return mapped(kx::vertices(*provider_, dict), display_matrix());
}

Status AnnotPage::set_line(AnnotId id, Point a, Point b) {
  const Matrix to_pdf = from_display();
  const Point pa = to_pdf.transform_point(a);
  const Point pb = to_pdf.transform_point(b);
  const Point ends[] = {pa, pb};
  const Rect box = points_box(ends);
  return redraw_edit(id, [&](Dict& d) {
    // Room for the border, line endings and the caption's default offset.
    const float m = 3 * padding_width(d) + 4 + 10;
    const float l[] = {pa.x, pa.y, pb.x, pb.y};
    d.set("L", floats_to_array(l));
    // The margin also gives a level line some height: with a padding of 1 it is 17, so (10,20) to
    // (110,20) gets the rectangle -7, 3, 127, 37.
    d.set("Rect", rect_to_array(widened(box, m)));
  });
}

Result<std::pair<Point, Point>> AnnotPage::line(AnnotId id) const {
  KX_TRY_ASSIGN(const Dict dict, annot_dict(id));
  const std::vector<float> l = number_array(*provider_, dict, "L");
  // Numbers past the fourth are ignored.
  if (l.size() < 4) return Error::not_found("annotation has no /L");
  const Matrix m = display_matrix();
  return std::pair{m.transform_point({l[0], l[1]}), m.transform_point({l[2], l[3]})};
}

// A negative length is kept, as its sign picks the side of the line the leaders are on; the other
// two have no meaning below zero and are raised to it.
Status AnnotPage::set_line_leader(AnnotId id, float length, float extension, float offset) {
  return redraw_edit(id, [&](Dict& d) {
    d.set("LL", number_object(length));
    d.set("LLE", number_object(std::max(extension, 0.0f)));
    d.set("LLO", number_object(std::max(offset, 0.0f)));
  });
}

Status AnnotPage::set_line_caption(AnnotId id, bool show, float dx, float dy) {
  return redraw_edit(id, [&](Dict& d) {
    d.set("Cap", Object::from_bool(show));
    const float offset[] = {dx, dy};
    // A null entry counts as absent in PDF, so hiding the caption also drops its offset.
    d.set("CO", show ? floats_to_array(offset) : Object::null());
  });
}

Status AnnotPage::set_line_endings(AnnotId id, LineEnding start, LineEnding end) {
  return redraw_edit(id, [&](Dict& d) {
    d.set("LE", Object::from_array({Object::new_name(start.name()), Object::new_name(end.name())}));
  });
}

Result<std::pair<LineEnding, LineEnding>> AnnotPage::line_endings(AnnotId id) const {
  KX_TRY_ASSIGN(const Dict dict, annot_dict(id));
  const Array items = dict_array(*provider_, dict, "LE");
  return std::pair{line_ending_at(*provider_, items, 0), line_ending_at(*provider_, items, 1)};
}

}  // namespace kx
