// Parsed shadings (ShadingType 1 to 7): the colour space, geometry and
// function of a shading dictionary, and for mesh shadings the triangles or
// patches read from the stream's packed bit fields. A Shading is immutable
// and shared; the interpreter memoises it per document (RenderCaches).
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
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

// A mesh's triangles or patches collected whole (for inspection; drawing
// reads them as it goes, see MeshCursor).
struct ShadingMesh {
  uint32_t colour_count = 1;
  std::vector<float> colour_pool;
  std::vector<MeshTriangle> triangles;
  std::vector<MeshPatch> patches;

  std::span<const float> colour(uint32_t offset, uint32_t corner) const {
    return std::span<const float>(colour_pool).subspan(offset + size_t{corner} * colour_count, colour_count);
  }
};

// The mesh data of a shading stream, read as big-endian bit fields. The
// fields of a mesh are read millions of times, so the common ones (32 bits
// or fewer) come from a 64-bit buffer topped up eight bytes at a time, and
// values are decoded with steps worked out once.
class MeshReader {
 public:
  static constexpr size_t kWindow = 4096;

  MeshReader(StreamSource source, std::vector<float> decode, uint32_t colour_count, uint32_t bits_per_coordinate,
             uint32_t bits_per_component, uint32_t bits_per_flag);
  MeshReader(std::shared_ptr<const std::vector<uint8_t>> data, std::vector<float> decode, uint32_t colour_count,
             uint32_t bits_per_coordinate, uint32_t bits_per_component, uint32_t bits_per_flag);
  MeshReader(MeshReader&&) noexcept = default;
  MeshReader& operator=(MeshReader&&) noexcept = default;

  // A reader that goes on from this one's place; the limit error without
  // memory for it.
  Result<MeshReader> copy() const;

  // `count` (0 to 64) bits, or nothing at the end of the data (a field of
  // 32 bits or fewer is then left unread).
  std::optional<uint64_t> read_bits(uint32_t count) {
    if (count <= 32) {
      uint32_t v;
      if (!take(count, v)) return std::nullopt;
      return v;
    }
    return read_wide(count);
  }
  // Skips the rest of the byte being read.
  void align() {
    const uint32_t partial = bit_count_ % 8;
    accumulator_ <<= partial;
    bit_count_ -= partial;
  }
  std::optional<Point> read_point() {
    uint32_t x, y;
    if (!take(bits_per_coordinate_, x) || !take(bits_per_coordinate_, y)) return std::nullopt;
    return Point{steps_[0].at(x), steps_[1].at(y)};
  }
  // `count` (at most 16) points into `out`; false at the end of the data.
  // The fields are taken first and decoded after, so that the decoding of
  // one point does not wait on the bits of the next.
  bool read_points(Point* out, size_t count) {
    std::array<uint32_t, 32> fields;
    if (!take_fields(bits_per_coordinate_, fields.data(), 2 * count)) return false;
    const Step sx = steps_[0], sy = steps_[1];
    for (size_t k = 0; k < count; ++k) out[k] = Point{sx.at(fields[2 * k]), sy.at(fields[2 * k + 1])};
    return true;
  }
  // The colour's colour_count() components into `out`; false at the end of
  // the data.
  bool read_colour(float* out) { return read_colours(out, 1); }
  // `count` colours one after another (as many read_colour calls).
  bool read_colours(float* out, size_t count) {
    std::array<uint32_t, 16> fields;
    const size_t n = colour_count_;
    if (n * count <= fields.size()) {
      if (!take_fields(bits_per_component_, fields.data(), n * count)) return false;
      for (size_t c = 0; c < count; ++c) {
        for (size_t k = 0; k < n; ++k) out[c * n + k] = steps_[2 + k].at(fields[c * n + k]);
      }
      return true;
    }
    for (size_t i = 0; i < n * count; ++i) {
      uint32_t v;
      if (!take(bits_per_component_, v)) return false;
      out[i] = steps_[2 + i % n].at(v);
    }
    return true;
  }
  bool read_color(FloatList& out) {
    out.resize(colour_count_);
    if (read_colour(out.data())) return true;
    out.clear();
    return false;
  }

  uint32_t colour_count() const { return colour_count_; }
  uint32_t bits_per_flag() const { return bits_per_flag_; }
  // Vertices (types 4, 5) or patches (6, 7) read so far, failed reads included.
  uint64_t record_counter = 0;
  // The bytes a copy holds beside the shared data.
  size_t copy_bytes() const;

