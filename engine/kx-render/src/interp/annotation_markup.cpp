// Synthesised appearances of the text markup annotations: Highlight fills
// each quad, Underline and StrikeOut draw a line across it, Squiggly a
// zigzag along its foot.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "annotation_writers.h"
#include "kx/core/document.h"

namespace kx::annotation {

namespace {

// Quads past this count are dropped without failing the annotation.
constexpr size_t kMaxQuads = 4096;
constexpr double kMaxSquiggleSteps = 4096;

struct Quad {
  Point p1, p2, p3, p4;  // upper left, upper right, lower left, lower right
};

Point mix(Point from, Point to, float t) { return {from.x + t * (to.x - from.x), from.y + t * (to.y - from.y)}; }

std::vector<Quad> markup_quads(const Document& doc, const Dict& dict, const Rect& rect) {
  std::vector<float> numbers;
  if (Result<Object> value = doc.get_resolved(dict, "QuadPoints")) numbers = finite_numbers(doc, *value);
  std::vector<Quad> quads;
  const size_t count = std::min(numbers.size() / 8, kMaxQuads);
  quads.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const float* q = &numbers[8 * i];
    quads.push_back({{q[0], q[1]}, {q[2], q[3]}, {q[4], q[5]}, {q[6], q[7]}});
  }
  // Without a single whole quad, /Rect itself is the quad, its corners given in the order Quad
  // expects: the y1 side is the top and the y0 side the foot.
  if (quads.empty()) quads.push_back({{rect.x0, rect.y1}, {rect.x1, rect.y1}, {rect.x0, rect.y0}, {rect.x1, rect.y0}});
  return quads;
}

// Here t runs from the foot of the quad (0) to its top (1). For a quad 14 high the line is 1 wide,
// and Underline's t of 1/7 puts it 2 above the foot.
void put_line_across(const Quad& q, float height, float t, std::string& out) {
  const Point a = mix(q.p3, q.p1, t);
  const Point b = mix(q.p4, q.p2, t);
  put_numbers(out, {height / 14});
  out += "w 0 J ";
  put_numbers(out, {a.x, a.y});
  out += "m ";
  put_numbers(out, {b.x, b.y});
  out += "l S\n";
}

// The zigzag runs along a line an eighth of the way up the quad. Odd steps are lifted by the
// amplitude and even ones lie on the line. At height 12 the amplitude is 1 and a step covers at
// most 2 units, so a foot 100 long takes 50 steps.
void put_squiggle(const Quad& q, float height, std::string& out) {
  const Point k = mix(q.p3, q.p1, 0.125f);
  const Point e = mix(q.p4, q.p2, 0.125f);
  const Point v{e.x - k.x, e.y - k.y};
  const float amplitude = height / 12;
  const double steps = std::ceil(std::hypot(v.x, v.y) / (std::max(amplitude, 0.5f) * 2.0f));
  // Finite corners can still be so far apart that their difference overflows. An infinite count
  // clamps to the maximum, but NaN would pass through the clamp and make the cast undefined, so it
  // becomes 1.
  const auto n = static_cast<uint32_t>(std::isnan(steps) ? 1.0 : std::clamp(steps, 1.0, kMaxSquiggleSteps));
  put_numbers(out, {height / 20});
  out += "w 1 j ";
  put_numbers(out, {k.x, k.y});
  out += "m ";
  for (uint32_t s = 1; s <= n; ++s) {
    const auto step = static_cast<float>(s);
    const auto total = static_cast<float>(n);
    const float lift = s % 2 == 1 ? amplitude : 0.0f;
    put_numbers(out, {k.x + v.x * step / total, k.y + v.y * step / total + lift});
    out += "l ";
  }
  out += "S\n";
}

// The fill colour operator written first becomes a stroke one.
void fill_colour_to_stroke(std::string& out) {
  // The spaces are part of the match: write_text_markup puts one after the colour, and the numbers
  // before it end in one. Only the first hit is replaced, which is the colour at the start of
  // `out`.
  for (const auto& [from, to] : {std::pair{" rg ", " RG "}, std::pair{" g ", " G "}, std::pair{" k ", " K "}}) {
    const size_t at = out.find(from);
    if (at != std::string::npos) out.replace(at, std::string_view(from).size(), to);
  }
}

}  // namespace

bool write_text_markup(const Document& doc, const Dict& dict, const Rect& rect, std::string_view subtype,
                       std::string& out) {
  // Only Highlight has a colour to fall back on; the other three draw nothing without a usable /C,
  // and `out` is then left untouched.
  const std::optional<std::string> colour = highlight_default_colour(colour_operator(doc, dict, "C", false), subtype);
  if (!colour) return false;
  out += *colour;
  out += ' ';
  const bool highlight = subtype == "Highlight";
  for (const Quad& q : markup_quads(doc, dict, rect)) {
    // The floor keeps a collapsed quad from giving a line width of 0, which content streams take
    // as the thinnest line the device can draw.
    const float height = std::max(std::hypot(q.p1.x - q.p3.x, q.p1.y - q.p3.y), 0.01f);
    if (highlight) {
      put_numbers(out, {q.p1.x, q.p1.y});
      out += "m ";
      put_numbers(out, {q.p2.x, q.p2.y});
      out += "l ";
      // The lower right corner comes before the lower left: following the stored order p3, p4
      // would cross the outline over itself.
      put_numbers(out, {q.p4.x, q.p4.y});
      out += "l ";
      put_numbers(out, {q.p3.x, q.p3.y});
      out += "l h f\n";
    } else if (subtype == "Underline") {
      put_line_across(q, height, 1.0f / 7.0f, out);
    } else if (subtype == "StrikeOut") {
      put_line_across(q, height, 0.5f, out);
    } else {
      put_squiggle(q, height, out);
    }
  }
  if (!highlight) fill_colour_to_stroke(out);
  return true;
}

}  // namespace kx::annotation
