/*
 * Turns a path into a fill shape that covers its stroke. A lone undashed axis-aligned line without
 * round caps becomes a plain rectangle; other paths are flattened into user-space polylines near
 * the visible area, cut by the dash pattern if it is usable, and outlined one polyline at a time.
 * Outlines are built in user space and meet the matrix only as they enter the edge builder, so a
 * skewing matrix distorts joins and caps as it does the path. One stop counter runs through
 * flattening, dashing and outlining, and once it says stop the result is an error rather than a
 * partial outline.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "dash.h"
#include "kx/float_to_int.h"
#include "kx/render/abort_error.h"
#include "kx/render/stroke.h"
#include "polyline.h"

namespace kx {

namespace {

using stroke::PolylineSet;

// Outline points per stroke; later polylines are dropped.
constexpr uint64_t kMaxOutlinePoints = 20'000'000;
constexpr uint32_t kMaxArcPieces = 256;
constexpr uint32_t kMinDotPoints = 8;
constexpr uint32_t kMaxDotPoints = 512;
constexpr float kPi = 3.14159265358979323846f;

Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point operator-(Point a) { return {-a.x, -a.y}; }
Point operator*(float k, Point a) { return {k * a.x, k * a.y}; }
Point normal(Point d) { return {-d.y, d.x}; }

// Unit direction from a to b; (1, 0) when the length is zero, subnormal or
// not finite.
Point direction(Point a, Point b) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float len = std::hypot(dx, dy);
  if (!(len >= std::numeric_limits<float>::min()) || !std::isfinite(len)) return {1, 0};
  return {dx / len, dy / len};
}

bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Turns user-space polylines into outline polygons, mapped by the matrix
// into a device-space edge builder.
class Outliner {
 public:
  Outliner(const StrokeStyle& style, float half_width, float tolerance, const Matrix& m, uint64_t max_edges,
           const Rect& visible, stroke::StopLook& look)
      : style_(style), h_(half_width), m_(m), builder_(max_edges, visible), look_(look) {
    // A chord spanning angle s strays h_ * (1 - cos(s / 2)) from its circle; solving that for the
    // tolerance gives the step. With h_ 0.5 and tolerance 0.05 it is 2 * acos(0.9), about 0.9 rad,
    // or 4 pieces for a half circle. The min keeps acos in its domain when the tolerance is large
    // against the radius.
    const float step = 2 * std::acos(1 - std::min(tolerance / h_, 1.0f));
    arc_step_ = std::min(std::max(0.02f, step), kPi / 2);
  }

  bool stopped() const { return stopped_ || builder_.exceeded() || look_.stopped(); }

  void polyline(std::span<const Point> input, bool closed) {
    if (stopped()) return;
    if (emitted_ >= kMaxOutlinePoints) {
      stopped_ = true;
      return;
    }
    // Tested before repeated points are dropped, since afterwards a zero-length dash would look
    // like any lone point and lose its square dot.
    if (input.size() == 2 && input[0] == input[1]) {  // a zero-length dash
      dot(input[0]);
      return;
    }
    pts_.clear();
    for (const Point& p : input) {
      if (pts_.empty() || p != pts_.back()) pts_.push_back(p);
    }
    if (closed && pts_.size() > 1 && pts_.back() == pts_.front()) pts_.pop_back();
    if (pts_.size() == 1) {
      if (style_.cap == LineCap::Round) dot(pts_[0]);
      return;
    }
    if (pts_.empty()) return;
    const size_t n = pts_.size();
    // A closed polyline with only two points left is outlined as an open line with caps. A ring
    // has n directions, the last for its closing segment; an open line has n - 1.
    const bool ring = closed && n >= 3;
    dirs_.clear();
    for (size_t k = 0; k + 1 < n; ++k) dirs_.push_back(direction(pts_[k], pts_[k + 1]));
    if (ring) dirs_.push_back(direction(pts_[n - 1], pts_[0]));
    left_.clear();
    right_.clear();
    if (ring) {
      outline_ring();
    } else {
      outline_open();
    }
  }

  // Consumes the builder, so it is the last call on an outliner. The stop is checked first;
  // reaching kMaxOutlinePoints is by itself no error and keeps the polygons made so far.
  Result<StrokeShape> finish() && {
    if (look_.stopped()) return abort_error();
    KX_TRY_ASSIGN(EdgeList edges, std::move(builder_).finish());
    StrokeShape shape;
    if (edges.edges.empty()) return shape;
    shape.kind = StrokeShape::Kind::Path;
    shape.path = std::make_shared<const EdgeList>(std::move(edges));
    return shape;
  }

 private:
  // Both sides of a closed polyline: two rings of opposite orientation,
  // which enclose the stroke under the nonzero rule.
  void outline_ring() {
    const size_t n = pts_.size();
    for (size_t j = 0; j < n; ++j) {
      const Point d_in = dirs_[(j + n - 1) % n];
      join(left_, pts_[j], d_in, dirs_[j], 1);
      join(right_, pts_[j], d_in, dirs_[j], -1);
      if (over_budget()) return;
    }
    emit(left_);
    // Both sides were gathered in path order. Reversed, the right ring's winding cancels the
    // left's where both enclose a point, so the hole sums to 0 and stays empty.
    std::reverse(right_.begin(), right_.end());
    emit(right_);
  }

  // One loop: down the left side, round the end cap, back up the right
  // side, round the start cap.
  void outline_open() {
    const size_t n = pts_.size();
    const Point n0 = normal(dirs_[0]);
    left_.push_back(pts_[0] + h_ * n0);
    right_.push_back(pts_[0] - h_ * n0);
    for (size_t j = 1; j + 1 < n; ++j) {
      join(left_, pts_[j], dirs_[j - 1], dirs_[j], 1);
      join(right_, pts_[j], dirs_[j - 1], dirs_[j], -1);
      if (over_budget()) return;
    }
    const Point last = pts_[n - 1];
    const Point d_last = dirs_[n - 2];
    const Point n_last = normal(d_last);
    left_.push_back(last + h_ * n_last);
    cap(left_, last, d_last);
    right_.push_back(last - h_ * n_last);
    left_.insert(left_.end(), right_.rbegin(), right_.rend());
    // The loop now ends at pts_[0] - h_ * n0. The reversed direction flips the normal, so the cap
    // starts from that point and ends at pts_[0] + h_ * n0, where left_ began.
    cap(left_, pts_[0], -dirs_[0]);
    emit(left_);
  }

  // Called once per vertex and counts points not yet emitted too, so that one huge polyline is
  // caught while it grows. Callers return without emitting, which drops the unfinished outline
  // whole.
  bool over_budget() {
    if (look_.tick()) return true;
    if (emitted_ + left_.size() + right_.size() <= kMaxOutlinePoints) return false;
    stopped_ = true;
    return true;
  }

  void join(std::vector<Point>& out, Point p, Point d0, Point d1, float side) {
    const float t = side * h_;
    const float cos = d0.x * d1.x + d0.y * d1.y;
    // A positive cross is a turn towards the left normal, which makes the right side the outer
    // one: from (1, 0) to (0, 1) cross is 1, so side 1 is inner and side -1 gets the join. A
    // reversal has no reliable sign, so there the left side counts as outer.
    const float cross = d0.x * d1.y - d0.y * d1.x;
    const bool parallel = std::fabs(cross) < 1e-6f;
    const Point n0 = normal(d0);
    const Point n1 = normal(d1);
    if (cos > 0 && parallel) {  // straight on
      out.push_back(p + t * n1);
      return;
    }
    const bool reversal = parallel && cos < 0;
    const bool outer = side * cross < 0 || (side > 0 && reversal);
    // Going through the vertex avoids intersecting the two offset lines, whose crossing can lie
    // beyond a segment shorter than the stroke is wide.
    if (!outer) {  // the outline passes through the vertex
      out.push_back(p + t * n0);
      out.push_back(p);
      out.push_back(p + t * n1);
      return;
    }
    out.push_back(p + t * n0);
    switch (style_.join) {
      case LineJoin::Miter:
        // sqrt(2 / (1 + cos)) is the miter length over the stroke width: a right-angle turn has
        // cos 0 and ratio 1.414, and its tip lies at p + t * (n0 + n1). The first test avoids
        // dividing by almost zero near a reversal. Past the limit the two offset points alone make
        // a bevel.
        if (1 + cos > 1e-6f && style_.miter_limit >= std::sqrt(2 / (1 + cos))) {
          out.push_back(p + (t / (1 + cos)) * (n0 + n1));
        }
        break;
      case LineJoin::Round:
        // An outer left side means a right turn, so its arc runs through falling angles; an outer
        // right side runs through rising ones.
        arc(out, p, t * n0, t * n1, side < 0);
        break;
      case LineJoin::Bevel:
        break;
    }
    out.push_back(p + t * n1);
  }

  // Expects `out` to end at p + h_ * n and carries it round to p - h_ * n. A round cap falls by
  // half a turn from the normal and so passes through d, bulging forward.
  void cap(std::vector<Point>& out, Point p, Point d) {
    const Point n = normal(d);
    switch (style_.cap) {
      case LineCap::Butt:
        out.push_back(p - h_ * n);
        break;
      case LineCap::Round:
        arc(out, p, h_ * n, -(h_ * n), false);
        break;
      case LineCap::Square:
        out.push_back(p + h_ * n + h_ * d);
        out.push_back(p - h_ * n + h_ * d);
        out.push_back(p - h_ * n);
        break;
    }
  }

  // Points on the circle of radius h round `centre` from offset u to offset
  // v (exclusive of u, v itself exactly at the end).
  void arc(std::vector<Point>& out, Point centre, Point u, Point v, bool increasing) {
    const float alpha = std::atan2(u.y, u.x);
    float beta = std::atan2(v.y, v.x);
    // atan2 stays within -pi to pi, so beta may need a full turn added or taken. For a cap facing
    // (-1, 0), alpha is -pi/2 and beta pi/2, which drops to -3pi/2 and gives a sweep of -pi.
    if (increasing) {
      while (beta < alpha) beta += 2 * kPi;
    } else {
      while (beta > alpha) beta -= 2 * kPi;
    }
    const float sweep = beta - alpha;
    uint32_t count = saturating_cast<uint32_t>(std::ceil(std::fabs(sweep) / arc_step_));
    count = std::clamp<uint32_t>(count, 1, kMaxArcPieces);
    for (uint32_t k = 1; k < count; ++k) {
      const float a = alpha + static_cast<float>(k) * sweep / static_cast<float>(count);
      out.push_back({centre.x + h_ * std::cos(a), centre.y + h_ * std::sin(a)});
    }
    out.push_back(centre + v);
  }

  void dot(Point p) {
    dot_.clear();
    switch (style_.cap) {
      case LineCap::Butt:
        return;
      case LineCap::Round: {
        uint32_t count = saturating_cast<uint32_t>(std::ceil(2 * kPi / arc_step_));
        count = std::clamp(count, kMinDotPoints, kMaxDotPoints);
        for (uint32_t k = 0; k < count; ++k) {
          const float a = 2 * kPi * static_cast<float>(k) / static_cast<float>(count);
          dot_.push_back({p.x + h_ * std::cos(a), p.y + h_ * std::sin(a)});
        }
        break;
      }
      case LineCap::Square:
        dot_ = {{p.x - h_, p.y - h_}, {p.x + h_, p.y - h_}, {p.x + h_, p.y + h_}, {p.x - h_, p.y + h_}};
        break;
    }
    emit(dot_);
  }

  void emit(std::span<const Point> polygon) {
    if (polygon.empty()) return;
    const Point first = m_.transform_point(polygon[0]);
    builder_.move_to(first.x, first.y);
    for (size_t i = 1; i < polygon.size(); ++i) {
      const Point q = m_.transform_point(polygon[i]);
      builder_.line_to(q.x, q.y);
    }
    builder_.close();
    emitted_ += polygon.size();
    look_.tick(polygon.size());
  }

  // The style and the stop counter are held by reference, so both must outlive the outliner.
  const StrokeStyle& style_;
  float h_;
  float arc_step_ = 0;
  Matrix m_;
  EdgeBuilder builder_;
  uint64_t emitted_ = 0;
  bool stopped_ = false;
  stroke::StopLook& look_;
  // Scratch reused by every polyline.
  std::vector<Point> pts_, dirs_, left_, right_, dot_;
};

Rect clamp_to_device(Rect r) {
  auto c = [](float v) { return std::clamp(v, -kMaxDeviceCoordinate, kMaxDeviceCoordinate); };
  return {c(r.x0), c(r.y0), c(r.x1), c(r.y1)};
}

// The common axis-aligned straight line with butt or square caps is a
// plain device rectangle.
std::optional<StrokeShape> straight_line_rect(const StrokeStyle& style, std::span<const PathSeg> segments,
                                              const Matrix& m, float width) {
  if (!style.dash.empty() || style.cap == LineCap::Round) return std::nullopt;
  if (!((m.b == 0 && m.c == 0) || (m.a == 0 && m.d == 0))) return std::nullopt;
  if (segments.size() != 2 || segments[0].kind != PathSegKind::MoveTo || segments[1].kind != PathSegKind::LineTo) {
    return std::nullopt;
  }
  const Point p = segments[0].pts[0];
  const Point q = segments[1].pts[0];
  if (!finite(p) || !finite(q)) return std::nullopt;
  const float hw = width / 2;
  // From (10, 20) to (30, 20) at width 4, butt caps give x 10 to 30 and y 18 to 22; square caps
  // widen x to 8 to 32.
  const float ext = style.cap == LineCap::Square ? hw : 0;
  Rect user;
  if (p.x == q.x && p.y != q.y) {
    user = {p.x - hw, std::min(p.y, q.y) - ext, p.x + hw, std::max(p.y, q.y) + ext};
  } else if (p.y == q.y && p.x != q.x) {
    user = {std::min(p.x, q.x) - ext, p.y - hw, std::max(p.x, q.x) + ext, p.y + hw};
  } else {
    return std::nullopt;
  }
  StrokeShape shape;
  const Rect device = clamp_to_device(m.transform_rect(user));
  if (!device.is_empty()) {
    shape.kind = StrokeShape::Kind::Rect;
    shape.rect = device;
  }
  return shape;
}

// Strokes and dashes are made only near what can be seen: the visible area,
// grown by a pixel, in user space, grown further by what a join or cap can
// reach.
std::optional<stroke::CullRect> cull_rect(const StrokeStyle& style, const Matrix& m, const Rect& visible,
                                                float h, float tol) {
  const std::optional<Matrix> inv = m.invert();
  if (!inv) return std::nullopt;
  const Rect user = inv->transform_rect({visible.x0 - 1, visible.y0 - 1, visible.x1 + 1, visible.y1 + 1});
  // A square cap's corner is sqrt(2) * h from the line's end, which 1.5 covers; a miter tip
  // reaches up to miter_limit * h. A limit that is not finite makes the reach infinite, and with
  // no finite side left nothing is culled.
  double reach = 1.5 * double{h};
  if (style.join == LineJoin::Miter) {
    reach = std::isfinite(style.miter_limit) ? std::max(double{style.miter_limit}, 1.5) * h
                                             : std::numeric_limits<double>::infinity();
  }
  const double g = 2.0 * tol + reach;
  const stroke::CullRect c{user.x0 - g, user.y0 - g, user.x1 + g, user.y1 + g};
  const double sides[4] = {c.x0, c.y0, c.x1, c.y1};
  bool any_finite = false;
  for (double v : sides) {
    if (std::isnan(v)) return std::nullopt;
    any_finite |= std::isfinite(v);
  }
  if (!any_finite) return std::nullopt;
  return c;
}

}  // namespace

Result<StrokeShape> stroke_path(const StrokeStyle& style, std::span<const PathSeg> segments, const Matrix& m,
                                const Rect& visible, const Limits& limits, const std::function<bool()>& stop) {
  const StrokeShape nothing;
  const float det = m.a * m.d - m.b * m.c;
  const float s = std::sqrt(std::fabs(det));
  if (det == 0 || !std::isfinite(s)) return nothing;

  // Hairlines are one device pixel; nothing is thinner than 1/8 pixel.
  float width = style.line_width;
  // With s 2, a width of 0 becomes 0.5 user units, one pixel; a width of 0.01 would cover 0.02
  // pixels and is raised to 0.0625. A NaN or overflowing width also ends up as a hairline.
  if (width <= 0 || !std::isfinite(s * width)) {
    width = 1 / s;
  } else if (s * width < 0.125f) {
    width = 0.125f / s;
  }
  const float h = std::fabs(width) * 0.5f;
  const float tol = 0.05f / s;

  if (std::optional<StrokeShape> rect = straight_line_rect(style, segments, m, width)) return *rect;
  if (visible.is_empty() || !(h > 0) || !std::isfinite(h)) return nothing;

  const uint64_t max_edges = max_path_edges(limits);
  stroke::StopLook look(stop);
  const bool dashed = stroke::dash_pattern_usable(style.dash);
  const std::optional<stroke::CullRect> cull = cull_rect(style, m, visible, h, tol);
  KX_TRY_ASSIGN(PolylineSet lines, stroke::polylines_from_path(segments, tol, max_edges, {cull, !dashed}, &look));
  if (dashed) {
    KX_TRY_ASSIGN(lines, stroke::dash_polylines(lines, style.dash, style.dash_phase, cull, max_edges, &look));
  }

  Outliner outliner(style, h, tol, m, max_edges, visible, look);
  for (const PolylineSet::Item& item : lines.items) {
    if (outliner.stopped()) break;
    outliner.polyline(lines.points_of(item), item.closed);
  }
  return std::move(outliner).finish();
}

}  // namespace kx
