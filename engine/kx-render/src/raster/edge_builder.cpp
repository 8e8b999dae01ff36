#include <algorithm>
#include <cmath>
#include <string>

#include "kx/render/edge_list.h"

namespace kx {

namespace {

bool finite_point(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

Point clamp_point(DPoint p) {
  const double m = kMaxDeviceCoordinate;
  return {static_cast<float>(std::clamp(p.x, -m, m)), static_cast<float>(std::clamp(p.y, -m, m))};
}

// The drawn area within the square the rasteriser clamps to: edges kept
// or cut to it then never pass kMaxDeviceCoordinate, however large the
// area given.
std::optional<Rect> device_area(const std::optional<Rect>& area) {
  if (!area) return std::nullopt;
  auto c = [](float v) { return std::clamp(v, -kMaxDeviceCoordinate, kMaxDeviceCoordinate); };
  return Rect{c(area->x0), c(area->y0), c(area->x1), c(area->y1)};
}

DBox box_for(const std::optional<Rect>& area) {
  if (area) return {area->x0, area->y0, area->x1, area->y1};
  return {-kMaxDeviceCoordinate, -kMaxDeviceCoordinate, kMaxDeviceCoordinate, kMaxDeviceCoordinate};
}

bool within(DPoint p, const DBox& r) { return p.x >= r.x0 && p.x <= r.x1 && p.y >= r.y0 && p.y <= r.y1; }

// Lines with both ends in here are kept whole: the drawn area grown on
// every side by kNearReach, or without one the square the rasteriser
// clamps to. Kept whole, a line gives a band or tile of the page exactly
// the deposits it gives the page (the rasteriser steps it from its own
// top); only lines reaching farther, whose floats are pixels apart
// anyway, are cut.
constexpr double kNearReach = 65536;

DBox near_box_for(const DBox& box, bool area) {
  const double g = area ? kNearReach : 0.0;
  const double m = kMaxDeviceCoordinate;
  return {std::max(box.x0 - g, -m), std::max(box.y0 - g, -m), std::min(box.x1 + g, m), std::min(box.y1 + g, m)};
}

}  // namespace

uint64_t max_path_edges(const Limits& limits) {
  return std::min<uint64_t>(limits.count_limit, limits.alloc_limit / sizeof(Edge));
}

EdgeBuilder::EdgeBuilder(uint64_t max_edges, std::optional<Rect> drawn_area)
    : max_edges_(max_edges),
      area_(device_area(drawn_area)),
      box_(box_for(area_)),
      near_(near_box_for(box_, area_.has_value())) {}

void EdgeBuilder::grow_bounds(Point p) {
  min_x_ = std::min(min_x_, p.x);
  min_y_ = std::min(min_y_, p.y);
  max_x_ = std::max(max_x_, p.x);
  max_y_ = std::max(max_y_, p.y);
}

void EdgeBuilder::push_side_edge(float x, float y0, float y1) {
  // Only the area's rows: beyond them a vertical edge changes no pixel,
  // and cutting it there is exact (its x does not move). Joined edges
  // then stay within the rows too.
  const float top = static_cast<float>(box_.y0);
  const float bottom = static_cast<float>(box_.y1);
  y0 = std::clamp(y0, top, bottom);
  y1 = std::clamp(y1, top, bottom);
  if (y0 == y1) return;
  // Wholly beside the area: the same rows on that side, which give the
  // pixels between the same winding. Windings along one vertical line add
  // up, so an edge there that ends where this one starts becomes one edge
  // to this one's end (none when they cancel). Each side keeps its last
  // such edge, so that lines crossing the area from side to side leave
  // one edge inside each and one along each side in all.
  size_t& at = x == box_.x0 ? side_edges_[0] : side_edges_[1];
  if (at < edges_.size()) {
    Edge& last = edges_[at];
    if (last.x0 == x && last.x1 == x && last.y1 == y0) {
      last.y1 = y1;
      grow_bounds({x, y1});
      if (last.y1 == last.y0) {
        if (at + 1 == edges_.size()) {
          edges_.pop_back();
          at = SIZE_MAX;
        } else {
          // Cancelled with edges after it: left in place (a later edge
          // that follows on may join it again) and dropped in finish().
          flat_edges_ = true;
        }
      }
      return;
    }
  }
  push_edge({x, y0}, {x, y1});
  if (!exceeded_) at = edges_.size() - 1;
}

void EdgeBuilder::push_clipped_edge(DPoint a, DPoint b) {
  const DBox& r = box_;
  if ((a.y <= r.y0 && b.y <= r.y0) || (a.y >= r.y1 && b.y >= r.y1)) return;
  const bool a_beside = a.x <= r.x0 || a.x >= r.x1;
  if (within(a, near_) && within(b, near_)) {
    // Lines of about the area's size are kept whole, or moved whole onto
    // the side they lie beyond: the rasteriser cuts them exactly.
    const Point fa{static_cast<float>(a.x), static_cast<float>(a.y)};
    const Point fb{static_cast<float>(b.x), static_cast<float>(b.y)};
    if (a_beside && a.x <= r.x0 && b.x <= r.x0) return push_side_edge(static_cast<float>(r.x0), fa.y, fb.y);
    if (a_beside && a.x >= r.x1 && b.x >= r.x1) return push_side_edge(static_cast<float>(r.x1), fa.y, fb.y);
    return push_edge(fa, fb);
  }
  // Cut to the rows, from the line's own ends (b.y != a.y here), measured
  // from the end nearer the row: from a far end the step to the row is
  // lost in its magnitude (from 10^30 out, x came out anywhere).
  auto at_y = [&](double y) {
    const DPoint& n = std::fabs(y - a.y) <= std::fabs(y - b.y) ? a : b;
    const DPoint& f = &n == &a ? b : a;
    return DPoint{n.x + (f.x - n.x) * ((y - n.y) / (f.y - n.y)), y};
  };
  const DPoint s = a.y < r.y0 ? at_y(r.y0) : a.y > r.y1 ? at_y(r.y1) : a;
  const DPoint e = b.y < r.y0 ? at_y(r.y0) : b.y > r.y1 ? at_y(r.y1) : b;
  const bool inside = s.x >= r.x0 && s.x <= r.x1 && e.x >= r.x0 && e.x <= r.x1;
  if (inside) return push_edge({static_cast<float>(s.x), static_cast<float>(s.y)},
                               {static_cast<float>(e.x), static_cast<float>(e.y)});
  // Across the sides: at most three pieces, in drawing order, each inside
  // or beside one side.
  double ts[4] = {0, 1, 1, 1};
  int n = 1;
  for (double side : {r.x0, r.x1}) {
    if ((s.x < side) != (e.x < side) && s.x != e.x) ts[n++] = (side - s.x) / (e.x - s.x);
  }
  ts[n++] = 1;
  if (n == 4 && ts[2] < ts[1]) std::swap(ts[1], ts[2]);
  auto at_t = [&](double t) { return DPoint{s.x + (e.x - s.x) * t, s.y + (e.y - s.y) * t}; };
  for (int k = 0; k + 1 < n; ++k) {
    if (!(ts[k + 1] > ts[k])) continue;
    const DPoint p = at_t(ts[k]);
    const DPoint q = ts[k + 1] == 1 ? e : at_t(ts[k + 1]);
    const double mid = (p.x + q.x) / 2;
    const float y0 = static_cast<float>(p.y);
    const float y1 = static_cast<float>(q.y);
    if (mid < r.x0) {
      push_side_edge(static_cast<float>(r.x0), y0, y1);
    } else if (mid > r.x1) {
      push_side_edge(static_cast<float>(r.x1), y0, y1);
    } else if (y0 != y1) {
      push_edge({static_cast<float>(std::clamp(p.x, r.x0, r.x1)), y0},
                {static_cast<float>(std::clamp(q.x, r.x0, r.x1)), y1});
    }
  }
}

void EdgeBuilder::push_edge(Point a, Point b) {
  if (exceeded_ || a.y == b.y) return;
  if (edges_.size() >= max_edges_) {
    // Give the memory back now: the path will not be drawn.
    exceeded_ = true;
    std::vector<Edge>().swap(edges_);
    return;
  }
  edges_.push_back({a.x, a.y, b.x, b.y});
  // Cut and moved edges may leave the box of the path's points by a
  // rounding or lie on a side it does not reach; the bounds hold them.
  grow_bounds(a);
  grow_bounds(b);
}

void EdgeBuilder::add_line(DPoint p) {
  const Point a = clamp_point(current_);
  const Point b = clamp_point(p);
  grow_bounds(a);
  grow_bounds(b);
  if (current_.y != p.y) push_clipped_edge(current_, p);
  current_ = p;
}

void EdgeBuilder::close_subpath() {
  if (!open_) return;
  if (current_.x != start_.x || current_.y != start_.y) add_line(start_);
  current_ = start_;
  open_ = false;
}

void EdgeBuilder::move_to(double x, double y) {
  if (!finite_point(x, y)) return;
  if (open_) close_subpath();
  start_ = current_ = DPoint{x, y};
  open_ = true;
}

void EdgeBuilder::line_to(double x, double y) {
  if (!finite_point(x, y)) return;
  if (!open_) {
    start_ = current_;
    open_ = true;
  }
  add_line({x, y});
}

void EdgeBuilder::close() { close_subpath(); }

void EdgeBuilder::cubic_to(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (!finite_point(x1, y1) || !finite_point(x2, y2) || !finite_point(x3, y3)) return;
  if (exceeded_) return;  // nothing of this path is drawn; spare the work
  if (!open_) {
    start_ = current_;
    open_ = true;
  }
  const DPoint p[4] = {current_, {x1, y1}, {x2, y2}, {x3, y3}};
  // Without a drawn area nothing is known to lie outside: the curve is
  // not split, only capped at kMaxCurveLines lines.
  flatten_cubic_near_box(p, box_, kFlattenTolerance, kMaxCurveLines,
                         [&](DPoint q) {
                           add_line(q);
                           return !exceeded_;
                         },
                         area_ ? 0 : kMaxCubicSplits);
}

Result<EdgeList> EdgeBuilder::finish() && {
  close_subpath();
  if (exceeded_) {
    return Error::limit("path has more than " + std::to_string(max_edges_) + " edges");
  }
  if (flat_edges_) std::erase_if(edges_, [](const Edge& e) { return e.y0 == e.y1; });
  EdgeList out;
  if (min_x_ <= max_x_ && min_y_ <= max_y_) out.bounds = {min_x_, min_y_, max_x_, max_y_};
  if (area_) {
    const Rect cut{std::max(out.bounds.x0, area_->x0), std::max(out.bounds.y0, area_->y0),
                   std::min(out.bounds.x1, area_->x1), std::min(out.bounds.y1, area_->y1)};
    out.bounds = edges_.empty() || cut.x0 > cut.x1 || cut.y0 > cut.y1 ? Rect::zero() : cut;
  }
  const size_t len = edges_.size();
  if (edges_.capacity() > len + len / 8 + 8) edges_.shrink_to_fit();
  out.edges = std::move(edges_);
  // Lists of a few runs are looked at edge by edge anyway.
  if (len >= 4 * kEdgeRunLength) {
    out.runs.reserve((len + kEdgeRunLength - 1) / kEdgeRunLength);
    for (size_t start = 0; start < len; start += kEdgeRunLength) {
      EdgeRun run{kInf, -kInf};
      for (size_t i = start; i < std::min(len, start + kEdgeRunLength); ++i) {
        const Edge& e = out.edges[i];
        run.y_min = std::min({run.y_min, e.y0, e.y1});
        run.y_max = std::max({run.y_max, e.y0, e.y1});
      }
      out.runs.push_back(run);
    }
    out.run_edges = len;
  }
  return out;
}

}  // namespace kx
