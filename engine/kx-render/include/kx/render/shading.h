// Parsed shadings (ShadingType 1 to 7): the colour space, geometry and
// function of a shading dictionary, and for mesh shadings the triangles or
// patches read from the stream's packed bit fields. A Shading is immutable
// and shared; the interpreter memoises it per document (RenderCaches).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "kx/core/object.h"
#include "kx/geometry.h"
#include "kx/render/colour_space.h"
#include "kx/render/function.h"
#include "kx/render/function_readers.h"
#include "kx/render/small_list.h"
#include "kx/result.h"

namespace kx {

class Document;
class RenderInterpreter;

enum class ShadingKind : uint8_t { FunctionBased = 0, Axial = 1, Radial = 2, Triangles = 3, Patches = 4 };

// A triangle of a free-form or lattice mesh in shading space. Its corner
// colours are `colour_count` components each, corner after corner, at
// `colours` in the mesh's colour pool.
struct MeshTriangle {
  std::array<Point, 3> points;
  uint32_t colours = 0;
};

// A tensor-product patch: p00 ... p33 row by row (points[4 * i + j] is pij)
// and the corner colours at p00, p03, p33, p30, in the colour pool.
struct MeshPatch {
  std::array<Point, 16> points;
  uint32_t colours = 0;
};

// What a mesh reader kept: triangles (types 4 and 5) or patches (6 and 7)
// and the colour components they refer to.
struct ShadingMesh {
  uint32_t colour_count = 1;
  std::vector<float> colour_pool;
  std::vector<MeshTriangle> triangles;
  std::vector<MeshPatch> patches;
  // The data held more than the reader's byte limit allows: reading
  // stopped there.
  bool over_limit = false;

  // The bytes the mesh's lists hold.
  uint64_t bytes() const {
    return uint64_t{colour_pool.capacity()} * sizeof(float) + uint64_t{triangles.capacity()} * sizeof(MeshTriangle) +
           uint64_t{patches.capacity()} * sizeof(MeshPatch);
  }

  std::span<const float> colour(uint32_t offset, uint32_t corner) const {
    return std::span<const float>(colour_pool).subspan(offset + size_t{corner} * colour_count, colour_count);
  }
};

// The mesh data of a shading stream, read as big-endian bit fields.
class MeshReader {
 public:
  static constexpr size_t kWindow = 65536;

  MeshReader(StreamSource source, std::vector<float> decode, uint32_t colour_count, uint32_t bits_per_coordinate,
             uint32_t bits_per_component, uint32_t bits_per_flag);

  // `count` (0 to 64) bits, or nothing at the end of the data.
  std::optional<uint64_t> read_bits(uint32_t count);
  // Skips the rest of the byte being read.
  void align();
  std::optional<Point> read_point();
  // The colour's components into `out`; false at the end of the data.
  bool read_color(FloatList& out);

  uint32_t colour_count() const { return colour_count_; }
  uint32_t bits_per_flag() const { return bits_per_flag_; }
  // The fewest bits one vertex record of type 4 or 5 takes (its flag, point
  // and colour, to the next byte).
  uint64_t min_vertex_bits() const;
  // Vertices (types 4, 5) or patches (6, 7) read so far, failed reads included.
  uint64_t record_counter = 0;
  // The most bytes the mesh read may hold (ShadingMesh::bytes); its lists
  // never grow past it.
  uint64_t byte_limit = UINT64_MAX;
  // The bytes of data, when they are all in memory (none for data inflated
  // as it is read).
  std::optional<uint64_t> data_size() const;

 private:
  bool refill_window();
  float decode_value(uint64_t v, uint32_t bits, size_t index) const;

  StreamSource source_;
  std::vector<uint8_t> window_;
  const uint8_t* bytes_ = nullptr;
  size_t length_ = 0;
  size_t pos_ = 0;
  bool ended_ = false;
  uint64_t accumulator_ = 0;
  uint32_t bit_count_ = 0;
  std::vector<float> decode_;
  uint32_t colour_count_;
  uint32_t bits_per_coordinate_;
  uint32_t bits_per_component_;
  uint32_t bits_per_flag_;
};

// Limits of the mesh readers.
inline constexpr uint64_t kMaxMeshVertices = 8'388'608;
inline constexpr size_t kMaxMeshTriangles = 1'000'000;
inline constexpr uint64_t kMaxMeshPatchesRead = 1'048'576;
inline constexpr size_t kMaxMeshPatches = 40'000;
inline constexpr uint32_t kMaxVerticesPerRow = 1'048'576;

// Type 4.
ShadingMesh read_free_form_mesh(MeshReader& reader);
// Type 5, `vertices_per_row` from 2 to kMaxVerticesPerRow.
ShadingMesh read_lattice_mesh(MeshReader& reader, uint32_t vertices_per_row);
// Types 6 (Coons) and 7 (tensor).
ShadingMesh read_patch_mesh(MeshReader& reader, bool tensor);

// The geometry of each kind of shading, in shading space.
struct ShadingFunctionBased {
  float x0 = 0, x1 = 1, y0 = 0, y1 = 1;  // Domain, in its order
  Matrix matrix;
  FunctionPtr function;
};
struct ShadingAxial {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float t0 = 0, t1 = 1;
  FunctionPtr function;
};
struct ShadingRadial {
  float x0 = 0, y0 = 0, r0 = 0, x1 = 0, y1 = 0, r1 = 0;
  float t0 = 0, t1 = 1;
  FunctionPtr function;
};
struct ShadingMeshGeometry {
  FunctionPtr function;  // may be null
  float t0 = 0, t1 = 1;
  std::shared_ptr<const ShadingMesh> mesh;
};

// The colour table of a gradient or mesh function, built by the shading's
// first preparation and reused by every later one (a page may paint one
// shading thousands of times, each through a costly tint transform).
struct ShadingTableCell;

struct Shading {
  using FunctionBased = ShadingFunctionBased;
  using Axial = ShadingAxial;
  using Radial = ShadingRadial;
  using Mesh = ShadingMeshGeometry;

  ColorSpacePtr colour_space;
  ShadingKind kind = ShadingKind::Axial;
  bool extend_start = false;
  bool extend_end = false;
  std::variant<FunctionBased, Axial, Radial, Mesh> geometry;
  std::optional<std::array<uint8_t, 3>> background;
  std::optional<Rect> bbox;  // normalised, shading space
  // Set by from_object; a shading made otherwise builds its table each time.
  std::shared_ptr<ShadingTableCell> table_cell;

  // The shading an operator names: memoised per document by the object's
  // identity, failures included; none when unusable. Never fails.
  static std::shared_ptr<const Shading> parse(const RenderInterpreter& interp, const Object& object);
  // `colour_spaces` is the ColorSpace dictionary of the resources in force.
  static Result<Shading> from_object(const Document& doc, const std::optional<Dict>& colour_spaces,
                                     const Object& object);
};

}  // namespace kx
