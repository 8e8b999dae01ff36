#include "polyline.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "kx/float_to_int.h"
#include "kx/render/abort_error.h"
#include "kx/render/cubic_near_box.h"

namespace kx::stroke {

namespace {

constexpr size_t kNone = SIZE_MAX;

bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The length from a to b. Squares of float coordinates cannot overflow a
// double, so the plain root serves: std::hypot took a sixth of stroking a
// path of curves that each leave the page, cut at every line.
double distance(Point a, Point b) {
  const double dx = double{b.x} - a.x;
  const double dy = double{b.y} - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

// Whether the line from a to b lies wholly beyond one side of the rectangle.
bool beyond(const CullRect& r, Point a, Point b) {
  return (a.x < r.x0 && b.x < r.x0) || (a.x > r.x1 && b.x > r.x1) || (a.y < r.y0 && b.y < r.y0) ||
         (a.y > r.y1 && b.y > r.y1);
}

// Whether the point lies within the rectangle grown on every side by its
// larger dimension: lines between such points are kept whole.
bool near(const CullRect& r, Point p) {
  const double g = std::max(r.x1 - r.x0, r.y1 - r.y0);
  return p.x >= r.x0 - g && p.x <= r.x1 + g && p.y >= r.y0 - g && p.y <= r.y1 + g;
}

Point point_at(Point a, Point b, double s, double len) {
  const double f = s / len;
  return {static_cast<float>(a.x + (double{b.x} - a.x) * f), static_cast<float>(a.y + (double{b.y} - a.y) * f)};
}

class PolylineBuilder {
 public:
  PolylineBuilder(uint64_t max_points, const PathCull& cull) : max_points_(max_points), cull_(cull) {}

  void move_to(Point p) {
    end_polyline();
    begin_at(p);
  }

  void line_to(Point p) {
    ensure_open();
    append(p);
  }

  void curve_to(Point p1, Point p2, Point p3, float tolerance) {
    ensure_open();
    const Point p0 = current_;
    if (cull_.rect) {
      const CullRect& r = *cull_.rect;
      const DPoint p[4] = {{p0.x, p0.y}, {p1.x, p1.y}, {p2.x, p2.y}, {p3.x, p3.y}};
      const DBox box{r.x0, r.y0, r.x1, r.y1};
      if (cubic_lines_needed(p, tolerance) > kMaxStrokeCurvePieces) {
        flatten_cubic_near_box(p, box, tolerance, kMaxStrokeCurvePieces, [&](DPoint q) {
          append({static_cast<float>(q.x), static_cast<float>(q.y)});
          return !exceeded_;
        }, 0, kFloatPointResolution);
        return;
      }
    }
    const float ddx = std::max(std::fabs(p0.x - 2 * p1.x + p2.x), std::fabs(p1.x - 2 * p2.x + p3.x));
    const float ddy = std::max(std::fabs(p0.y - 2 * p1.y + p2.y), std::fabs(p1.y - 2 * p2.y + p3.y));
    const float nf = std::ceil(std::sqrt(std::hypot(ddx, ddy) * 0.75f / tolerance));
    uint32_t n = std::isfinite(nf) ? saturating_cast<uint32_t>(nf) : 1;
    n = std::clamp<uint32_t>(n, 1, kMaxStrokeCurvePieces);
    for (uint32_t i = 1; i < n && !exceeded_; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(n);
      const float u = 1 - t;
      const float b0 = u * u * u;
      const float b1 = 3 * u * u * t;
      const float b2 = 3 * u * t * t;
      const float b3 = t * t * t;
      append({b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x, b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y});
    }
    append(p3);
  }

  void close() {
    if (begin_ == kNone) return;
    if (cut_) return close_cut_ring();
    std::vector<Point>& pts = out_.points;
    if (pts.size() - begin_ >= 2 && pts.back() == pts[begin_]) pts.pop_back();
    out_.items.push_back({begin_, pts.size(), true});
    begin_ = kNone;
    drawn_ = false;
    current_ = start_;
  }

  Point current() const { return current_; }
  bool exceeded() const { return exceeded_; }

  Result<PolylineSet> finish() && {
    end_polyline();
    if (exceeded_) return Error::limit("stroke has more than " + std::to_string(max_points_) + " points");
    return std::move(out_);
  }

 private:
  void begin_at(Point p) {
    if (exceeded_) return;
    begin_piece(p);
    start_ = p;
    cut_ = false;
    head_item_ = kNone;
    gap_ = 0;
    kept_in_subpath_ = false;
  }

  void begin_piece(Point p) {
    begin_ = out_.points.size();
    push(p);
    current_ = p;
  }

  // A line without a move begins at the current point: (0, 0) at first,
  // the start of the last closed subpath afterwards.
  void ensure_open() {
    if (begin_ == kNone) begin_at(current_);
  }

  // Finite points can still overflow on the way (curve sums near the float
  // range): such a point is skipped like a non-finite input. A line to `p`
  // that is culled ends the piece; the polyline goes on as a new one at `p`.
  void append(Point p) {
    if (exceeded_) return;
    if (finite(p)) {
      if (cull_.rect && beyond(*cull_.rect, current_, p)) return cut_at(p);
      if (cull_.rect && (!near(*cull_.rect, current_) || !near(*cull_.rect, p))) return append_cut(p);
      if (p != out_.points.back()) push(p);
      current_ = p;
    }
    drawn_ = true;
  }

  // A line reaching far beyond the rectangle keeps only its part inside:
  // outlined whole, its sides at a billion units would be rounded onto
  // each other. The parts outside are culled as whole lines are.
  void append_cut(Point p) {
    const double len = distance(current_, p);
    double s0 = 0, s1 = 0;
    if (!std::isfinite(len) || !clip_segment(*cull_.rect, current_, p, len, s0, s1)) return cut_at(p);
    const Point a = current_;
    // Each crossing measured from the end nearer to it: from a point at
    // 10^25 the crossing's share of the line is 1 - 10^-23, which rounds
    // to 1 and puts the crossing anywhere within 10^9 of the page.
    double r0 = 0, r1 = 0;
    clip_segment(*cull_.rect, p, a, len, r0, r1);
    auto crossing = [&](double from_a, double from_p) {
      return from_a <= len / 2 ? point_at(a, p, from_a, len) : point_at(p, a, from_p, len);
    };
    if (s0 > 0) cut_at(crossing(s0, r1));
    const Point b = s1 < len ? crossing(s1, r0) : p;
    if (b != out_.points.back()) push(b);
    current_ = b;
    drawn_ = true;
    if (s1 < len) cut_at(p);
  }

  void cut_at(Point p) {
    // With nothing drawn since the last cut the empty piece just moves on
    // to p (a curve far off the area cuts at most of its lines).
    const bool empty_piece = !drawn_ && begin_ != kNone && begin_ + 1 == out_.points.size();
    if (!empty_piece) end_piece();
    // Only a dash pattern needs the length culled (its phase runs on over
    // it); for a solid stroke the root was most of the time.
    if (!cull_.rejoin_rings) gap_ += distance(current_, p);
    cut_ = true;
    if (empty_piece) {
      out_.points.back() = p;
      current_ = p;
    } else {
      begin_piece(p);
    }
  }

  // A closed polyline that culling cut: the piece that reaches its start
  // again takes the piece that left it onto its end, so that the corner at
  // the start keeps its join.
  void close_cut_ring() {
    append(start_);
    std::vector<Point>& pts = out_.points;
    const bool at_start = drawn_ && pts.size() - begin_ >= 2 && pts.back() == start_;
    if (cull_.rejoin_rings && at_start && head_item_ != kNone) {
      const PolylineSet::Item head = out_.items[head_item_];
      out_.items.erase(out_.items.begin() + static_cast<std::ptrdiff_t>(head_item_));
      for (size_t i = head.begin + 1; i < head.end && !exceeded_; ++i) push(pts[i]);
    }
    end_polyline();
    current_ = start_;
  }

  void push(Point p) {
    if (out_.points.size() >= max_points_) {
      exceeded_ = true;
      return;
    }
    out_.points.push_back(p);
  }

  // Ends the piece, which is kept when something was drawn after its start.
  void end_piece() {
    if (drawn_) {
      if (!cut_) head_item_ = out_.items.size();
      if (!cull_.rejoin_rings && cut_) out_.cuts.push_back({out_.items.size(), gap_, kept_in_subpath_});
      out_.items.push_back({begin_, out_.points.size(), false});
      kept_in_subpath_ = true;
      gap_ = 0;
    } else {
      out_.points.resize(begin_);
    }
    begin_ = kNone;
    drawn_ = false;
  }

  // A polyline survives only when something was drawn after its move.
  void end_polyline() {
    if (begin_ == kNone) return;
    end_piece();
  }

  PolylineSet out_;
  size_t begin_ = kNone;
  bool drawn_ = false;
  Point start_;
  Point current_;
  uint64_t max_points_;
  bool exceeded_ = false;
  PathCull cull_;
  // The subpath was cut; its first piece (from the start), if kept; the
  // length culled since the last kept piece.
  bool cut_ = false;
  size_t head_item_ = kNone;
  double gap_ = 0;
  bool kept_in_subpath_ = false;
};

}  // namespace

bool clip_segment(const CullRect& r, Point a, Point b, double len, double& s0, double& s1) {
  const double ax = a.x, ay = a.y;
  const double dx = double{b.x} - ax, dy = double{b.y} - ay;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {ax - r.x0, r.x1 - ax, ay - r.y0, r.y1 - ay};
  double u0 = 0, u1 = 1;
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0) {
      if (q[k] < 0) return false;
      continue;
    }
    const double t = q[k] / p[k];
    if (p[k] < 0) {
      if (t > u0) u0 = t;
    } else if (t < u1) {
      u1 = t;
    }
  }
  if (u0 > u1) return false;
  s0 = u0 * len;
  s1 = u1 * len;
  return true;
}

