// Which pixel centres of an image's grid lie in the redaction areas. A row
// of pixels is a segment on the page: rows whose segment is far from every
// rectangle are skipped, and inside a row only the pixels near where the
// segment crosses a rectangle are tested, against the quads whose
// rectangles the row meets. The test itself is always the areas' own.
#include <algorithm>
#include <cmath>

#include "kx/render/image_rows.h"
#include "pixel_redaction.h"

namespace kx::pixel_redaction {
namespace {

constexpr float kRowGrowth = 0.01f;

struct Span {
  uint32_t x0 = 0;
  uint32_t x1 = 0;  // exclusive
};

bool meets(const Rect& a, const Rect& b) { return a.x0 <= b.x1 && a.x1 >= b.x0 && a.y0 <= b.y1 && a.y1 >= b.y0; }

// The v of row y's centres (row 0 is the top one).
float row_v(Grid grid, uint32_t y) { return static_cast<float>(1.0 - (y + 0.5) / grid.height); }

// The centre of pixel x of the row at `v`.
Point centre_at(const Matrix& ctm, Grid grid, uint32_t x, float v) {
  return ctm.transform_point(Point{static_cast<float>((x + 0.5) / grid.width), v});
}

// The pixels of the row whose centres may lie in `r`: where the segment
// p0 + u (p1 - p0), u = (x + 0.5) / width, runs inside `r` grown by a
// margin far above the rounding of the centres, one pixel more each side.
// The whole row when the numbers do not allow telling.
std::optional<Span> crossing(const Rect& r, Point p0, Point p1, uint32_t width) {
  const Span whole{0, width};
  const double scale = std::max({std::fabs(p0.x), std::fabs(p0.y), std::fabs(p1.x), std::fabs(p1.y), std::fabs(r.x0),
                                 std::fabs(r.y0), std::fabs(r.x1), std::fabs(r.y1)});
  if (!std::isfinite(scale)) return whole;
  const double margin = 0.01 + scale * 1e-5;
  double lo = 0;
  double hi = 1;
  const auto clip = [&](double start, double delta, double min, double max) {
    min -= margin;
    max += margin;
    if (std::fabs(delta) < 1e-12) {
      if (start < min || start > max) hi = -1;
      return;
    }
    double t0 = (min - start) / delta;
    double t1 = (max - start) / delta;
    if (t0 > t1) std::swap(t0, t1);
    lo = std::max(lo, t0);
    hi = std::min(hi, t1);
  };
  clip(p0.x, double{p1.x} - p0.x, r.x0, r.x1);
  clip(p0.y, double{p1.y} - p0.y, r.y0, r.y1);
  if (!(lo <= hi)) return std::nullopt;
  const double first = std::floor(lo * width - 0.5) - 1;
  const double last = std::ceil(hi * width - 0.5) + 2;
  Span span;
  span.x0 = first <= 0 ? 0 : static_cast<uint32_t>(std::min<double>(first, width));
  span.x1 = last <= 0 ? 0 : static_cast<uint32_t>(std::min<double>(last, width));
  if (span.x0 >= span.x1) return std::nullopt;
  return span;
}

// Calls sink(x0, x1) for the covered runs of row y, in order, until it
// answers false.
template <class Sink>
void scan_row(const RedactionAreas& areas, const Matrix& ctm, Grid grid, uint32_t y, Sink&& sink) {
  const float v = row_v(grid, y);
  const Point p0 = ctm.transform_point(Point{0, v});
  const Point p1 = ctm.transform_point(Point{1, v});
  const Rect box{std::min(p0.x, p1.x) - kRowGrowth, std::min(p0.y, p1.y) - kRowGrowth,
                 std::max(p0.x, p1.x) + kRowGrowth, std::max(p0.y, p1.y) + kRowGrowth};
  if (!areas.touches_rect(box)) return;

  // The quads whose rectangles the row meets, and where it may be in them.
  const size_t n = std::min(areas.quads.size(), areas.rects.size());
  std::vector<size_t> near;
  std::vector<Span> spans;
  for (size_t i = 0; i < n; ++i) {
    if (!meets(areas.rects[i], box)) continue;
    near.push_back(i);
    if (const std::optional<Span> s = crossing(areas.rects[i], p0, p1, grid.width)) spans.push_back(*s);
  }
  if (spans.empty()) return;
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.x0 < b.x0; });
  std::vector<Span> merged;
  for (const Span& s : spans) {
    if (!merged.empty() && s.x0 <= merged.back().x1) {
      merged.back().x1 = std::max(merged.back().x1, s.x1);
    } else {
      merged.push_back(s);
    }
  }

  // A point can only be in a quad whose rectangle the row meets.
  RedactionAreas local;
  const RedactionAreas* tested = &areas;
  if (near.size() < n) {
    local.quads.reserve(near.size());
    local.rects.reserve(near.size());
    for (size_t i : near) {
      local.quads.push_back(areas.quads[i]);
      local.rects.push_back(areas.rects[i]);
    }
    tested = &local;
  }
  for (const Span& s : merged) {
    uint32_t start = 0;
    bool open = false;
    for (uint32_t x = s.x0; x < s.x1; ++x) {
      const Point p = centre_at(ctm, grid, x, v);
      const bool in = tested->contains(p.x, p.y);
      if (in && !open) {
        start = x;
        open = true;
      } else if (!in && open) {
        open = false;
        if (!sink(start, x)) return;
      }
    }
    if (open && !sink(start, s.x1)) return;
  }
}

uint8_t unit_byte(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return static_cast<uint8_t>(std::clamp<long>(std::lround(v * 255.0f), 0, 255));
}

}  // namespace

bool grid_covered(const RedactionAreas& areas, const Matrix& ctm, Grid grid) {
  if (areas.empty() || grid.width == 0) return false;
  for (uint32_t y = 0; y < grid.height; ++y) {
    bool found = false;
    scan_row(areas, ctm, grid, y, [&](uint32_t, uint32_t) {
      found = true;
      return false;
    });
    if (found) return true;
  }
  return false;
}

void for_covered_runs(const RedactionAreas& areas, const Matrix& ctm, Grid grid, const CoveredRun& run) {
  if (areas.empty() || grid.width == 0) return;
  for_image_chunks(grid.pixels(), grid.height, [&](size_t row) {
    const auto y = static_cast<uint32_t>(row);
    scan_row(areas, ctm, grid, y, [&](uint32_t x0, uint32_t x1) {
      run(y, x0, x1);
      return true;
    });
  });
}

std::array<uint8_t, 3> fill_bytes(const std::optional<FillColor>& fill, uint32_t channels) {
  if (!fill) return {0, 0, 0};
  if (channels == 1) {
    const uint8_t gray = unit_byte(0.299f * fill->r + 0.587f * fill->g + 0.114f * fill->b);
    return {gray, gray, gray};
  }
  return {unit_byte(fill->r), unit_byte(fill->g), unit_byte(fill->b)};
}

}  // namespace kx::pixel_redaction
