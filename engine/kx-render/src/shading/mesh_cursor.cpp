// The three mesh layouts read part by part from a mesh's data: free-form
// triangles (type 4), lattices (5) and Coons or tensor patches (6, 7). A
// cursor holds only what the next part needs (the last triangle, the row
// before, the last patch), so a mesh of millions of parts is walked in
// little memory, and copied to mark a place to come back to.
#include <cmath>

#include "kx/render/shading.h"

namespace kx {

namespace {

// Zero, infinite and NaN areas draw nothing.
bool degenerate(Point a, Point b, Point c) {
  // Twice the signed area, so winding does not matter, only zero or not. (0,0), (1,1), (2,2) gives
  // 1 * 2 - 1 * 2 = 0 and is dropped. A NaN coordinate, or products that overflow, fail isfinite
  // and are dropped too.
  const float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  return !(std::isfinite(cross) && cross != 0);
}

// Data order of the 16 points of a patch as grid indices (4 * i + j).
constexpr std::array<uint8_t, 16> kDataOrder = {0, 1, 2, 3, 7, 11, 15, 14, 13, 12, 8, 4, 5, 6, 10, 9};

// The four interior points of a Coons patch from its boundary.
void coons_interior(std::array<Point, 16>& g) {
  // The formulas below read only boundary points (row or column 0 or 3). The weights of each add
  // up to 9 before the division, so moving the boundary moves the interior equally. With x = j
  // along an even grid, point 11 gets (6 * 1 - 2 * 3 + 3 * (1 + 3) - 3) / 9 = 1, its own column.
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
  // Only lines parallel to an axis are caught; a patch collapsed onto a slanted line is still
  // handed on.
  bool same_x = true, same_y = true;
  for (const Point& p : points) {
    same_x = same_x && p.x == points[0].x;
    same_y = same_y && p.y == points[0].y;
  }
  return same_x || same_y;
}

}  // namespace

// Each call starts a new reader at the first part. Compressed data gets an inflater of its own,
// whose creation may fail; decoded bytes are shared through the pointer.
Result<MeshReader> MeshData::open() const {
  if (const auto* flate = std::get_if<Flate>(&bytes)) {
    KX_TRY_ASSIGN(Inflater inflater, Inflater::create(DeflateMode::Zlib));
    return MeshReader(StreamSource(std::in_place_type<FlateStreamReader>, flate->raw, std::move(inflater), flate->cap),
                      decode, colour_count, bits_per_coordinate, bits_per_component, bits_per_flag);
  }
  return MeshReader(std::get<std::shared_ptr<const std::vector<uint8_t>>>(bytes), decode, colour_count,
                    bits_per_coordinate, bits_per_component, bits_per_flag);
}

MeshCursor::MeshCursor(const MeshData& data, MeshReader reader)
    : reader_(std::move(reader)), type_(data.type), per_row_(data.vertices_per_row), n_(data.colour_count) {}

// The reader comes in ready made because copying one can fail, which a constructor cannot report.
// A field that carries state between parts must be added to this list, or a copied cursor would go
// on differently from its source. spare_ is left out: it is only ever written to.
MeshCursor::MeshCursor(const MeshCursor& other, MeshReader reader)
    : reader_(std::move(reader)),
      type_(other.type_),
      per_row_(other.per_row_),
      n_(other.n_),
      ended_(other.ended_),
      last_(other.last_),
      order_(other.order_),
      have_last_(other.have_last_),
      prev_points_(other.prev_points_),
      row_points_(other.row_points_),
      prev_colours_(other.prev_colours_),
      row_colours_(other.row_colours_),
      cell_(other.cell_),
      second_half_(other.second_half_),
      row_ready_(other.row_ready_),
      patch_points_(other.patch_points_),
      patch_colours_(other.patch_colours_),
      have_patch_(other.have_patch_) {}

Result<MeshCursor> MeshCursor::open(const MeshData& data) {
  KX_TRY_ASSIGN(MeshReader reader, data.open());
  return MeshCursor(data, std::move(reader));
}

Result<MeshCursor> MeshCursor::copy() const {
  KX_TRY_ASSIGN(MeshReader reader, reader_.copy());
  MeshCursor out(*this, std::move(reader));
  return out;
}

// Counts capacities, not sizes. ChunkMarks multiplies the result by its 128 marks and makes none
// above 16 MiB in all, so a cursor over 131072 bytes is not marked.
size_t MeshCursor::copy_bytes() const {
  return sizeof(MeshCursor) + reader_.copy_bytes() + (prev_points_.capacity() + row_points_.capacity()) * sizeof(Point) +
         (prev_colours_.capacity() + row_colours_.capacity() + patch_colours_.capacity()) * sizeof(float);
}

std::optional<uint64_t> MeshCursor::read_vertex(Vertex& v) {
  // The counter lives in the reader and is copied with it, so a cursor resumed from a mark still
  // counts from the mesh's start.
  if (++reader_.record_counter > kMaxMeshVertices) return std::nullopt;
  const std::optional<uint64_t> flag = reader_.read_bits(reader_.bits_per_flag());
  if (!flag || !read_vertex_body(v)) return std::nullopt;
  return flag;
}

// On failure v may already hold the new point with an old colour, so callers end the mesh instead
// of using it.
bool MeshCursor::read_vertex_body(Vertex& v) {
  const std::optional<Point> p = reader_.read_point();
  if (!p) return false;
  v.p = *p;
  if (!reader_.read_color(v.colour)) return false;
  reader_.align();
  return true;
}

void MeshCursor::put_triangle(MeshPart& part, Point a, std::span<const float> ca, Point b, std::span<const float> cb,
                              Point c, std::span<const float> cc) const {
  part.patch = false;
  part.points[0] = a, part.points[1] = b, part.points[2] = c;
  // clear() keeps the capacity, so a caller that reuses one part avoids an allocation per
  // triangle. Corner k's colour then starts at k * n_, where readers of the part look for it.
  part.colours.clear();
  for (std::span<const float> colour : {ca, cb, cc}) part.colours.insert(part.colours.end(), colour.begin(), colour.end());
}

bool MeshCursor::next(MeshPart& part) {
  if (ended_) return false;
  bool got = false;
  switch (type_) {
    case 4: got = next_free_form(part); break;
    case 5: got = next_lattice(part); break;
    default: got = next_patch(part); break;
  }
  // The end is final: a failed read can leave the reader in the middle of a record, where further
  // bits would be misread as flags.
  if (!got) ended_ = true;
  return got;
}

bool MeshCursor::next_free_form(MeshPart& part) {
  while (true) {
    if (++reader_.record_counter > kMaxMeshVertices) return false;
    const std::optional<uint64_t> flag = reader_.read_bits(reader_.bits_per_flag());
    if (!flag) return false;
    if (*flag == 0) {
      order_ = {0, 1, 2};
      have_last_ = false;
      // The flags of the second and third vertices are read but ignored.
      if (!read_vertex_body(last_[0]) || !read_vertex(last_[1]) || !read_vertex(last_[2])) return false;
      have_last_ = true;
    } else if (*flag == 1 || *flag == 2) {
      if (!have_last_) {
        // The vertex is still read, to bring the reader to the next flag; continuations before the
        // first flag 0 draw nothing.
        if (!read_vertex_body(spare_)) return false;
        continue;
      }
      // Flag 1 continues from the last edge (vb, vc), flag 2 from (va, vc);
      // the vertex left out takes the new one's place.
      const std::array<uint8_t, 3> o = order_;
      // Only slot numbers move, not vertices. From {0, 1, 2}, flag 1 gives {1, 2, 0} and the new
      // vertex overwrites slot 0; flag 2 gives {0, 2, 1} and it overwrites slot 1.
      order_ = *flag == 1 ? std::array<uint8_t, 3>{o[1], o[2], o[0]} : std::array<uint8_t, 3>{o[0], o[2], o[1]};
      if (!read_vertex_body(last_[order_[2]])) return false;
    } else {
      return false;
    }
    const Vertex &a = last_[order_[0]], &b = last_[order_[1]], &c = last_[order_[2]];
    // The skipped triangle stays in last_, since the next flag may continue from its edges.
    if (degenerate(a.p, b.p, c.p)) continue;
    put_triangle(part, a.p, a.colour, b.p, b.colour, c.p, c.colour);
    return true;
  }
}

bool MeshCursor::next_lattice(MeshPart& part) {
  const size_t c = per_row_;
  while (true) {
    // Cell j lies between columns j and j + 1, so a row of 4 vertices has cells 0 to 2 and gives
    // up to 6 triangles.
    if (row_ready_ && cell_ + 1 < c) {
      const size_t j = cell_;
      auto pc = [&](size_t k) { return std::span<const float>(prev_colours_).subspan(k * n_, n_); };
      auto qc = [&](size_t k) { return std::span<const float>(row_colours_).subspan(k * n_, n_); };
      const bool second = second_half_;
      // The position moves on before the area test, so that continue reaches the next half and not
      // the same one again.
      if (second) {
        second_half_ = false;
        ++cell_;
      } else {
        second_half_ = true;
      }
      if (!second) {
        if (degenerate(prev_points_[j], prev_points_[j + 1], row_points_[j])) continue;
        put_triangle(part, prev_points_[j], pc(j), prev_points_[j + 1], pc(j + 1), row_points_[j], qc(j));
      } else {
        if (degenerate(prev_points_[j + 1], row_points_[j + 1], row_points_[j])) continue;
        put_triangle(part, prev_points_[j + 1], pc(j + 1), row_points_[j + 1], qc(j + 1), row_points_[j], qc(j));
      }
      return true;
    }
    // The next row; the row read becomes the one before.
    if (row_ready_ || !row_points_.empty()) {
      // Swapping reuses both buffers. It is skipped only before the first row, when there is
      // nothing to keep.
      std::swap(prev_points_, row_points_);
      std::swap(prev_colours_, row_colours_);
    }
    row_points_.clear();
    row_colours_.clear();
    // The first reservation is capped, so a huge row length takes memory only as vertices really
    // arrive.
    if (row_points_.capacity() == 0) row_points_.reserve(std::min<size_t>(c, 4096));
    Vertex v;
    for (size_t j = 0; j < c; ++j) {
      // A row cut short is dropped whole.
      if (!read_vertex(v)) return false;
      row_points_.push_back(v.p);
      row_colours_.insert(row_colours_.end(), v.colour.begin(), v.colour.end());
    }
    // False after the first row, which has none above it; the loop then reads a second before
    // making triangles.
    row_ready_ = !prev_points_.empty();
    cell_ = 0;
    second_half_ = false;
  }
}

bool MeshCursor::next_patch(MeshPart& part) {
  const bool tensor = type_ == 7;
  const size_t point_count = tensor ? 16 : 12;
  std::array<Point, 16> points{};
  std::vector<float>& colours = part.colours;
  while (true) {
    if (++reader_.record_counter > kMaxMeshPatchesRead) return false;
    const std::optional<uint64_t> flag = reader_.read_bits(reader_.bits_per_flag());
    if (!flag || *flag > 3) return false;
    size_t first_point = 0;
    size_t first_colour = 0;
    // The caller's buffer is filled directly, so part.colours may be changed even when false is
    // returned.
    colours.assign(4 * size_t{n_}, 0.0f);
    if (*flag != 0) {
      // Unlike a free-form vertex, a patch with no predecessor ends the mesh.
      if (!have_patch_) return false;
      // The shared edge: the previous patch's points and colours by flag.
      static constexpr std::array<std::array<uint8_t, 4>, 3> kEdge = {{{3, 4, 5, 6}, {6, 7, 8, 9}, {9, 10, 11, 0}}};
      static constexpr std::array<std::array<uint8_t, 2>, 3> kColours = {{{1, 2}, {2, 3}, {3, 0}}};
      const size_t f = *flag - 1;
      // Flag 2 takes the old points 6 to 9 as points 0 to 3, and the old colours 2 and 3 as 0 and
      // 1. Both types share the table because their first 12 points run round the boundary alike.
      for (size_t k = 0; k < 4; ++k) points[k] = patch_points_[kEdge[f][k]];
      for (size_t k = 0; k < 2; ++k) {
        std::copy_n(patch_colours_.begin() + kColours[f][k] * size_t{n_}, n_, colours.begin() + k * n_);
      }
      first_point = 4;
      first_colour = 2;
    }
    // A new Coons patch reads 12 points and 4 colours, a continued one 8 and 2; tensor patches
    // read 4 points more.
    bool ok = reader_.read_points(points.data() + first_point, point_count - first_point);
    ok = ok && reader_.read_colours(colours.data() + first_colour * n_, 4 - first_colour);
    reader_.align();
    if (!ok) return false;
    // Saved before the flat test, as the next patch may continue from one that is not drawn, and
    // in data order, which kEdge indexes.
    patch_points_ = points;
    patch_colours_ = colours;
    have_patch_ = true;
    // Only the points read are tested: the zeros in a Coons patch's last four places would hide
    // that all its x are, say, 5.
    if (flat_patch(std::span<const Point>(points).first(point_count))) continue;
    part.patch = true;
    // Data point 4 goes to grid index 7, which is row 1, column 3.
    for (size_t k = 0; k < point_count; ++k) part.points[kDataOrder[k]] = points[k];
    // Must follow the loop above, which puts the boundary in place.
    if (!tensor) coons_interior(part.points);
    return true;
  }
}

ShadingMesh read_whole_mesh(const MeshData& data) {
  ShadingMesh mesh;
  mesh.colour_count = data.colour_count;
  Result<MeshCursor> cursor = MeshCursor::open(data);
  // Data that cannot be opened gives an empty mesh, not an error.
  if (!cursor) return mesh;
  MeshPart part;
  while (cursor->next(part)) {
    // Taken before the insert, so it is the index of the part's first float: with 3 components,
    // the second triangle starts at 9, the second patch at 12.
    const auto offset = static_cast<uint32_t>(mesh.colour_pool.size());
    mesh.colour_pool.insert(mesh.colour_pool.end(), part.colours.begin(), part.colours.end());
    if (part.patch) {
      mesh.patches.push_back({part.points, offset});
    } else {
      mesh.triangles.push_back({{part.points[0], part.points[1], part.points[2]}, offset});
    }
  }
  return mesh;
}

}  // namespace kx
