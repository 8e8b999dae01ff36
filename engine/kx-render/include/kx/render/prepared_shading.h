// A shading made ready for one matrix from shading space to device space:
// gradients get their colour table or sample grid (every function call is
// made here, once), meshes become device triangles. Painting then only
// interpolates and looks up.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

#include "kx/geometry.h"
#include "kx/render/canvas_records.h"
#include "kx/render/paint.h"
#include "kx/render/shading.h"
#include "kx/result.h"

namespace kx {

using ColourTable = std::vector<std::array<uint8_t, 3>>;

inline constexpr size_t kShadingTableSize = 1024;

struct PreparedMesh {
  std::vector<PreparedTriangle> triangles;
  // With a function: each corner's colour is (t', 0, 0) and t' is looked up here.
  std::optional<ColourTable> colour_table;
};

// A gradient (axial, radial, function-based) or a mesh.
using PreparedShading = std::variant<std::shared_ptr<const ShadingPaint>, PreparedMesh>;

// `matrix` maps shading space to device space; `use_background` keeps the
// shading's Background for the gradient's outside. Fails only for a
// singular matrix (or a function-based shading's singular /Matrix).
Result<PreparedShading> prepare_shading(const Shading& shading, const Matrix& matrix, bool use_background);

// 1,024 colours of the function over t0..t1 in the colour space.
ColourTable build_shading_lut(const ColorSpace& space, const Function& function, float t0, float t1);

struct ShadingTableCell {
  std::once_flag once;
  ColourTable table;
};

// The shading's table for its function over t0..t1: built once per shading
// parsed by Shading::from_object (any thread may ask), else built anew.
ColourTable shading_table(const Shading& shading, const Function& function, float t0, float t1);

// Patches cut into triangles stop once this many exist.
inline constexpr size_t kMaxPreparedTriangles = 4'000'000;

// The Triangles and Patches kinds (called by prepare_shading).
PreparedMesh prepare_mesh(const Shading& shading, const Shading::Mesh& mesh, const Matrix& matrix);

// The RGB of a function's outputs: a lone output in a space of several
// components is gray; anything else goes through the space.
Rgb shading_colour(const ColorSpace& space, std::span<const float> outputs);

}  // namespace kx
