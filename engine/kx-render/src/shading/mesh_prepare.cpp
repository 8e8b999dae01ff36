// Mesh shadings as device triangles: free-form and lattice triangles map
// one to one; Coons and tensor patches are evaluated on a grid of about one
// step per six device pixels (2 to 48 steps a side) and cut into two
// triangles a cell.
#include <cmath>

#include "kx/render/prepared_shading.h"

namespace kx {

namespace {

using Colour3 = std::array<float, 3>;

struct VertexColours {
  const Shading& shading;
  const Shading::Mesh& mesh;

  Colour3 at(std::span<const float> components) const {
    if (mesh.function) {
      const float t = components.empty() ? 0.0f : components[0];
      const float t_prime = mesh.t1 == mesh.t0 ? 0.0f : (t - mesh.t0) / (mesh.t1 - mesh.t0);
      return {t_prime, 0, 0};
    }
    const Rgb c = shading.colour_space->to_rgb(components);
    return {c.r, c.g, c.b};
  }
};

PreparedTriangle make_triangle(const std::array<Point, 3>& p, const std::array<Colour3, 3>& c) {
  PreparedTriangle t;
  for (size_t i = 0; i < 3; ++i) {
    t.xy[2 * i] = p[i].x;
    t.xy[2 * i + 1] = p[i].y;
    for (size_t j = 0; j < 3; ++j) t.rgb[3 * i + j] = c[i][j];
  }
  return t;
}

std::array<float, 4> bernstein(float s) {
  const float r = 1 - s;
  return {r * r * r, 3 * s * r * r, 3 * s * s * r, s * s * s};
}

// The patch's control points on the device and its steps a side: one for
// about every six device pixels of its larger extent, 2 to 48; none when
// the extent is not finite (NaN coordinates are left out of the box).
size_t device_points(const MeshPatch& patch, const Matrix& m, std::array<Point, 16>& p) {
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (size_t i = 0; i < 16; ++i) {
    p[i] = m.transform_point(patch.points[i]);
    x0 = std::fmin(x0, p[i].x);
    x1 = std::fmax(x1, p[i].x);
    y0 = std::fmin(y0, p[i].y);
    y1 = std::fmax(y1, p[i].y);
  }
  const float width = x1 - x0 > 0 ? x1 - x0 : 0.0f;
  const float height = y1 - y0 > 0 ? y1 - y0 : 0.0f;
  const float extent = std::fmax(width, height);
  if (!std::isfinite(extent)) return 0;
  return static_cast<size_t>(std::clamp(std::ceil(double{extent} / 6), 2.0, 48.0));
}

void tessellate(const MeshPatch& patch, const ShadingMesh& data, const VertexColours& colours, const Matrix& m,
                std::vector<PreparedTriangle>& out) {
  std::array<Point, 16> p;
  const size_t n = device_points(patch, m, p);
  if (n == 0) return;

  // Corners at p00, p03, p33, p30.
  std::array<Colour3, 4> corner;
  for (uint32_t k = 0; k < 4; ++k) corner[k] = colours.at(data.colour(patch.colours, k));

  // Grid point (i, k): u = k / n weighs the first index of pij, v = i / n the second.
  const size_t side = n + 1;
  std::vector<Point> grid(side * side);
  std::vector<Colour3> grid_colour(side * side);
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
      grid[i * side + k] = {x, y};
      const float w00 = (1 - u) * (1 - v), w03 = (1 - u) * v, w33 = u * v, w30 = u * (1 - v);
      Colour3& c = grid_colour[i * side + k];
      for (size_t j = 0; j < 3; ++j) {
        c[j] = w00 * corner[0][j] + w03 * corner[1][j] + w33 * corner[2][j] + w30 * corner[3][j];
      }
    }
  }
  auto g = [&](size_t i, size_t k) { return grid[i * side + k]; };
  auto gc = [&](size_t i, size_t k) { return grid_colour[i * side + k]; };
  for (size_t i = 0; i < n; ++i) {
    for (size_t k = 0; k < n; ++k) {
      out.push_back(make_triangle({g(i, k), g(i, k + 1), g(i + 1, k + 1)}, {gc(i, k), gc(i, k + 1), gc(i + 1, k + 1)}));
      out.push_back(make_triangle({g(i, k), g(i + 1, k + 1), g(i + 1, k)}, {gc(i, k), gc(i + 1, k + 1), gc(i + 1, k)}));
    }
  }
}

}  // namespace

PreparedMesh prepare_mesh(const Shading& shading, const Shading::Mesh& mesh, const Matrix& matrix) {
  PreparedMesh out;
  if (mesh.function) out.colour_table = shading_table(shading, *mesh.function, mesh.t0, mesh.t1);
  if (!mesh.mesh) return out;
  const ShadingMesh& data = *mesh.mesh;
  const VertexColours colours{shading, mesh};
  out.triangles.reserve(data.triangles.size());
  for (const MeshTriangle& t : data.triangles) {
    out.triangles.push_back(make_triangle(
        {matrix.transform_point(t.points[0]), matrix.transform_point(t.points[1]), matrix.transform_point(t.points[2])},
        {colours.at(data.colour(t.colours, 0)), colours.at(data.colour(t.colours, 1)),
         colours.at(data.colour(t.colours, 2))}));
  }
  // The triangles of every patch are counted first: growing the list as
  // the patches come would copy it again and again.
  size_t total = out.triangles.size();
  for (const MeshPatch& patch : data.patches) {
    if (total > kMaxPreparedTriangles) break;
    std::array<Point, 16> p;
    const size_t n = device_points(patch, matrix, p);
    total += 2 * n * n;
  }
  out.triangles.reserve(total);
  for (const MeshPatch& patch : data.patches) {
    if (out.triangles.size() > kMaxPreparedTriangles) break;
    tessellate(patch, data, colours, matrix, out.triangles);
  }
  return out;
}

}  // namespace kx
