// A device patch cut into triangles for drawing: the Bezier surface
// evaluated on a steps x steps grid, corner colours blended bilinearly,
// two triangles a cell. Bands cut a patch when they draw it, so a
// recording holds one small record a patch instead of its triangles.
#include <algorithm>

#include "kx/render/canvas_records.h"

namespace kx {

namespace {

using Colour3 = std::array<float, 3>;

std::array<float, 4> bernstein(float s) {
  const float r = 1 - s;
  return {r * r * r, 3 * s * r * r, 3 * s * s * r, s * s * s};
}

// The grid of points, which lives on the stack.
constexpr size_t kMaxSide = DevicePatch::kMaxSteps + 1;

}  // namespace

PreparedTriangle make_triangle(const std::array<Point, 3>& p, const std::array<Colour3, 3>& c) {
  PreparedTriangle t;
  for (size_t i = 0; i < 3; ++i) {
    t.xy[2 * i] = p[i].x;
    t.xy[2 * i + 1] = p[i].y;
    for (size_t j = 0; j < 3; ++j) t.rgb[3 * i + j] = c[i][j];
  }
  return t;
}

std::array<PreparedTriangle, 2> corner_triangles(const DevicePatch& patch) {
  // The surface passes through the corners, and the weights of the grid
  // below are exactly 0 and 1 there.
  const std::array<Point, 16>& p = patch.points;
  const std::array<Colour3, 4>& corner = patch.corners;
  return {make_triangle({p[0], p[12], p[15]}, {corner[0], corner[3], corner[2]}),
          make_triangle({p[0], p[15], p[3]}, {corner[0], corner[2], corner[1]})};
}

void tessellate_patch(const DevicePatch& patch, std::vector<PreparedTriangle>& out) {
  const size_t n = std::clamp<size_t>(patch.steps, 1, kMaxSide - 1);
  const std::array<Point, 16>& p = patch.points;
  const std::array<Colour3, 4>& corner = patch.corners;
  if (n == 1) {
    const std::array<PreparedTriangle, 2> two = corner_triangles(patch);
    out.insert(out.end(), two.begin(), two.end());
    return;
  }

  // Grid point (i, k): u = k / n weighs the first index of pij, v = i / n the second.
  const size_t side = n + 1;
  // Plain floats, left unset: a Point array would be zeroed (19 KB) for
  // every patch cut, however few steps it takes.
  std::array<float, kMaxSide * kMaxSide> grid_x, grid_y;
  std::array<Colour3, kMaxSide * kMaxSide> grid_colour;
  for (size_t i = 0; i <= n; ++i) {
    const float v = static_cast<float>(i) / static_cast<float>(n);
    const std::array<float, 4> bv = bernstein(v);
    for (size_t k = 0; k <= n; ++k) {
      const float u = static_cast<float>(k) / static_cast<float>(n);
      const std::array<float, 4> bu = bernstein(u);
      float x = 0, y = 0;
      for (size_t a = 0; a < 4; ++a) {
        for (size_t b = 0; b < 4; ++b) {
          const float w = bu[a] * bv[b];
          x += w * p[4 * a + b].x;
          y += w * p[4 * a + b].y;
        }
      }
      grid_x[i * side + k] = x;
      grid_y[i * side + k] = y;
      const float w00 = (1 - u) * (1 - v), w03 = (1 - u) * v, w33 = u * v, w30 = u * (1 - v);
      Colour3& c = grid_colour[i * side + k];
      for (size_t j = 0; j < 3; ++j) {
        c[j] = w00 * corner[0][j] + w03 * corner[1][j] + w33 * corner[2][j] + w30 * corner[3][j];
      }
    }
  }
  auto g = [&](size_t i, size_t k) { return Point{grid_x[i * side + k], grid_y[i * side + k]}; };
  auto gc = [&](size_t i, size_t k) { return grid_colour[i * side + k]; };
  out.reserve(out.size() + 2 * n * n);
  for (size_t i = 0; i < n; ++i) {
    for (size_t k = 0; k < n; ++k) {
      out.push_back(make_triangle({g(i, k), g(i, k + 1), g(i + 1, k + 1)}, {gc(i, k), gc(i, k + 1), gc(i + 1, k + 1)}));
      out.push_back(make_triangle({g(i, k), g(i + 1, k + 1), g(i + 1, k)}, {gc(i, k), gc(i + 1, k + 1), gc(i + 1, k)}));
    }
  }
}

}  // namespace kx
