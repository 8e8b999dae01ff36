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
  std::vector<DevicePatch> patches;
  // A mesh whose device parts pass ShadingWork::keep_bytes: the lists are
  // empty and the parts are read again from the mesh's data when drawn.
  std::shared_ptr<const MeshParts> streamed;
  // With a function: each corner's colour is (t', 0, 0) and t' is looked up here.
  std::optional<ColourTable> colour_table;
  // The pixels the boxes of the kept triangles and patches cover in the
  // drawn area, added up.
  uint64_t painted = 0;
  // Preparation ended early: the caller stopped, the function budget ran
  // out (no colour table then) or the pixels passed the allowance.
  bool cut_short = false;
  // The vertex colours' tint transforms spent the function budget.
  bool colours_spent = false;
};

// What one preparation may use beside the shading and its matrix.
struct ShadingWork {
  // Function evaluations and the caller's stop; none: unbounded.
  EvalBudget* budget = nullptr;
  // The device pixels drawn: mesh parts wholly outside are left out.
  std::optional<IRect> area;
  // The pixels a mesh's triangles and patches may cover together (each
  // counted by its box within the area); past them the rest is left out.
  uint64_t max_paint = UINT64_MAX;
  // The bytes of device triangles and patches kept; a mesh needing more is
  // drawn from its data (Limits::mesh_byte_limit).
  uint64_t keep_bytes = UINT64_MAX;
};

// A gradient (axial, radial, function-based) or a mesh.
using PreparedShading = std::variant<std::shared_ptr<const ShadingPaint>, PreparedMesh>;

// `matrix` maps shading space to device space; `use_background` keeps the
// shading's Background for the gradient's outside. Fails for a singular
// matrix (or a function-based shading's singular /Matrix), and with the
// limit error when a gradient's function samples stop on the budget (a
// mesh then comes back cut short).
Result<PreparedShading> prepare_shading(const Shading& shading, const Matrix& matrix, bool use_background,
                                        const ShadingWork& work = {});

// 1,024 colours of the function over t0..t1 in the colour space; empty
// when `budget` ends the sampling.
ColourTable build_shading_lut(const ColorSpace& space, const Function& function, float t0, float t1,
                              EvalBudget* budget = nullptr);

struct ShadingTableCell {
  std::mutex mutex;
  ColourTable table;  // empty until built whole
};

// The shading's table for its function over t0..t1: built once per shading
// parsed by Shading::from_object (any thread may ask; a build the budget
// ended is not kept), else built anew. Empty when the budget ended it.
ColourTable shading_table(const Shading& shading, const Function& function, float t0, float t1,
                          EvalBudget* budget = nullptr);

// The Triangles and Patches kinds (called by prepare_shading).
PreparedMesh prepare_mesh(const Shading& shading, const Shading::Mesh& mesh, const Matrix& matrix,
                          const ShadingWork& work = {});

// The RGB of a function's outputs: a lone output in a space of several
// components is gray; anything else goes through the space.
Rgb shading_colour(const ColorSpace& space, std::span<const float> outputs, uint64_t* operations = nullptr);

}  // namespace kx
