#include <algorithm>
#include <cmath>
#include <string>

#include "kx/render/edge_list.h"
#include "kx/float_to_int.h"

namespace kx {

namespace {

bool finite_point(float x, float y) { return std::isfinite(x) && std::isfinite(y); }

Point clamp_point(float x, float y) {
  return {std::clamp(x, -kMaxDeviceCoordinate, kMaxDeviceCoordinate),
          std::clamp(y, -kMaxDeviceCoordinate, kMaxDeviceCoordinate)};
}

}  // namespace

uint64_t max_path_edges(const Limits& limits) {
  return std::min<uint64_t>(limits.count_limit, limits.alloc_limit / sizeof(Edge));
}

bool EdgeBuilder::unseen(std::initializer_list<Point> points) const {
  const Rect& r = *area_;
  auto all = [&](auto&& outside) { return std::all_of(points.begin(), points.end(), outside); };
  return all([&](Point p) { return p.y <= r.y0; }) || all([&](Point p) { return p.y >= r.y1; });
}

std::optional<float> EdgeBuilder::side_for(std::initializer_list<Point> points) const {
  auto all = [&](auto&& beside) { return std::all_of(points.begin(), points.end(), beside); };
  if (all([&](Point p) { return p.x <= area_->x0; })) return area_->x0;
  if (all([&](Point p) { return p.x >= area_->x1; })) return area_->x1;
  return std::nullopt;
}

void EdgeBuilder::push_clipped_edge(Point a, Point b) {
  if (!area_) return push_edge(a, b);
  if (unseen({a, b})) return;
  const std::optional<float> side = side_for({a, b});
  if (!side) return push_edge(a, b);
  // Wholly beside the area: the same rows on that side, which give the
  // pixels between the same winding. Windings along one vertical line add
  // up, so an edge there that ends where this one starts becomes one edge
  // to this one's end (none when they cancel).
  if (!edges_.empty()) {
    Edge& last = edges_.back();
    if (last.x0 == *side && last.x1 == *side && last.y1 == a.y) {
      last.y1 = b.y;
      if (last.y1 == last.y0) edges_.pop_back();
      return;
    }
  }
  push_edge({*side, a.y}, {*side, b.y});
}

void EdgeBuilder::push_edge(Point a, Point b) {
  if (exceeded_) return;
  if (edges_.size() >= max_edges_) {
    // Give the memory back now: the path will not be drawn.
    exceeded_ = true;
    std::vector<Edge>().swap(edges_);
    return;
  }
  edges_.push_back({a.x, a.y, b.x, b.y});
}

void EdgeBuilder::add_line(Point p) {
  min_x_ = std::min(min_x_, std::min(current_.x, p.x));
  min_y_ = std::min(min_y_, std::min(current_.y, p.y));
  max_x_ = std::max(max_x_, std::max(current_.x, p.x));
  max_y_ = std::max(max_y_, std::max(current_.y, p.y));
  if (current_.y != p.y) push_clipped_edge(current_, p);
  current_ = p;
}

void EdgeBuilder::close_subpath() {
  if (!open_) return;
  if (current_ != start_) add_line(start_);
  current_ = start_;
  open_ = false;
}

void EdgeBuilder::move_to(float x, float y) {
  if (!finite_point(x, y)) return;
  if (open_ && current_ != start_) close_subpath();
  start_ = current_ = clamp_point(x, y);
  open_ = true;
}

void EdgeBuilder::line_to(float x, float y) {
  if (!finite_point(x, y)) return;
  if (!open_) {
    start_ = current_;
    open_ = true;
  }
  add_line(clamp_point(x, y));
}

void EdgeBuilder::close() { close_subpath(); }

void EdgeBuilder::cubic_to(float x1, float y1, float x2, float y2, float x3, float y3) {
  if (!finite_point(x1, y1) || !finite_point(x2, y2) || !finite_point(x3, y3)) return;
  if (exceeded_) return;  // nothing of this path is drawn; spare the work
  if (!open_) {
    start_ = current_;
    open_ = true;
  }
  const Point p0 = current_;
  const Point p1 = clamp_point(x1, y1);
  const Point p2 = clamp_point(x2, y2);
  const Point p3 = clamp_point(x3, y3);
  // A curve that no pixel of the drawn area sees needs no flattening; one
  // wholly beside it gives the area the winding of its chord.
  if (area_ && (unseen({p0, p1, p2, p3}) || side_for({p0, p1, p2, p3}))) {
    add_line(p3);
    return;
  }

  const float ddx = std::max(std::fabs(p0.x - 2 * p1.x + p2.x), std::fabs(p1.x - 2 * p2.x + p3.x));
  const float ddy = std::max(std::fabs(p0.y - 2 * p1.y + p2.y), std::fabs(p1.y - 2 * p2.y + p3.y));
  const float nf = std::ceil(std::sqrt(std::hypot(ddx, ddy) * 0.75f / kFlattenTolerance));
  const uint32_t n = std::isfinite(nf) ? saturating_cast<uint32_t>(nf) : 0;
  if (n <= 1) {
    add_line(p3);
    return;
  }
  const uint32_t count = std::min(n, kMaxCurveLines);
  const float step = 1.0f / static_cast<float>(count);
  for (uint32_t i = 1; i < count; ++i) {
    const float t = static_cast<float>(i) * step;
    const float u = 1 - t;
    const float b0 = u * u * u;
    const float b1 = 3 * u * u * t;
    const float b2 = 3 * u * t * t;
    const float b3 = t * t * t;
    // The weights sum to 1 only up to rounding: clamped again so that a
    // curve along the border cannot step past it.
    add_line(clamp_point(b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x, b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y));
  }
  add_line(p3);
}

Result<EdgeList> EdgeBuilder::finish() && {
  close_subpath();
  if (exceeded_) {
    return Error::limit("path has more than " + std::to_string(max_edges_) + " edges");
  }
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
  return out;
}

}  // namespace kx
