#include "dash.h"

#include <cmath>
#include <string>
#include <vector>

#include "kx/render/abort_error.h"

namespace kx::stroke {

namespace {

// Where the pattern stands: element index, on or off, length left in it.
class DashState {
 public:
  DashState(std::span<const float> dash, float phase) : dash_(dash) {
    for (float e : dash) sum_ += e;
    period_ = dash.size() % 2 == 1 ? 2 * sum_ : sum_;
    // Reduced over the whole period: an odd array repeats as itself twice,
    // so [3] with phase 4 starts in the gap, not 1 into the dash.
    double ph = std::isfinite(phase) ? std::fmod(double{phase}, period_) : 0.0;
    if (ph < 0) ph += period_;
    phase_ = ph;
  }

  // The state at the start of every polyline.
  void restart() {
    const double e0 = dash_[0];
    if (phase_ == 0) {
      set(0, true, e0);
    } else if (e0 > phase_) {
      set(0, true, e0 - phase_);
    } else {
      const size_t i = dash_.size() == 1 ? 0 : 1;
      set(i, false, dash_[i]);
      skip(std::fmod(phase_ - e0, period_));
    }
  }

  // Moves the pattern on by `distance` without making pieces.
  void advance(double distance) {
    if (distance < left_) {
      left_ -= distance;
      return;
    }
    distance -= left_;
    next();
    skip(std::fmod(distance, period_));
  }

  // Steps to the next element, flipping on and off.
  void next() {
    index_ = index_ + 1 == dash_.size() ? 0 : index_ + 1;
    on_ = !on_;
    left_ = dash_[index_];
  }

  bool on() const { return on_; }
  double left() const { return left_; }
  void consume(double d) { left_ -= d; }

 private:
  void set(size_t index, bool on, double left) {
    index_ = index;
    on_ = on;
    left_ = left;
  }

  // Consumes x < period from the start of the current element. Rounding can
  // leave x a hair above a period's worth of elements; the guard bounds the
  // walk all the same.
  void skip(double x) {
    for (size_t guard = 4 * dash_.size() + 4; x > 0 && x >= left_ && guard > 0; --guard) {
      x -= left_;
      next();
    }
    left_ -= x;
  }

  std::span<const float> dash_;
  double sum_ = 0;
  double period_ = 0;
  double phase_ = 0;
  size_t index_ = 0;
  bool on_ = true;
  double left_ = 0;
};

bool inside(const CullRect& r, Point p) { return p.x >= r.x0 && p.x <= r.x1 && p.y >= r.y0 && p.y <= r.y1; }

class Dasher {
 public:
  Dasher(std::span<const float> dash, float phase, const std::optional<CullRect>& cull, uint64_t max_points,
         StopLook* look)
      : state_(dash, phase), cull_(cull), max_points_(max_points), look_(look) {}

  // A piece that continues the polyline before it carries the pattern on
  // over the culled gap; any other starts it again, moved on by the gap
  // culled before it.
  void polyline(std::span<const Point> pts, bool closed, const PolylineSet::Cut* cut) {
    if (full()) return;
    if (!cut || !cut->continues) state_.restart();
    if (cut && cut->gap > 0) state_.advance(cut->gap);
    crossed_ = false;
    piece_begin_ = out_.points.size();
    if (pts.size() == 1) {
      if (state_.on() && (!cull_ || inside(*cull_, pts[0]))) {
        push(pts[0]);
        end_piece(1);
      }
      return;
    }
    if (state_.on()) push(pts[0]);
    for (size_t k = 0; k + 1 < pts.size(); ++k) segment(pts[k], pts[k + 1]);
    if (closed) segment(pts.back(), pts[0]);
    if (closed && !crossed_ && state_.on()) {
      // No dash boundary along the whole outline: it stays closed, with
      // joins all round and no caps.
      out_.points.resize(piece_begin_);
      for (const Point& p : pts) push(p);
      if (!exceeded_) out_.items.push_back({piece_begin_, out_.points.size(), true});
      return;
    }
    if (state_.on()) end_piece(2);
    out_.points.resize(piece_begin_);
  }