 private:
  using Data = std::variant<std::shared_ptr<const std::vector<uint8_t>>, FlateStreamReader>;
  // A decoded value: min + step * field, in double as the Decode range
  // may be wide and the field 32 bits.
  struct Step {
    double min = 0, step = 0;
    float at(uint32_t v) const { return static_cast<float>(min + step * static_cast<double>(v)); }
  };
  MeshReader(Data source, std::vector<float> decode, uint32_t colour_count, uint32_t bits_per_coordinate,
             uint32_t bits_per_component, uint32_t bits_per_flag);
  // `count` (at most 32) bits into `out`; false, reading nothing, when the
  // data has fewer left.
  bool take(uint32_t count, uint32_t& out) {
    if (bit_count_ < count) {
      refill();
      if (bit_count_ < count) return false;
    }
    // Two shifts: one by 64 would be undefined for a count of 0.
    out = static_cast<uint32_t>((accumulator_ >> 1) >> (63 - count));
    accumulator_ <<= count;
    bit_count_ -= count;
    return true;
  }
  // `count` fields of `bits` (at most 32) each, as take() reads them one
  // by one (false at the end of the data, some read), with the reader's
  // place in locals: kept in the members, each field would wait on the
  // store of the one before.
  bool take_fields(uint32_t bits, uint32_t* out, size_t count) {
    uint64_t acc = accumulator_;
    uint32_t have = bit_count_;
    size_t pos = pos_;
    bool ok = true;
    for (size_t k = 0; k < count; ++k) {
      if (have < bits) {
        if (length_ - pos >= 8) {
          // refill()'s eight bytes at once.
          uint64_t word;
          std::memcpy(&word, bytes_ + pos, 8);
          if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
          acc |= word >> have;
          pos += (63 - have) / 8;
          have |= 56;
        } else {
          accumulator_ = acc, bit_count_ = have, pos_ = pos;
          refill();
          acc = accumulator_, have = bit_count_, pos = pos_;
          if (have < bits) {
            ok = false;
            break;
          }
        }
      }
      out[k] = static_cast<uint32_t>((acc >> 1) >> (63 - bits));
      acc <<= bits;
      have -= bits;
    }
    accumulator_ = acc, bit_count_ = have, pos_ = pos;
    return ok;
  }
  std::optional<uint64_t> read_wide(uint32_t count);
  void refill();
  bool refill_window();

  Data source_;
  std::vector<uint8_t> window_;
  const uint8_t* bytes_ = nullptr;
  size_t length_ = 0;
  size_t pos_ = 0;
  bool ended_ = false;
  // The next bits from the top; below the bit_count_ read ones it holds
  // zeros or the bytes that follow (ORed in again unchanged).
  uint64_t accumulator_ = 0;
  uint32_t bit_count_ = 0;
  std::vector<float> decode_;
  // x, y, then each colour component.
  std::vector<Step> steps_;
  uint32_t colour_count_;
  uint32_t bits_per_coordinate_;
  uint32_t bits_per_component_;
  uint32_t bits_per_flag_;
};

// Limits of the mesh readers: records read (a mesh is read again by each
// band it meets, so these bound that work) and the width of a lattice.
inline constexpr uint64_t kMaxMeshVertices = 8'388'608;
inline constexpr uint64_t kMaxMeshPatchesRead = 4'194'304;
inline constexpr uint32_t kMaxVerticesPerRow = 1'048'576;

// The stream of a mesh shading and its layout, kept packed as the file has
// it (or decoded once when it is not plain Flate data) and read again each
// time the mesh is walked: a mesh is never held whole as numbers.
struct MeshData {
  struct Flate {
    SharedBytes raw;
    uint64_t cap = 0;
  };
  uint32_t type = 4;  // ShadingType 4 to 7
  uint32_t vertices_per_row = 0;
  uint32_t colour_count = 1;
  uint32_t bits_per_coordinate = 8, bits_per_component = 8, bits_per_flag = 8;
  std::vector<float> decode;
  std::variant<std::shared_ptr<const std::vector<uint8_t>>, Flate> bytes;

  Result<MeshReader> open() const;
};

// One triangle or patch as read, in shading space: a triangle's corners are
// the first three points; a patch's are pij at 4 * i + j. The corner colours
// (three or four, colour_count components each) follow one another; a
// patch's are those at p00, p03, p33 and p30.
struct MeshPart {
  bool patch = false;
  std::array<Point, 16> points{};
  std::vector<float> colours;
};

// Walks a mesh part by part. Degenerate triangles and flat patches are
// passed over; malformed or short data ends the mesh with what was read.
class MeshCursor {
 public:
  static Result<MeshCursor> open(const MeshData& data);
  // A cursor that goes on from this one's place (a mark to come back to).
  Result<MeshCursor> copy() const;

  // The next part into `part`; false at the end.
  bool next(MeshPart& part);
  // The records read so far.
  uint64_t records() const { return reader_.record_counter; }
  // The bytes a copy holds.
  size_t copy_bytes() const;

 private:
  struct Vertex {
    Point p;
    FloatList colour;
  };
  MeshCursor(const MeshData& data, MeshReader reader);
  // Everything of `other` but its reader, which is `reader`.
  MeshCursor(const MeshCursor& other, MeshReader reader);
  std::optional<uint64_t> read_vertex(Vertex& v);
  bool read_vertex_body(Vertex& v);
  bool next_free_form(MeshPart& part);
  bool next_lattice(MeshPart& part);
  bool next_patch(MeshPart& part);
  void put_triangle(MeshPart& part, Point a, std::span<const float> ca, Point b, std::span<const float> cb, Point c,
                    std::span<const float> cc) const;

  MeshReader reader_;
  uint32_t type_;
  uint32_t per_row_;
  uint32_t n_;
  bool ended_ = false;
  // Free-form: the last triangle's vertices, in the slots `order_` names
  // (a new vertex is read into the slot of the one it replaces, so no
  // colour is copied), and a vertex read with no triangle before.
  std::array<Vertex, 3> last_;
  std::array<uint8_t, 3> order_ = {0, 1, 2};
  bool have_last_ = false;
  Vertex spare_;
  // Lattice: the row before and the row read, points and components; the
  // cell (and its half) given next.
  std::vector<Point> prev_points_, row_points_;
  std::vector<float> prev_colours_, row_colours_;
  size_t cell_ = 0;
  bool second_half_ = false;
  bool row_ready_ = false;
  // Patches: the last one as read (points in data order, colours c0 to c3).
  std::array<Point, 16> patch_points_{};
  std::vector<float> patch_colours_;
  bool have_patch_ = false;
};

// Every part of the mesh, collected.
ShadingMesh read_whole_mesh(const MeshData& data);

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
  std::shared_ptr<const MeshData> data;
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
