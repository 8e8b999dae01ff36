/*
 * Builds the appearances of shapes, lines, polygons, ink, text markups and redaction marks from
 * the annotation's dictionary. A generator reads geometry, colours and border, writes graphics
 * state, then paths and paint operators, and returns the bytes with resources and a bounding box.
 * The path helpers write no paint operator, so their callers must. Captions are read first, then
 * begun, positioned by the caller and ended. A nullopt result means that the geometry needed, or
 * the rectangle standing in for it, is absent.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "default_colours.h"
#include "kx/annot/annot_readers.h"
#include "kx/annot/annot_type.h"
#include "kx/annot/appearance_font.h"
#include "kx/annot/appearance_generators.h"
#include "kx/annot/default_appearance.h"
#include "kx/annot/form_support.h"
#include "kx/annot/pdf_values.h"
#include "generator_frame.h"

namespace kx {
namespace {

// Distance of a control point from its end of a quarter circle drawn as one cubic, as a share of
// the radius.
constexpr float kBezierCircle = 0.5523f;
// Lower bound for lengths used as divisors, so that coinciding points do not divide by zero.
constexpr float kMinSegment = 0.001f;
constexpr size_t kMaxBumpsPerEdge = 400;
constexpr int kCloudyEllipseVertices = 24;

Point plus(Point a, Point d, float k) { return {a.x + k * d.x, a.y + k * d.y}; }
Point minus(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
float length(Point d) { return std::hypot(d.x, d.y); }

// A bounding box that grows point by point; points that are not numbers are
// passed over.
struct Box {
  // Until this is set, `r` is not a real box.
  bool any = false;
  Rect r;

  void add(Point p) {
    // Comparisons with NaN are false, so a NaN taken as the first point would stay in the box for
    // good.
    if (std::isnan(p.x) || std::isnan(p.y)) return;
    if (!any) {
      r = {p.x, p.y, p.x, p.y};
      any = true;
      return;
    }
    r = {std::min(r.x0, p.x), std::min(r.y0, p.y), std::max(r.x1, p.x), std::max(r.y1, p.y)};
  }
  // The first point makes a box `pad` about it, so that a single point
  // still has an area; later points widen it as they are.
  void add_padding_first(Point p, float pad) {
    if (!any && !std::isnan(p.x) && !std::isnan(p.y)) {
      r = {p.x - pad, p.y - pad, p.x + pad, p.y + pad};
      any = true;
      return;
    }
    add(p);
  }
  void add(const Rect& o) {
    // Two opposite corners are enough, in either order, since min and max sort them.
    add(Point{o.x0, o.y0});
    add(Point{o.x1, o.y1});
  }
};

// A negative `m` shrinks the rectangle.
Rect grown(const Rect& r, float m) { return {r.x0 - m, r.y0 - m, r.x1 + m, r.y1 + m}; }

// An integer or a real finite as a 32-bit float.
std::optional<float> number_entry(const DocProvider& provider, const Dict& dict, std::string_view key) {
  const std::optional<double> n = provider.get_resolved(dict, key).as_number();
  // The range is checked before the cast, which would be undefined for a value float cannot hold.
  if (!n || !std::isfinite(*n) || std::fabs(*n) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(*n);
}

const char* paint_operator(bool stroked, bool filled) {
  if (stroked) return filled ? "B" : "S";
  // "n" ends the path without painting; a path has to be ended by some painting operator even when
  // nothing shows.
  return filled ? "f" : "n";
}

Rect quad_box(const Quad& q) {
  Box b;
  for (const Point& p : {q.p1, q.p2, q.p3, q.p4}) b.add(p);
  return b.r;
}

bool is_unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Empty text counts as blank too.
bool blank(std::string_view utf8) {
  for (size_t i = 0; i < utf8.size();) {
    if (!is_unicode_space(next_utf8_scalar(utf8, i))) return false;
  }
  return true;
}

// The text, font and size of a caption, with the font added to the resources.
struct Caption {
  std::string text;
  DefaultAppearance da;
  AppearanceFont font;
  float size;
  float width;
};

// Gives none for blank text or when the font cannot be embedded, and leaves `resources` alone in
// both cases. The font is stored under the name from /DA, the same one begin_caption_text selects.
std::optional<Caption> read_caption(const DocProvider& provider, const Dict& annot, float default_size,
                                    Dict& resources) {
  std::string text = text_entry(provider, annot, "Contents");
  if (blank(text)) return std::nullopt;
  DefaultAppearance da = parse_default_appearance(text_entry(provider, annot, "DA"));
  if (da.font.empty()) da.font = "Helv";
  const float size = da.size > 0 ? da.size : default_size;
  AppearanceFont font = select_appearance_font(da.font, text);
  Result<Object> resource = embed_appearance_font(font, text);
  if (!resource.ok()) return std::nullopt;
  resources.set("Font", dict_object_from_entries({{da.font, std::move(resource).value()}}));
  // Measured before the next line moves the text and the font away.
  const float width = font.text_width(text, size);
  return Caption{std::move(text), std::move(da), std::move(font), size, width};
}

// Opens a text object and leaves it open. The caller writes "q" before this call and the text
// position after it, then calls end_caption_text.
void begin_caption_text(ContentWriter& w, const Caption& c, std::span<const float> color) {
  w.raw_line("BT");
  w.fill_color(color);
  w.name(c.da.font);
  w.operand(c.size);
  w.raw_line("Tf");
}

void end_caption_text(ContentWriter& w, const Caption& c) {
  c.font.write_text(w, c.text);
  w.raw_line("Tj");
  w.raw_line("ET");
  // Closes the "q" written by the caller.
  w.raw_line("Q");
}

}  // namespace

// Writes a closed outline whose edges are rows of half circles bulging outwards, each about `r` in
// radius. The first pass settles the bumps of each edge, the second draws them. Fewer than three
// vertices write nothing.
void cloudy_path(ContentWriter& w, std::span<const Point> v, float r) {
  const size_t count = v.size();
  if (count < 3) return;
  // Twice the signed area by the shoelace sum, positive for counter-clockwise vertices with y
  // upwards. It tells which side of an edge is outside.
  double area = 0;
  for (size_t j = 0; j < count; ++j) {
    const Point& a = v[j];
    const Point& b = v[(j + 1) % count];
    area += static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x;
  }
  const bool clockwise = !(area >= 0);

  // Bumps per edge first, so that a path of many edges can share the budget
  // evenly instead of running out partway round.
  std::vector<size_t> bumps(count, 0);
  double total = 0;
  for (size_t j = 0; j < count; ++j) {
    const float len = length(minus(v[(j + 1) % count], v[j]));
    // Written so that NaN is skipped as well. The drawing pass repeats the same test, so both
    // passes agree on which edges have bumps.
    if (!(len >= 0.01f)) continue;
    // An edge of 100 with r = 7 gives round(100 / 14) = 7 bumps, each with a chord of about 14.3.
    const double n = std::round(static_cast<double>(len) / (2.0 * r));
    // Short edges get one bump, and the cap is applied before the cast to an integer.
    bumps[j] = !(n >= 1) ? 1 : static_cast<size_t>(std::min(n, static_cast<double>(kMaxBumpsPerEdge)));
    total += static_cast<double>(bumps[j]);
  }
  if (total > static_cast<double>(kMaxCloudBumps)) {
    const double share = static_cast<double>(kMaxCloudBumps) / total;
    // The fraction lost in rounding down is carried to the next edge. With a share of 0.5 and one
    // bump per edge, the edges get 0, 1, 0, 1 and so on, which keeps the total within the budget.
    double carry = 0;
    for (size_t& n : bumps) {
      carry += static_cast<double>(n) * share;
      n = static_cast<size_t>(carry);
      carry -= static_cast<double>(n);
    }
  }

  w.move_to(v[0].x, v[0].y);
  for (size_t j = 0; j < count; ++j) {
    const Point a0 = v[j];
    const Point end = v[(j + 1) % count];
    const Point d = minus(end, a0);
    const float len = length(d);
    if (!(len >= 0.01f)) continue;
    // An edge left without bumps by the sharing is drawn straight, so the outline stays connected.
    if (bumps[j] == 0) {
      w.line_to(end.x, end.y);
      continue;
    }
    const float chord = len / static_cast<float>(bumps[j]);
    const float hc = chord / 2;
    const Point u{d.x / len, d.y / len};
    // The normal pointing out of the polygon. In a counter-clockwise square the bottom edge runs
    // along (1, 0), which gives (0, -1), downwards.
    const Point o = clockwise ? Point{-u.y, u.x} : Point{u.y, -u.x};
    const float k = kBezierCircle * hc;
    for (size_t b = 0; b < bumps[j]; ++b) {
      // Taken from the edge's start each time, so rounding errors do not add up along the edge.
      const Point a = plus(a0, u, static_cast<float>(b) * chord);
      const Point t = plus(plus(a, u, hc), o, hc);
      const Point e = plus(a, u, chord);
      const Point c1 = plus(a, o, k);
      const Point c2 = plus(t, u, -k);
      const Point c3 = plus(t, u, k);
      const Point c4 = plus(e, o, k);
      // Two quarter arcs make the bump: from `a` up to its top `t`, half a chord out, then down to
      // `e`.
      w.curve_to(c1.x, c1.y, c2.x, c2.y, t.x, t.y);
      w.curve_to(c3.x, c3.y, c4.x, c4.y, e.x, e.y);
    }
  }
  w.raw_line("h");
}

// Draws a curve through all the points, one cubic per segment. The tangent at a point is parallel
// to the line between its neighbours; the first and last points stand in for the neighbours they
// lack.
void smooth_path(ContentWriter& w, std::span<const Point> p) {
  const size_t n = p.size();
  if (n == 0) return;
  w.move_to(p[0].x, p[0].y);
  if (n <= 2) {
    // A single point becomes a line of no length, which the round caps set by ink_appearance turn
    // into a dot.
    const Point& last = p[n - 1];
    w.line_to(last.x, last.y);
    return;
  }
  for (size_t i = 0; i + 1 < n; ++i) {
    const Point& before = p[i == 0 ? 0 : i - 1];
    const Point& after = p[std::min(i + 2, n - 1)];
    // The control points lie a sixth of the neighbours' distance away. For x = 0, 6, 12 the first
    // segment gets 0 + 6 / 6 = 1 and 6 - 12 / 6 = 4.
    const Point c = plus(p[i], minus(p[i + 1], before), 1.0f / 6);
    const Point d = plus(p[i + 1], minus(after, p[i]), -1.0f / 6);
    w.curve_to(c.x, c.y, d.x, d.y, p[i + 1].x, p[i + 1].y);
  }
}

std::optional<GeneratedAppearance> shape_appearance(const DocProvider& provider, const Dict& annot, bool circle) {
  const std::optional<Rect> rect = read_rect(provider, annot);
  if (!rect) return std::nullopt;
  const std::vector<float> stroke = color_entry(provider, annot, "C");
  const std::vector<float> fill = color_entry(provider, annot, "IC");
  const BorderStyle border = border_style(provider, annot);
  // Without a stroke colour the border takes no room, and the fill reaches the edge of the
  // rectangle.
  const float m = stroke.empty() ? 0 : border.width;
  const float e = m / 2;
  // Half of a stroke falls outside its path. With a width of 4, a rectangle from 0 to 100 gets a
  // path from 2 to 98, and the stroke ends at 0 and 100.
  const Rect inner{rect->x0 + e, rect->y0 + e, rect->x1 - e, rect->y1 - e};
  GeneratorFrame f(provider, annot, false);
  // A border that leaves no room inside gives an appearance with nothing painted, not a failure.
  if (inner.is_empty()) return f.finish(*rect);

  f.w.stroke_color(stroke);
  f.w.fill_color(fill);
  f.op(m, "w");
  f.w.dash(border.dash);
  const char* paint = paint_operator(m > 0, !fill.empty());

  if (const float i = cloud_intensity(provider, annot); i > 0) {
    // Width 2 and intensity 1 give 1 + 3.5 + 3 = 7.5. The path moves in by this much to make room
    // for the bumps.
    const float r = e + std::max(i, 0.5f) * 3.5f + 3;
    const Rect cloud{inner.x0 + r, inner.y0 + r, inner.x1 - r, inner.y1 - r};
    const float cw = std::max(cloud.x1 - cloud.x0, 0.0f);
    const float ch = std::max(cloud.y1 - cloud.y0, 0.0f);
    // A shape too small for a cloud falls through to the plain outline below.
    if (cw > 1 && ch > 1) {
      std::vector<Point> v;
      if (circle) {
        const Point centre{(cloud.x0 + cloud.x1) / 2, (cloud.y0 + cloud.y1) / 2};
        v = ellipse_vertices(centre, cw / 2, ch / 2, 0, kCloudyEllipseVertices);
      } else {
        v = {{cloud.x0, cloud.y0}, {cloud.x1, cloud.y0}, {cloud.x1, cloud.y1}, {cloud.x0, cloud.y1}};
      }
      cloudy_path(f.w, v, r);
      f.w.raw_line(paint);
      return f.finish(*rect);
    }
  }
  if (circle) {
    f.w.ellipse(inner);
  } else {
    f.w.rect(inner);
  }
  f.w.raw_line(paint);
  return f.finish(*rect);
}

std::optional<GeneratedAppearance> line_appearance(const DocProvider& provider, const Dict& annot) {
  const std::vector<float> l = number_array(provider, annot, "L");
  if (l.size() < 4) return std::nullopt;
  Point p1{l[0], l[1]};
  Point p2{l[2], l[3]};
  const std::vector<float> stroke = color_or(provider, annot, {0});
  const std::vector<float> fill = color_entry(provider, annot, "IC");
  const BorderStyle border = border_style(provider, annot);
  const float w = border.width;
  const auto [start_name, end_name] = line_endings(provider, annot);
  // The sign of /LL picks the side of the line and is kept, whereas negative values of the next
  // two count as 0.
  const float ll = number_entry(provider, annot, "LL").value_or(0);
  const float lle = std::max(number_entry(provider, annot, "LLE").value_or(0), 0.0f);
  const float llo = std::max(number_entry(provider, annot, "LLO").value_or(0), 0.0f);

  GeneratorFrame f(provider, annot, false);
  f.w.stroke_color(stroke);
  f.w.fill_color(fill.empty() ? stroke : fill);
  // In PDF a width of 0 means the thinnest line the device can draw, so 1 is written instead.
  f.op(w > 0 ? w : 1, "w");
  f.op(1, "J");
  f.op(1, "j");
  f.w.dash(border.dash);

  const Point d = minus(p2, p1);
  const float len = std::max(length(d), kMinSegment);
  const Point u{d.x / len, d.y / len};
  Box box;
  box.add(p1);
  box.add(p2);
  if (ll != 0) {
    const float sign = ll > 0 ? 1.0f : -1.0f;
    // For a line running right, a positive /LL points up and a negative one down.
    const Point n{-u.y * sign, u.x * sign};
    // Moves both ends of the line itself, so endings, caption and line below use the shifted
    // points. Direction and length stay valid because both ends move alike.
    for (Point* p : {&p1, &p2}) {
      const Point from = plus(*p, n, llo);
      // With /LL 10, /LLE 3 and /LLO 2 the leader runs from 2 to 13 off the given point, and the
      // line lies at 10.
      const Point to = plus(*p, n, std::fabs(ll) + lle);
      f.move(from);
      f.line(to);
      f.w.raw_line("S");
      box.add(from);
      box.add(to);
      *p = plus(*p, n, std::fabs(ll));
    }
  }
  const bool interior = !fill.empty();
  // The direction passed points away from the line at each end. The result is how far the line is
  // cut back there.
  const float s1 = draw_line_ending(f.w, start_name, p1, {-u.x, -u.y}, w, interior);
  const float s2 = draw_line_ending(f.w, end_name, p2, u, w, interior);

  // Distances along the line from `p1` between which it is interrupted; set only for a caption
  // within the line.
  std::optional<float> gap0, gap1;
  float caption_growth = 0;
  if (provider.get_resolved(annot, "Cap").as_bool() == std::optional<bool>(true)) {
    if (const std::optional<Caption> c = read_caption(provider, annot, 9, f.resources)) {
      const std::vector<float> offset = number_array(provider, annot, "CO");
      const float c0 = offset.size() > 0 ? offset[0] : 0;
      const float c1 = offset.size() > 1 ? offset[1] : 0;
      const Object place = provider.get_resolved(annot, "CP");
      // A missing /CP counts as inline.
      const bool inline_text = !place.is_name() || place.is_name("Inline");
      // An inline baseline is lowered to centre the letters on the line, by 3.5 for size 10;
      // otherwise the text stands just above the stroke.
      const float v = inline_text ? -0.35f * c->size : w * 0.5f + 2;
      // Never upside down.
      const float a = std::fabs(u.x);
      // A line running left has its direction reversed for the text: u = (-1, 0) gives a = 1 and b
      // = 0, so the words still read from left to right.
      const float b = u.x >= 0 ? u.y : -u.y;
      const Point origin = plus({(p1.x + p2.x) / 2, (p1.y + p2.y) / 2}, u, c0);
      f.w.raw_line("q");
      begin_caption_text(f.w, *c, c->da.color);
      for (const float m : {a, b, -b, a, origin.x, origin.y}) f.w.operand(m);
      f.w.raw_line("Tm");
      // Td moves within the frame set by Tm, so half the width back centres the text along the
      // line at any angle.
      f.w.operand(-c->width / 2);
      f.w.operand(c1 + v);
      f.w.raw_line("Td");
      end_caption_text(f.w, *c);
      if (inline_text) {
        // The gap leaves 2 units on both sides of the text: a length of 100 and a width of 30 give
        // 33 to 67.
        gap0 = len / 2 + c0 - (c->width / 2 + 2);
        gap1 = len / 2 + c0 + (c->width / 2 + 2);
      }
      // `box` holds only points of the line and its leaders, so the margin has to make room for
      // the caption.
      caption_growth = std::fabs(c->width / 2) + c->size;
    }
  }
  // The line is split only when the gap lies wholly between the cut-back ends; otherwise it is
  // drawn in one piece.
  if (gap0 && s1 < *gap0 && *gap1 < len - s2) {
    f.move(plus(p1, u, s1));
    f.line(plus(p1, u, *gap0));
    f.w.raw_line("S");
    f.move(plus(p1, u, *gap1));
    f.line(plus(p2, u, -s2));
    f.w.raw_line("S");
  } else {
    f.move(plus(p1, u, s1));
    f.line(plus(p2, u, -s2));
    f.w.raw_line("S");
  }

  Rect bbox = grown(box.r, caption_growth + std::max(w, 1.0f) * 3 + 4);
  if (const std::optional<Rect> rect = read_rect(provider, annot); rect && !rect->is_empty()) {
    Box both;
    both.add(*rect);
    // When no point was usable, the annotation's rectangle alone is the box.
    if (box.any) both.add(bbox);
    bbox = both.r;
  }
  return f.finish(bbox);
}

std::optional<GeneratedAppearance> polygon_appearance(const DocProvider& provider, const Dict& annot, bool closed) {
  const std::vector<Point> v = vertices(provider, annot);
  if (v.empty()) return std::nullopt;
  const std::vector<float> stroke = color_or(provider, annot, {0});
  // An open path has no interior, so its /IC is not used as a fill.
  const std::vector<float> fill = closed ? color_entry(provider, annot, "IC") : std::vector<float>();
  const BorderStyle border = border_style(provider, annot);
  const float w = border.width;

  GeneratorFrame f(provider, annot, false);
  f.w.stroke_color(stroke);
  f.w.fill_color(fill);
  f.op(w > 0 ? w : 1, "w");
  f.op(1, "j");
  f.w.dash(border.dash);
  Box box;
  for (const Point& p : v) box.add(p);
  const char* paint = paint_operator(w > 0, !fill.empty());

  // Matches the three vertices cloudy_path needs; with fewer it would write no path to paint.
  const float intensity = closed && v.size() > 2 ? cloud_intensity(provider, annot) : 0;
  if (intensity > 0) {
    const float r = w / 2 + std::max(intensity, 0.5f) * 3.5f + 3;
    cloudy_path(f.w, v, r);
    f.w.raw_line(paint);
    // The bumps reach beyond the vertices, which are all that `box` has seen.
    box.r = grown(box.r, 1.2f * r);
  } else {
    f.move(v[0]);
    for (size_t i = 1; i < v.size(); ++i) f.line(v[i]);
    if (closed) {
      f.w.raw_line("h");
      f.w.raw_line(paint);
    } else {
      f.w.raw_line("S");
      if (v.size() >= 2) {
        const auto [start_name, end_name] = line_endings(provider, annot);
        // Unit vector from the neighbouring vertex to the end vertex, the direction in which a
        // line ending points.
        const auto outward = [](Point from, Point to) {
          const Point d = minus(from, to);
          const float len = std::max(length(d), kMinSegment);
          return Point{d.x / len, d.y / len};
        };
        const size_t n = v.size();
        draw_line_ending(f.w, start_name, v[0], outward(v[0], v[1]), w, false);
        draw_line_ending(f.w, end_name, v[n - 1], outward(v[n - 1], v[n - 2]), w, false);
      }
    }
  }
  const Object dimension = provider.get_resolved(annot, "IT");
  if (v.size() >= 2 && (dimension.is_name("PolygonDimension") || dimension.is_name("PolyLineDimension"))) {
    if (const std::optional<Caption> c = read_caption(provider, annot, 10, f.resources)) {
      Point anchor{0, 0};
      if (closed) {
        double sx = 0, sy = 0;
        for (const Point& p : v) {
          sx += p.x;
          sy += p.y;
        }
        // The mean of the vertices, summed in double, with the baseline lowered to centre the text
        // vertically.
        anchor = {static_cast<float>(sx / v.size()), static_cast<float>(sy / v.size()) - 0.35f * c->size};
      } else {
        size_t longest = 0;
        // Finds the longest segment; of equal ones the first is kept.
        for (size_t k = 1; k + 1 < v.size(); ++k) {
          if (length(minus(v[k + 1], v[k])) > length(minus(v[longest + 1], v[longest]))) longest = k;
        }
        anchor = {(v[longest].x + v[longest + 1].x) / 2, (v[longest].y + v[longest + 1].y) / 2 + w * 0.5f + 3};
      }
      const Rect label{anchor.x - c->width / 2 - 2, anchor.y - 0.3f * c->size - 2, anchor.x + c->width / 2 + 2,
                       anchor.y + 0.9f * c->size + 2};
      f.w.raw_line("q");
      // A white patch goes under the text and hides what was drawn there, so it must follow the
      // outline and precede the caption. The "q" before it keeps the white from outliving the
      // label.
      f.w.fill_color(std::vector<float>{1});
      f.w.rect(label);
      f.w.raw_line("f");
      begin_caption_text(f.w, *c, c->da.color.empty() ? std::vector<float>{0} : c->da.color);
      f.w.operand(anchor.x - c->width / 2);
      f.w.operand(anchor.y);
      f.w.raw_line("Td");
      end_caption_text(f.w, *c);
      if (box.r.is_empty()) box.r = label;
      else box.add(label);
    }
  }
  return f.finish(grown(box.r, std::max(w, 1.0f) * 3 + 3));
}

std::optional<GeneratedAppearance> ink_appearance(const DocProvider& provider, const Dict& annot) {
  const std::vector<std::vector<Point>> strokes = ink_list(provider, annot);
  const std::vector<float> stroke = color_or(provider, annot, {0});
  const BorderStyle border = border_style(provider, annot);
  const float w = border.width > 0 ? border.width : 1;

  GeneratorFrame f(provider, annot, false);
  f.w.stroke_color(stroke);
  f.op(w, "w");
  f.op(1, "J");
  f.op(1, "j");
  f.w.dash(border.dash);
  Box box;
  for (const std::vector<Point>& points : strokes) {
    // Every non-empty stroke is painted on its own, so separate strokes are not joined.
    smooth_path(f.w, points);
    if (!points.empty()) f.w.raw_line("S");
    for (const Point& p : points) box.add_padding_first(p, kMinSegment);
  }
  Rect bbox;
  if (box.any) {
    bbox = box.r;
  } else {
    const std::optional<Rect> rect = read_rect(provider, annot);
    // Without any usable point the annotation's rectangle is the box; without that either, there
    // is no appearance.
    if (!rect) return std::nullopt;
    bbox = *rect;
  }
  // Half the line width lies outside the points, plus 1 to spare.
  return f.finish(grown(bbox, w * 0.5f + 1));
}

namespace {

// Whether segments ab and cd cross at a point inside both.
bool segments_cross(Point a, Point b, Point c, Point d) {
  // The sign tells on which side of the line from `p` to `q` the point `r` lies. Only strictly
  // opposite signs count below, so segments that merely touch or lie on one line do not cross.
  const auto side = [](Point p, Point q, Point r) {
    return (static_cast<double>(q.x) - p.x) * (static_cast<double>(r.y) - p.y) -
           (static_cast<double>(q.y) - p.y) * (static_cast<double>(r.x) - p.x);
  };
  const double d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Quads written around their outline (as the PDF standard words it) rather
// than as two edges: the markups draw 1-2 and 3-4 as opposite edges, so the
// second pair is swapped back, or a highlight would come out as a bow tie.
Quad as_two_edges(Quad q) {
  // Corners (0,10), (10,10), (10,0), (0,0) go round the outline: 2-4 and 3-1 are then the
  // diagonals and cross, and the swap makes corner 3 (0,0). For two edges they are the sides and
  // do not meet.
  if (segments_cross(q.p2, q.p4, q.p3, q.p1)) std::swap(q.p3, q.p4);
  return q;
}

}  // namespace

std::optional<GeneratedAppearance> markup_appearance(const DocProvider& provider, const Dict& annot,
                                                     MarkupKind kind) {
  std::vector<Quad> quads = quad_points(provider, annot);
  // Has to come before the box and the drawing, which rely on corners 1 and 3 being on the same
  // side.
  for (Quad& q : quads) q = as_two_edges(q);
  const bool highlight = kind == MarkupKind::Highlight;
  // The dereference relies on both names having a row in the table of default colours.
  const std::vector<float> color =
      color_or(provider, annot, *default_annotation_colour(highlight ? "Highlight" : "Underline"));

  Rect box;
  // Without quads nothing is painted; the rectangle only supplies the box.
  if (quads.empty()) {
    const std::optional<Rect> rect = read_rect(provider, annot);
    if (!rect) return std::nullopt;
    box = *rect;
  } else {
    Box all;
    for (const Quad& q : quads) {
      // Quads without width or height do not count towards the box; if none counts, the last
      // quad's own box is used.
      if (const Rect r = quad_box(q); r.x1 > r.x0 && r.y1 > r.y0) all.add(r);
    }
    box = all.any ? all.r : quad_box(quads.back());
  }
  GeneratorFrame f(provider, annot, highlight);
  // Measured along the side from corner 1 to corner 3, and at least 1 so that what is derived from
  // it never vanishes.
  const auto height = [](const Quad& q) { return std::max(std::fabs(q.p1.y - q.p3.y), 1.0f); };

  if (!quads.empty() && highlight) {
    f.w.fill_color(color);
    for (const Quad& q : quads) {
      // The sides bulge: a height of 12 puts the control points 3 outside, and the curve reaches
      // 2.25.
      const float c = height(q) * 0.25f;
      f.move(q.p3);
      f.w.curve_to(q.p3.x - c, q.p3.y, q.p1.x - c, q.p1.y, q.p1.x, q.p1.y);
      f.line(q.p2);
      f.w.curve_to(q.p2.x + c, q.p2.y, q.p4.x + c, q.p4.y, q.p4.x, q.p4.y);
      f.w.raw_line("h");
    }
    // One fill for all quads, so the multiplied colour is not applied twice where they overlap.
    f.w.raw_line("f");
  } else if (!quads.empty() && kind != MarkupKind::Squiggly) {
    f.w.stroke_color(color);
    // Share of the way from the bottom edge to the top: at a height of 14 an underline lies 1
    // above the bottom and a strike-out at 7.
    const float t = kind == MarkupKind::Underline ? 1.0f / 14 : 0.5f;
    for (const Quad& q : quads) {
      f.op(std::max(height(q) / 14, 0.5f), "w");
      f.move(plus(q.p3, minus(q.p1, q.p3), t));
      f.line(plus(q.p4, minus(q.p2, q.p4), t));
      f.w.raw_line("S");
    }
  } else if (!quads.empty()) {
    f.w.stroke_color(color);
    f.op(1, "w");
    struct Base {
      Point from, u, n;
      float len, a;
      size_t steps;
    };
    std::vector<Base> bases;
    bases.reserve(quads.size());
    double total = 0;
    for (const Quad& q : quads) {
      // Sets both the height and the step length of the wave: a height of 16 gives 2, so a base of
      // 100 takes 50 steps.
      const float a = std::max(height(q) * 0.125f, 1.0f);
      const Point d = minus(q.p4, q.p3);
      const float len = std::max(length(d), 0.01f);
      const Point u{d.x / len, d.y / len};
      // The steps are counted and spread evenly, so that a very long base
      // stays bounded and every step lands where it should.
      const double exact = std::ceil(static_cast<double>(len) / a);
      const size_t steps = !(exact >= 1) ? 1 : static_cast<size_t>(std::min(exact, double(kMaxSquiggleSteps)));
      bases.push_back({q.p3, u, {-u.y, u.x}, len, a, steps});
      total += static_cast<double>(steps);
    }
    // Many quads share one budget; each keeps at least one step.
    if (total > static_cast<double>(kMaxSquiggleStepsPerAnnot)) {
      const double share = static_cast<double>(kMaxSquiggleStepsPerAnnot) / total;
      // Fewer steps are longer ones, so the wave still spans the whole base.
      for (Base& b : bases) b.steps = std::max<size_t>(1, static_cast<size_t>(static_cast<double>(b.steps) * share));
    }
    for (const Base& b : bases) {
      f.move(plus(b.from, b.n, 0.5f * b.a));
      for (size_t k = 1; k <= b.steps; ++k) {
        const double along = static_cast<double>(k) * b.len / static_cast<double>(b.steps);
        // Odd steps end at 1.5 times `a` above the base and even ones at 0.5, where the line also
        // starts.
        const double lift = (k % 2 == 1 ? 1.5 : 0.5) * b.a;
        f.line({static_cast<float>(b.from.x + along * b.u.x + lift * b.n.x),
                static_cast<float>(b.from.y + along * b.u.y + lift * b.n.y)});
      }
      f.w.raw_line("S");
    }
  }
  // A highlight needs the room for its bulging sides; the other kinds need it for their stroke.
  const float margin = highlight ? std::max(box.y1 - box.y0, 1.0f) * 0.25f : 1.0f;
  return f.finish(grown(box, margin));
}

// Draws only the outline of the marked areas, at full opacity and without resources.
std::optional<GeneratedAppearance> redact_appearance(const DocProvider& provider, const Dict& annot) {
  const std::optional<Rect> rect = read_rect(provider, annot);
  if (!rect) return std::nullopt;
  const std::vector<Quad> quads = quad_points(provider, annot);
  ContentWriter w;
  w.stroke_color(color_or(provider, annot, *default_annotation_colour("Redact")));
  w.operand(1);
  w.raw_line("w");
  if (quads.empty()) {
    // Half a unit inwards puts the outer edge of the stroke on the rectangle.
    w.rect(grown(*rect, -0.5f));
    w.raw_line("S");
  }
  for (const Quad& q : quads) {
    w.move_to(q.p3.x, q.p3.y);
    // The order 3, 4, 2, 1 walks round a quad whose pairs 1-2 and 3-4 are opposite edges.
    for (const Point& p : {q.p4, q.p2, q.p1}) w.line_to(p.x, p.y);
    w.raw_line("h");
    w.raw_line("S");
  }
  return GeneratedAppearance{w.take(), Dict(), *rect, Matrix{}};
}

}  // namespace kx