Result<PolylineSet> polylines_from_path(std::span<const PathSeg> segments, float tolerance, uint64_t max_points,
                                        const PathCull& cull, StopLook* look) {
  PolylineBuilder b(max_points, cull);
  for (const PathSeg& seg : segments) {
    if (b.exceeded()) break;
    if (look && look->tick()) return abort_error();
    switch (seg.kind) {
      case PathSegKind::MoveTo:
        if (finite(seg.pts[0])) b.move_to(seg.pts[0]);
        break;
      case PathSegKind::LineTo:
        if (finite(seg.pts[0])) b.line_to(seg.pts[0]);
        break;
      case PathSegKind::QuadTo: {
        const Point q = seg.pts[0];
        const Point p = seg.pts[1];
        if (!finite(q) || !finite(p)) break;
        const Point c = b.current();
        const Point c1{c.x + 2 * (q.x - c.x) / 3, c.y + 2 * (q.y - c.y) / 3};
        const Point c2{p.x + 2 * (q.x - p.x) / 3, p.y + 2 * (q.y - p.y) / 3};
        if (!finite(c1) || !finite(c2)) break;
        b.curve_to(c1, c2, p, tolerance);
        break;
      }
      case PathSegKind::CurveTo:
        if (finite(seg.pts[0]) && finite(seg.pts[1]) && finite(seg.pts[2])) {
          b.curve_to(seg.pts[0], seg.pts[1], seg.pts[2], tolerance);
        }
        break;
      case PathSegKind::Close:
        b.close();
        break;
    }
  }
  return std::move(b).finish();
}

}  // namespace kx::stroke
