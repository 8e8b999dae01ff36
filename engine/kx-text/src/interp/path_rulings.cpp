// Paths as text extraction sees them: segments and rectangles for ruling
// lines, the bounds of every point for the clip rectangle.
#include <algorithm>
#include <cmath>

#include "kx/text/text_interpreter.h"

namespace kx::text {

namespace {

// Collects a path as page-space segments, upright rectangles and one running bounding box, then
// turns what looks like a thin line into rulings. transform_point widens the bounds for each
// finite point, while line_to and add_rectangle store the geometry that paint_path later reads.
// paint_path ends in finish_path, which applies a pending clip and clears the path state. Rulings
// are therefore tested against the clip in force before this path's own clip takes effect.
float nan_min(float a, float b) { return std::isnan(a) ? b : std::isnan(b) ? a : std::min(a, b); }
float nan_max(float a, float b) { return std::isnan(a) ? b : std::isnan(b) ? a : std::max(a, b); }

}  // namespace

std::optional<Point> TextInterpreter::transform_point(float x, float y) {
  const Point p = gstate_.ctm.transform_point({x, y});
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
  if (!path_bounds_) {
    path_bounds_ = Rect{p.x, p.y, p.x, p.y};
  } else {
    path_bounds_->x0 = nan_min(path_bounds_->x0, p.x);
    path_bounds_->y0 = nan_min(path_bounds_->y0, p.y);
    path_bounds_->x1 = nan_max(path_bounds_->x1, p.x);
    path_bounds_->y1 = nan_max(path_bounds_->y1, p.y);
  }
  return p;
}

// A missing point is skipped and the current point stays, so the next segment spans the gap.
// Without a current point, p only becomes the start of the next segment.
void TextInterpreter::line_to(std::optional<Point> p) {
  if (!p) return;
  if (current_point_ && path_segments_.size() < kMaxPathSegments) {
    path_segments_.push_back({current_point_->x, current_point_->y, p->x, p->y});
  }
  current_point_ = p;
}

void TextInterpreter::add_rectangle(std::optional<Point> p0, std::optional<Point> p1, std::optional<Point> p2,
                                    std::optional<Point> p3) {
  if (!p0 || !p1 || !p2 || !p3 || path_segments_.size() > kMaxPathSegments - 1) return;
  path_segments_.push_back({p0->x, p0->y, p1->x, p1->y});
  path_segments_.push_back({p1->x, p1->y, p2->x, p2->y});
  path_segments_.push_back({p2->x, p2->y, p3->x, p3->y});
  path_segments_.push_back({p3->x, p3->y, p0->x, p0->y});
  // One near-zero delta is enough, so a rectangle turned by 90 degrees still counts. One turned by
  // 45 degrees leaves its four segments but no rectangle.
  const auto axis_parallel = [](Point a, Point b) {
    return std::fabs(b.x - a.x) < 0.01f || std::fabs(b.y - a.y) < 0.01f;
  };
  if (axis_parallel(*p0, *p1) && axis_parallel(*p1, *p2)) {
    path_rects_.push_back(
        {std::min(p0->x, p2->x), std::min(p0->y, p2->y), std::max(p0->x, p2->x), std::max(p0->y, p2->y)});
  }
}

bool TextInterpreter::meets_clip(const Rect& r) const {
  if (!gstate_.clip) return true;
  const Rect& c = *gstate_.clip;
  return r.x0 <= c.x1 + 0.5f && r.x1 >= c.x0 - 0.5f && r.y0 <= c.y1 + 0.5f && r.y1 >= c.y0 - 0.5f;
}

void TextInterpreter::add_ruling(const Rect& r) {
  if (rulings_.size() < kMaxRulings && meets_clip(r)) rulings_.push_back(r);
}

void TextInterpreter::paint_path(bool stroke, bool fill) {
  if (hidden_depth_ == 0 && rulings_.size() < kMaxRulings) {
    if (stroke && gstate_.stroke.rgb != 0xFFFFFF) {
      const Matrix& m = gstate_.ctm;
      const float scale = std::sqrt(std::fabs(m.a * m.d - m.b * m.c)) * gstate_.line_width;
      // Half the stroke width in page units, with the full width held between 0.1 and 3. A matrix
      // scaling by 2 and a line width of 1 give 1, so a segment from (10, 50) to (110, 50.4)
      // becomes the ruling {10, 49.2, 110, 51.2}.
      const float o = std::min(std::max(scale, 0.1f), 3.0f) * 0.5f;
      for (const auto& s : path_segments_) {
        const float dx = std::fabs(s[2] - s[0]);
        const float dy = std::fabs(s[3] - s[1]);
        if (dx > 1 && dy <= 0.5f) {
          const float ym = (s[1] + s[3]) * 0.5f;
          add_ruling({std::min(s[0], s[2]), ym - o, std::max(s[0], s[2]), ym + o});
        } else if (dx <= 0.5f && dy > 1) {
          const float xm = (s[0] + s[2]) * 0.5f;
          add_ruling({xm - o, std::min(s[1], s[3]), xm + o, std::max(s[1], s[3])});
        }
      }
    }
    if (fill && gstate_.fill.rgb != 0xFFFFFF) {
      for (const Rect& r : path_rects_) {
        const float w = r.x1 - r.x0;
        const float h = r.y1 - r.y0;
        // A filled bar of 100 by 2 is a ruling, a box of 40 by 10 is too thick, and a dot of 0.8
        // by 0.8 is too short.
        if (std::min(w, h) <= 3 && std::max(w, h) > 1) add_ruling(r);
      }
    }
  }
  finish_path();
}

void TextInterpreter::finish_path() {
  if (clip_pending_) {
    clip_pending_ = false;
    // A pending clip with no points collapses to an empty rectangle at the origin instead of
    // leaving the old clip in place.
    Rect clip = path_bounds_.value_or(Rect{0, 0, 0, 0});
    if (gstate_.clip) {
      const Rect& old = *gstate_.clip;
      clip = {std::max(clip.x0, old.x0), std::max(clip.y0, old.y0), std::min(clip.x1, old.x1),
              std::min(clip.y1, old.y1)};
      // Disjoint clips would give an inverted rectangle. An old clip of {0, 0, 100, 100} and a
      // path of {120, 10, 200, 50} give x1 = 100 below x0 = 120, so x1 is raised to 120 and the
      // width is zero.
      if (clip.x1 < clip.x0) clip.x1 = clip.x0;
      if (clip.y1 < clip.y0) clip.y1 = clip.y0;
    }
    gstate_.clip = clip;
  }
  path_bounds_.reset();
  current_point_.reset();
  subpath_start_.reset();
  path_segments_.clear();
  path_rects_.clear();
}

}  // namespace kx::text
