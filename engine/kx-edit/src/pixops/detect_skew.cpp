#include <algorithm>
#include <cmath>

#include "kx/edit/pixops.h"

namespace kx {

namespace {

constexpr uint32_t kSmallestSide = 16;
constexpr uint32_t kSmallestReduced = 8;
// The longer side of the reduced page, in cells: enough for the lines of
// body text, and each projection stays one pass over a few thousand points.
constexpr uint32_t kReducedSide = 1200;
constexpr uint32_t kDarkest = 160;
constexpr size_t kFewestPoints = 50;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kWidestAngle = 15.0f;
// The best angle must beat no rotation by this much to count as skew.
constexpr double kMargin = 1.02;

struct Reduced {
  std::vector<uint8_t> cells;
  uint32_t width = 0;
  uint32_t height = 0;
};

// Means of whole c x c blocks of the gray plane; pixels past the last whole
// block are left out.
Reduced reduce(const std::vector<uint8_t>& gray, uint32_t width, uint32_t height, uint32_t c) {
  Reduced r{{}, width / c, height / c};
  r.cells.resize(size_t{r.width} * r.height);
  const uint64_t area = uint64_t{c} * c;
  std::vector<uint64_t> sums(r.width);
  for (uint32_t cy = 0; cy < r.height; ++cy) {
    std::fill(sums.begin(), sums.end(), 0);
    for (uint32_t y = cy * c; y < (cy + 1) * c; ++y) {
      const uint8_t* line = gray.data() + size_t{y} * width;
      for (uint32_t cx = 0; cx < r.width; ++cx) {
        uint64_t s = 0;
        for (uint32_t x = cx * c; x < (cx + 1) * c; ++x) s += line[x];
        sums[cx] += s;
      }
    }
    for (uint32_t cx = 0; cx < r.width; ++cx) {
      r.cells[size_t{cy} * r.width + cx] = static_cast<uint8_t>(sums[cx] / area);
    }
  }
  return r;
}

// Half-way cases away from zero, to one decimal.
float one_decimal(float degrees) { return std::round(degrees * 10.0f) / 10.0f; }

}  // namespace

std::vector<SkewPoint> dark_points(const std::vector<uint8_t>& reduced, uint32_t width, uint32_t height,
                                   uint32_t threshold) {
  std::vector<SkewPoint> points;
  const float half_width = static_cast<float>(width) / 2.0f;
  const float half_height = static_cast<float>(height) / 2.0f;
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* line = reduced.data() + size_t{y} * width;
    for (uint32_t x = 0; x < width; ++x) {
      if (line[x] < threshold) {
        points.push_back({static_cast<float>(x) - half_width, static_cast<float>(y) - half_height});
      }
    }
  }
  return points;
}

double skew_score(uint32_t bins, const std::vector<SkewPoint>& points, float degrees) {
  const float r = degrees * kDegreesToRadians;
  const float s = std::sin(r);
  const float k = std::cos(r);
  const float middle = static_cast<float>(bins) * 0.5f;
  std::vector<uint32_t> counts(bins);
  for (const SkewPoint& p : points) {
    const float position = p.x * s + p.y * k + middle;
    // Truncation toward zero; the comparison keeps a NaN out as well.
    const uint64_t bin = position > 0.0f ? static_cast<uint64_t>(position) : 0;
    if (bin < bins) ++counts[bin];
  }
  double score = 0;
  for (const uint32_t n : counts) score += static_cast<double>(n) * static_cast<double>(n);
  return score;
}

float detect_skew(const Pixmap& pixmap) {
  const uint32_t width = pixmap.width;
  const uint32_t height = pixmap.height;
  if (width < kSmallestSide || height < kSmallestSide) return 0.0f;
  const uint32_t longer = std::max(width, height);
  const uint32_t c = std::max<uint32_t>(1, static_cast<uint32_t>((uint64_t{longer} + kReducedSide - 1) / kReducedSide));
  if (width / c < kSmallestReduced || height / c < kSmallestReduced) return 0.0f;
  const Reduced reduced = reduce(gray_plane(pixmap), width, height, c);

  uint64_t sum = 0;
  for (const uint8_t v : reduced.cells) sum += v;
  const uint64_t mean = sum / reduced.cells.size();
  const auto threshold = static_cast<uint32_t>(std::min<uint64_t>(3 * mean / 4, kDarkest));
  const std::vector<SkewPoint> points = dark_points(reduced.cells, reduced.width, reduced.height, threshold);
  if (points.size() < kFewestPoints || points.size() > reduced.cells.size() / 2) return 0.0f;

  const uint64_t w = reduced.width;
  const uint64_t h = reduced.height;
  const auto bins = static_cast<uint32_t>(std::ceil(std::sqrt(static_cast<float>(w * w + h * h)))) + 2;

  // Ties keep the earlier angle: only a strictly better score replaces it.
  float best_angle = -kWidestAngle;
  double best = -1.0;
  auto consider = [&](float angle) {
    const double score = skew_score(bins, points, angle);
    if (score > best) {
      best = score;
      best_angle = angle;
    }
  };
  for (float a = -kWidestAngle; a <= kWidestAngle + 0.001f; a += 0.5f) consider(a);
  const float coarse = best_angle;
  for (float a = coarse - 0.5f; a <= coarse + 0.5f + 0.001f; a += 0.1f) consider(a);

  if (kMargin * skew_score(bins, points, 0.0f) > best) return 0.0f;
  return std::clamp(one_decimal(best_angle), -kWidestAngle, kWidestAngle);
}

}  // namespace kx