  Result<PolylineSet> finish() && {
    if (look_ && look_->stopped()) return abort_error();
    if (exceeded_) return Error::limit("dashed stroke has more than " + std::to_string(max_points_) + " points");
    return std::move(out_);
  }

 private:
  bool full() const { return exceeded_ || out_.items.size() >= kMaxDashPieces || (look_ && look_->stopped()); }

  static Point at(Point a, Point b, double s, double len) {
    const double f = s / len;
    return {static_cast<float>(a.x + (double{b.x} - a.x) * f), static_cast<float>(a.y + (double{b.y} - a.y) * f)};
  }

  void push(Point p) {
    if (out_.points.size() >= max_points_) {
      exceeded_ = true;
      return;
    }
    out_.points.push_back(p);
  }

  // Adds the open piece when it has at least `min_points`; starts a new one.
  void end_piece(size_t min_points) {
    if (!full() && out_.points.size() - piece_begin_ >= min_points) {
      out_.items.push_back({piece_begin_, out_.points.size(), false});
      if (look_) look_->tick();
    } else {
      out_.points.resize(piece_begin_);
    }
    piece_begin_ = out_.points.size();
  }

  void segment(Point a, Point b) {
    if (full() || (look_ && look_->tick())) return;
    const double len = std::hypot(double{b.x} - a.x, double{b.y} - a.y);
    if (!std::isfinite(len)) return;
    double s0 = 0, s1 = len;
    bool visible = true;
    if (cull_) {
      visible = clip_segment(*cull_, a, b, len, s0, s1);
      if (!visible) s0 = s1 = len;
    }
    if (s0 > 0) {
      // Before the rectangle the pattern only moves on.
      crossed_ = true;
      end_piece(2);
      state_.advance(s0);
      if (state_.on()) push(at(a, b, s0, len));
    }
    double t = s0;
    while (state_.left() < s1 - t && !full()) {
      t += state_.left();
      push(at(a, b, t, len));
      crossed_ = true;
      if (state_.on()) end_piece(2);
      state_.next();
    }
    state_.consume(s1 - t);
    if (s1 < len) {
      crossed_ = true;
      if (state_.on()) push(at(a, b, s1, len));
      end_piece(2);
      state_.advance(len - s1);
      if (state_.on()) push(b);
    } else if (state_.on() && visible && s1 > s0) {
      push(b);
    }
  }

  DashState state_;
  std::optional<CullRect> cull_;
  uint64_t max_points_;
  PolylineSet out_;
  size_t piece_begin_ = 0;
  bool crossed_ = false;
  bool exceeded_ = false;
  StopLook* look_;
};

}  // namespace

bool dash_pattern_usable(std::span<const float> dash) {
  if (dash.empty()) return false;
  double sum = 0;
  for (float e : dash) {
    if (!std::isfinite(e) || e < 0) return false;
    sum += e;
  }
  return std::isfinite(sum) && sum > 0;
}

Result<PolylineSet> dash_polylines(const PolylineSet& lines, std::span<const float> dash, float phase,
                                   const std::optional<CullRect>& cull, uint64_t max_points, StopLook* look) {
  Dasher dasher(dash, phase, cull, max_points, look);
  size_t next_cut = 0;
  for (size_t i = 0; i < lines.items.size(); ++i) {
    const PolylineSet::Cut* cut = nullptr;
    if (next_cut < lines.cuts.size() && lines.cuts[next_cut].item == i) cut = &lines.cuts[next_cut++];
    dasher.polyline(lines.points_of(lines.items[i]), lines.items[i].closed, cut);
  }
  return std::move(dasher).finish();
}

}  // namespace kx::stroke
