// The stream data of a Coons patch mesh (ShadingType 6, 16-bit
// coordinates, 8-bit RGB colours and flags) covering [0, 1] x [0, 1] with a
// side x side grid of square patches, its colours changing smoothly across
// it: fine meshes for tests and benchmarks of mesh drawing.
#pragma once

#include <cstdint>
#include <string>

namespace kx::testing {

inline std::string coons_grid_data(int side) {
  std::string data;
  auto coordinate = [&](double unit) {
    const auto v = static_cast<uint32_t>(unit * 65535 + 0.5);
    data += static_cast<char>(v >> 8);
    data += static_cast<char>(v);
  };
  const double step = 1.0 / side;
  for (int row = 0; row < side; ++row) {
    for (int col = 0; col < side; ++col) {
      const double x0 = col * step, y0 = row * step, x1 = x0 + step, y1 = y0 + step;
      const double pts[12][2] = {{x0, y0}, {x0, y0 + step / 3}, {x0, y1 - step / 3}, {x0, y1},
                                 {x0 + step / 3, y1}, {x1 - step / 3, y1}, {x1, y1}, {x1, y1 - step / 3},
                                 {x1, y0 + step / 3}, {x1, y0}, {x1 - step / 3, y0}, {x0 + step / 3, y0}};
      data += '\0';
      for (const auto& p : pts) coordinate(p[0]), coordinate(p[1]);
      const double corners[4][2] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
      for (const auto& c : corners) {
        data += static_cast<char>(c[0] * 250);
        data += static_cast<char>(c[1] * 250);
        data += static_cast<char>(120);
      }
    }
  }
  return data;
}

}  // namespace kx::testing
