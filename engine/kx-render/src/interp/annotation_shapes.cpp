// Synthesised appearances of the shape annotations: Square, Circle,
// Polygon, PolyLine, Line and Ink.
#include <algorithm>
#include <cstddef>

#include "annotation_writers.h"
#include "kx/core/document.h"

namespace kx::annotation {

namespace {

constexpr size_t kMaxPoints = 65536;
constexpr size_t kMaxInkStrokes = 4096;
// The control-point distance of a quarter circle drawn as one cubic.
constexpr float kCircleKappa = 0.5522848f;

struct Box {
  float x, y, width, height;
};

// The rectangle inset by half the border width, so that the border lies
// inside /Rect; none when nothing is left of it.
std::optional<Box> inset_box(const ShapeInputs& in) {
  const float h = in.border_width / 2;
  const float x = in.rect.x0 + h;
  const float y = in.rect.y0 + h;
  const float width = std::max(in.rect.x1 - h - x, 0.0f);
  const float height = std::max(in.rect.y1 - h - y, 0.0f);
  if (!(width > 0 && height > 0)) return std::nullopt;
  return Box{x, y, width, height};
}

std::vector<float> resolved_numbers(const ShapeInputs& in, std::string_view key) {
  Result<Object> value = in.doc.get_resolved(in.dict, key);
  return value ? finite_numbers(in.doc, *value) : std::vector<float>{};
}

// Points of `numbers` taken in pairs, at most kMaxPoints: m for the first, l after.
void put_polyline(const std::vector<float>& numbers, std::string& out) {
  const size_t points = std::min(numbers.size() / 2, kMaxPoints);
  for (size_t i = 0; i < points; ++i) {
    put_numbers(out, {numbers[2 * i], numbers[2 * i + 1]});
    out += i == 0 ? "m " : "l ";
  }
}

}  // namespace

bool write_square(const ShapeInputs& in, std::string& out) {
  const std::optional<Box> b = inset_box(in);
  if (!b) return false;
  put_numbers(out, {b->x, b->y, b->width, b->height});
  out += "re ";
  paint_operator(true, in.fill, in.stroke, in.border_width, out);
  return true;
}

bool write_circle(const ShapeInputs& in, std::string& out) {
  const std::optional<Box> b = inset_box(in);
  if (!b) return false;
  const float rx = b->width / 2;
  const float ry = b->height / 2;
  const float cx = b->x + rx;
  const float cy = b->y + ry;
  const float kx = kCircleKappa * rx;
  const float ky = kCircleKappa * ry;
  put_numbers(out, {cx + rx, cy});
  out += "m ";
  put_numbers(out, {cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry});
  out += "c ";
  put_numbers(out, {cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy});
  out += "c ";
  put_numbers(out, {cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry});
  out += "c ";
  put_numbers(out, {cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy});
  out += "c h ";
  paint_operator(true, in.fill, in.stroke, in.border_width, out);
  return true;
}

bool write_polygon(const ShapeInputs& in, bool closed, std::string& out) {
  const std::vector<float> numbers = resolved_numbers(in, "Vertices");
  if (numbers.size() / 2 < 2) return false;
  put_polyline(numbers, out);
  if (closed) out += "h ";
  paint_operator(closed, in.fill, in.stroke, in.border_width, out);
  return true;
}

bool write_line(const ShapeInputs& in, std::string& out) {
  if (!in.stroke) return false;
  const std::vector<float> numbers = resolved_numbers(in, "L");
  if (numbers.size() < 4) return false;
  put_numbers(out, {numbers[0], numbers[1]});
  out += "m ";
  put_numbers(out, {numbers[2], numbers[3]});
  out += "l ";
  paint_operator(false, in.fill, in.stroke, in.border_width, out);
  return true;
}

bool write_ink(const ShapeInputs& in, std::string& out) {
  if (!in.stroke) return false;
  Result<Object> list = in.doc.get_resolved(in.dict, "InkList");
  if (!list || !list->is_array()) return false;
  // Round caps and joins: a stroke of one point shows as a dot.
  out += "1 J 1 j ";
  const Array& strokes = *list->as_array();
  const size_t count = std::min(strokes.size(), kMaxInkStrokes);
  for (size_t i = 0; i < count; ++i) {
    Result<Object> stroke = in.doc.resolve(strokes[i]);
    if (!stroke) return false;
    const std::vector<float> numbers = finite_numbers(in.doc, *stroke);
    put_polyline(numbers, out);
    if (numbers.size() / 2 == 1) {
      put_numbers(out, {numbers[0], numbers[1]});
      out += "l ";
    }
  }
  out += "S\n";
  return true;
}

}  // namespace kx::annotation
