// Mesh shading data: packed big-endian bit fields read through a window
// (the whole decoded data, or an on-demand inflater), and the three mesh
// layouts built from them. Malformed or short data ends a mesh quietly with
// what was read.
#include <cmath>
#include <cstring>
#include <new>

#include "kx/render/shading.h"

namespace kx {

namespace {

constexpr uint64_t low_bits(uint32_t count) { return count >= 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1; }

}  // namespace

MeshReader::MeshReader(StreamSource source, std::vector<float> decode, uint32_t colour_count,
                       uint32_t bits_per_coordinate, uint32_t bits_per_component, uint32_t bits_per_flag)
    : source_(std::move(source)),
      decode_(std::move(decode)),
      colour_count_(colour_count),
      bits_per_coordinate_(bits_per_coordinate),
      bits_per_component_(bits_per_component),
      bits_per_flag_(bits_per_flag) {
  if (const auto* data = std::get_if<std::vector<uint8_t>>(&source_)) {
    bytes_ = data->data();
    length_ = data->size();
  }
}

std::optional<uint64_t> MeshReader::data_size() const {
  if (std::holds_alternative<std::vector<uint8_t>>(source_)) return length_;
  return std::nullopt;
}

uint64_t MeshReader::min_vertex_bits() const {
  const uint64_t bits = bits_per_flag_ + 2 * uint64_t{bits_per_coordinate_} + uint64_t{colour_count_} * bits_per_component_;
  return (bits + 7) / 8 * 8;
}

bool MeshReader::refill_window() {
  auto* stream = std::get_if<FlateStreamReader>(&source_);
  if (!stream || ended_) return false;
  if (window_.empty()) window_.resize(kWindow);
  const size_t got = stream->read(window_);
  if (got == 0) {
    ended_ = true;
    length_ = pos_ = 0;
    return false;
  }
  bytes_ = window_.data();
  length_ = got;
  pos_ = 0;
  return true;
}

std::optional<uint64_t> MeshReader::read_bits(uint32_t count) {
  if (count == 0) return 0;
  if (bit_count_ < count && bit_count_ <= 56) {
    while (bit_count_ <= 56) {
      if (pos_ == length_ && !refill_window()) break;
      accumulator_ = (accumulator_ << 8) | bytes_[pos_++];
      bit_count_ += 8;
    }
  }
  if (bit_count_ < count) return std::nullopt;
  const uint64_t value = (accumulator_ >> (bit_count_ - count)) & low_bits(count);
  bit_count_ -= count;
  accumulator_ &= low_bits(bit_count_);
  return value;
}

void MeshReader::align() {
  bit_count_ -= bit_count_ % 8;
  accumulator_ &= low_bits(bit_count_);
}

float MeshReader::decode_value(uint64_t v, uint32_t bits, size_t index) const {
  const float dmin = index < decode_.size() ? decode_[index] : 0.0f;
  const float dmax = index + 1 < decode_.size() ? decode_[index + 1] : 1.0f;
  const double max = bits >= 32 ? 4294967295.0 : static_cast<double>(low_bits(bits));
  const float range = dmax - dmin;
  return static_cast<float>(double{dmin} + double{range} * static_cast<double>(v) / max);
}

std::optional<Point> MeshReader::read_point() {
  const std::optional<uint64_t> x = read_bits(bits_per_coordinate_);
  if (!x) return std::nullopt;
  const std::optional<uint64_t> y = read_bits(bits_per_coordinate_);
  if (!y) return std::nullopt;
  return Point{decode_value(*x, bits_per_coordinate_, 0), decode_value(*y, bits_per_coordinate_, 2)};
}

bool MeshReader::read_color(FloatList& out) {
  out.clear();
  for (uint32_t k = 0; k < colour_count_; ++k) {
    const std::optional<uint64_t> v = read_bits(bits_per_component_);
    if (!v) {
      out.clear();
      return false;
    }
    out.push_back(decode_value(*v, bits_per_component_, 4 + 2 * size_t{k}));
  }
  return true;
}

namespace {

struct Vertex {
  Point p;
  FloatList colour;
};

// One vertex of a type 4 or 5 mesh with its flag; nothing ends the mesh.
std::optional<uint64_t> read_vertex(MeshReader& reader, Vertex& v) {
  if (++reader.record_counter > kMaxMeshVertices) return std::nullopt;
  const std::optional<uint64_t> flag = reader.read_bits(reader.bits_per_flag());
  if (!flag) return std::nullopt;
  const std::optional<Point> p = reader.read_point();
  if (!p) return std::nullopt;
  v.p = *p;
  if (!reader.read_color(v.colour)) return std::nullopt;
  reader.align();
  return flag;
}

// Zero, infinite and NaN areas draw nothing.
bool degenerate(Point a, Point b, Point c) {
  const float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  return !(std::isfinite(cross) && cross != 0);
}

// Room for `extra` more elements in one of the mesh's lists: its block at
// least doubles (to `wanted` elements where more are known to come), unless
// the mesh would then hold more than `limit` bytes or the memory is not
// there; then the mesh is marked over the limit and false returned.
template <class T>
bool make_room(ShadingMesh& mesh, std::vector<T>& list, size_t extra, size_t wanted, uint64_t limit) {
  if (list.capacity() - list.size() >= extra) return true;
  const size_t needed = list.size() + extra;
  const uint64_t others = mesh.bytes() - uint64_t{list.capacity()} * sizeof(T);
  const uint64_t room = others < limit ? (limit - others) / sizeof(T) : 0;
  const size_t capacity = static_cast<size_t>(std::min<uint64_t>(std::max({needed, wanted, 2 * list.capacity(), size_t{16}}), room));
  if (capacity >= needed) {
    try {
      list.reserve(capacity);
      return true;
    } catch (const std::bad_alloc&) {
      // No memory for it is the same as no room under the limit.
    }
  }
  mesh.over_limit = true;
  return false;
}

// Records a mesh may still hold by the data left: no record takes less
// than `record_bits`; a guess only for data inflated as it is read.
size_t records_expected(const MeshReader& reader, uint64_t record_bits, size_t most) {
  const std::optional<uint64_t> bytes = reader.data_size();
  if (!bytes || record_bits == 0) return 0;
  return static_cast<size_t>(std::min<uint64_t>(*bytes * 8 / record_bits, most));
}

bool append_colours(ShadingMesh& mesh, const MeshReader& reader,
                    std::initializer_list<std::span<const float>> colours, uint32_t& offset) {
  size_t count = 0;
  for (std::span<const float> c : colours) count += c.size();
  if (!make_room(mesh, mesh.colour_pool, count, 0, reader.byte_limit)) return false;
  offset = static_cast<uint32_t>(mesh.colour_pool.size());
  for (std::span<const float> c : colours) mesh.colour_pool.insert(mesh.colour_pool.end(), c.begin(), c.end());
  return true;
}

// False once the mesh is full.
bool store_triangle(ShadingMesh& mesh, const MeshReader& reader, size_t wanted, Point a, std::span<const float> ca,
                    Point b, std::span<const float> cb, Point c, std::span<const float> cc) {
  if (degenerate(a, b, c)) return true;
  uint32_t colours = 0;
  if (!make_room(mesh, mesh.triangles, 1, wanted, reader.byte_limit) ||
      !append_colours(mesh, reader, {ca, cb, cc}, colours)) {
    return false;
  }
  mesh.triangles.push_back({{a, b, c}, colours});
  return true;
}

}  // namespace

ShadingMesh read_free_form_mesh(MeshReader& reader) {
  ShadingMesh mesh;
  mesh.colour_count = reader.colour_count();
  // A triangle takes at least one vertex.
  const size_t wanted = records_expected(reader, reader.min_vertex_bits(), kMaxMeshTriangles);
  std::optional<std::array<Vertex, 3>> last;
  Vertex v, a, b;
  while (true) {
    const std::optional<uint64_t> flag = read_vertex(reader, v);
    if (!flag) break;
    if (mesh.triangles.size() >= kMaxMeshTriangles) break;
    if (*flag == 0) {
      if (!read_vertex(reader, a) || !read_vertex(reader, b)) break;
      last = {v, a, b};
    } else if (*flag == 1 || *flag == 2) {
      if (!last) continue;
      // Flag 1 continues from the last edge (vb, vc), flag 2 from (va, vc).
      Vertex first = *flag == 1 ? (*last)[1] : (*last)[0];
      last = {std::move(first), (*last)[2], v};
    } else {
      break;
    }
    const auto& t = *last;
    if (!store_triangle(mesh, reader, wanted, t[0].p, t[0].colour, t[1].p, t[1].colour, t[2].p, t[2].colour)) break;
  }
  return mesh;
}

ShadingMesh read_lattice_mesh(MeshReader& reader, uint32_t vertices_per_row) {
  ShadingMesh mesh;
  const uint32_t n = reader.colour_count();
  mesh.colour_count = n;
  const size_t c = vertices_per_row;
  // Two triangles a vertex after the first row.
  const size_t wanted = 2 * records_expected(reader, reader.min_vertex_bits(), kMaxMeshTriangles / 2);
  // Rows kept compact: a point and n components a vertex.
  std::vector<Point> prev_points, points;
  std::vector<float> prev_colours, colours;
  points.reserve(std::min<size_t>(c, 4096));
  Vertex v;
  bool first_row = true;
  while (true) {
    points.clear();
    colours.clear();
    for (size_t j = 0; j < c; ++j) {
      if (!read_vertex(reader, v)) return mesh;
      points.push_back(v.p);
      colours.insert(colours.end(), v.colour.begin(), v.colour.end());
    }
    if (!first_row) {
      auto pc = [&](size_t j) { return std::span<const float>(prev_colours).subspan(j * n, n); };
      auto qc = [&](size_t j) { return std::span<const float>(colours).subspan(j * n, n); };
      for (size_t j = 0; j + 1 < c; ++j) {
        if (!store_triangle(mesh, reader, wanted, prev_points[j], pc(j), prev_points[j + 1], pc(j + 1), points[j],
                            qc(j)) ||
            !store_triangle(mesh, reader, wanted, prev_points[j + 1], pc(j + 1), points[j + 1], qc(j + 1), points[j],
                            qc(j))) {
          return mesh;
        }
      }
      if (mesh.triangles.size() > kMaxMeshTriangles - 1) {
        mesh.triangles.resize(std::min(mesh.triangles.size(), kMaxMeshTriangles));
        return mesh;
      }
    }
    first_row = false;
    std::swap(prev_points, points);
    std::swap(prev_colours, colours);
  }
}

namespace {

// Data order of the 16 points of a patch as grid indices (4 * i + j).
constexpr std::array<uint8_t, 16> kDataOrder = {0, 1, 2, 3, 7, 11, 15, 14, 13, 12, 8, 4, 5, 6, 10, 9};

// The four interior points of a Coons patch from its boundary.
void coons_interior(std::array<Point, 16>& g) {
  auto P = [&](int i, int j) -> const Point& { return g[4 * i + j]; };
  auto x = [](const Point& p) { return p.x; };
  auto y = [](const Point& p) { return p.y; };
  auto eval = [&](auto get, int which) {
    switch (which) {
      case 11:
        return (-4 * get(P(0, 0)) + 6 * (get(P(0, 1)) + get(P(1, 0))) - 2 * (get(P(0, 3)) + get(P(3, 0))) +
                3 * (get(P(3, 1)) + get(P(1, 3))) - get(P(3, 3))) /
               9;
      case 12:
        return (-4 * get(P(0, 3)) + 6 * (get(P(0, 2)) + get(P(1, 3))) - 2 * (get(P(0, 0)) + get(P(3, 3))) +
                3 * (get(P(3, 2)) + get(P(1, 0))) - get(P(3, 0))) /
               9;
      case 21:
        return (-4 * get(P(3, 0)) + 6 * (get(P(3, 1)) + get(P(2, 0))) - 2 * (get(P(3, 3)) + get(P(0, 0))) +
                3 * (get(P(0, 1)) + get(P(2, 3))) - get(P(0, 3))) /
               9;
      default:
        return (-4 * get(P(3, 3)) + 6 * (get(P(3, 2)) + get(P(2, 3))) - 2 * (get(P(3, 0)) + get(P(0, 3))) +
                3 * (get(P(2, 0)) + get(P(0, 2))) - get(P(0, 0))) /
               9;
    }
  };
  const Point p11{eval(x, 11), eval(y, 11)};
  const Point p12{eval(x, 12), eval(y, 12)};
  const Point p21{eval(x, 21), eval(y, 21)};
  const Point p22{eval(x, 22), eval(y, 22)};
  g[5] = p11;
  g[6] = p12;
  g[9] = p21;
  g[10] = p22;
}

// Whether every point has the first one's x, or every one its y (NaN
// counts as different): such a patch covers no area.
bool flat_patch(std::span<const Point> points) {
  bool same_x = true, same_y = true;
  for (const Point& p : points) {
    same_x = same_x && p.x == points[0].x;
    same_y = same_y && p.y == points[0].y;
  }
  return same_x || same_y;
}

}  // namespace

ShadingMesh read_patch_mesh(MeshReader& reader, bool tensor) {
  ShadingMesh mesh;
  const uint32_t n = reader.colour_count();
  mesh.colour_count = n;
  const size_t point_count = tensor ? 16 : 12;
  // The previous patch as read: points in data order, colours c0 to c3.
  std::array<Point, 16> prev_points{}, points{};
  std::vector<float> prev_colours, colours;
  bool have_prev = false;
  FloatList colour;
  // A patch that continues the one before reads eight points and two
  // colours: at least twice a vertex's bits.
  const uint64_t least_bits = reader.min_vertex_bits() * 2;
  const size_t wanted = records_expected(reader, least_bits, kMaxMeshPatches);
  while (mesh.patches.size() < kMaxMeshPatches) {
    if (++reader.record_counter > kMaxMeshPatchesRead) break;
    const std::optional<uint64_t> flag = reader.read_bits(reader.bits_per_flag());
    if (!flag || *flag > 3) break;
    size_t first_point = 0;
    size_t first_colour = 0;
    colours.assign(4 * size_t{n}, 0.0f);
    if (*flag != 0) {
      if (!have_prev) break;
      // The shared edge: the previous patch's points and colours by flag.
      static constexpr std::array<std::array<uint8_t, 4>, 3> kEdge = {{{3, 4, 5, 6}, {6, 7, 8, 9}, {9, 10, 11, 0}}};
      static constexpr std::array<std::array<uint8_t, 2>, 3> kColours = {{{1, 2}, {2, 3}, {3, 0}}};
      const size_t f = *flag - 1;
      for (size_t k = 0; k < 4; ++k) points[k] = prev_points[kEdge[f][k]];
      for (size_t k = 0; k < 2; ++k) {
        std::copy_n(prev_colours.begin() + kColours[f][k] * size_t{n}, n, colours.begin() + k * n);
      }
      first_point = 4;
      first_colour = 2;
    }
    bool ok = true;
    for (size_t k = first_point; k < point_count && ok; ++k) {
      const std::optional<Point> p = reader.read_point();
      if (p) points[k] = *p;
      ok = p.has_value();
    }
    for (size_t k = first_colour; k < 4 && ok; ++k) {
      ok = reader.read_color(colour);
      if (ok) std::copy_n(colour.begin(), n, colours.begin() + k * n);
    }
    reader.align();
    if (!ok) break;

    std::array<Point, 16> grid{};
    for (size_t k = 0; k < point_count; ++k) grid[kDataOrder[k]] = points[k];
    if (!tensor) coons_interior(grid);
    if (!flat_patch(std::span<const Point>(points).first(point_count))) {
      uint32_t offset = 0;
      if (!make_room(mesh, mesh.patches, 1, wanted, reader.byte_limit) ||
          !append_colours(mesh, reader, {colours}, offset)) {
        break;
      }
      mesh.patches.push_back({grid, offset});
    }
    prev_points = points;
    std::swap(prev_colours, colours);
    have_prev = true;
  }
  return mesh;
}

}  // namespace kx
