// Mesh shadings on the device: free-form and lattice triangles map one to
// one; Coons and tensor patches become device patches, cut into triangles
// only as bands draw them, one step for about every six device pixels of
// their extent near the drawn area (2 to 48 steps a side). Triangles and
// patches wholly outside the drawn area are left out, and together they
// may cover at most the pixels the caller allows.
#include <cmath>

#include "kx/render/graphics_state.h"
#include "kx/render/prepared_shading.h"

namespace kx {

namespace {

using Colour3 = std::array<float, 3>;

// Patches and triangles prepared between two looks at the caller's stop.
constexpr size_t kItemsPerLook = 1024;

struct VertexColours {
  const Shading& shading;
  const Shading::Mesh& mesh;
  EvalBudget* budget;  // tint transforms of the colour space run within it
  bool* spent;         // set once they spent it

  Colour3 at(std::span<const float> components) const {
    if (mesh.function) {
      const float t = components.empty() ? 0.0f : components[0];
      const float t_prime = mesh.t1 == mesh.t0 ? 0.0f : (t - mesh.t0) / (mesh.t1 - mesh.t0);
      return {t_prime, 0, 0};
    }
    const Rgb c = shading.colour_space->to_rgb(components, 0, budget ? budget->operations() : nullptr);
    if (budget && *budget->operations() == 0 && shading.colour_space->converts_through_function()) *spent = true;
    return {c.r, c.g, c.b};
  }
};

// The larger and the smaller of two numbers, neither NaN (what fmax and
// fmin give them, without the calls those make for NaN's sake).
float larger(float a, float b) { return a > b ? a : b; }
float smaller(float a, float b) { return a < b ? a : b; }

// Float bounds of some device points; NaN coordinates are left out.
struct PointBox {
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;

  // Comparisons pass NaN over as fmin and fmax do, without their calls.
  void add(Point p) {
    if (p.x < x0) x0 = p.x;
    if (p.x > x1) x1 = p.x;
    if (p.y < y0) y0 = p.y;
    if (p.y > y1) y1 = p.y;
  }
  // Within `area` (pixels), or empty. Neither has a NaN bound.
  Rect within(const Rect& area) const {
    return {larger(x0, area.x0), larger(y0, area.y0), smaller(x1, area.x1), smaller(y1, area.y1)};
  }
};

// The pixels a box within the area covers, as the paint budget counts them.
uint64_t box_pixels(const Rect& r) {
  if (r.is_empty()) return 0;
  return static_cast<uint64_t>(std::ceil(double{r.x1 - r.x0})) * static_cast<uint64_t>(std::ceil(double{r.y1 - r.y0}));
}

constexpr float kPixelsPerStep = 6;
constexpr double kMaxSteps = DevicePatch::kMaxSteps;

// Patches at most this wide and high (device pixels) are two triangles:
// their edges then lie within a pixel of their curves, and a fine mesh (a
// million patches over a page) cuts a quarter of the triangles.
constexpr float kOneStepExtent = 2;

// Steps a side for a patch measuring `w` x `h` device pixels.
uint32_t patch_steps(float w, float h) {
  const float extent = larger(w > 0 ? w : 0.0f, h > 0 ? h : 0.0f);
  if (extent <= kOneStepExtent) return 1;
  return static_cast<uint32_t>(std::clamp(std::ceil(double{extent} / kPixelsPerStep), 2.0, kMaxSteps));
}

Rect widened(const Rect& r, float by) { return {r.x0 - by, r.y0 - by, r.x1 + by, r.y1 + by}; }

// Counts the pixels of the items kept and answers whether the next may be
// kept: not once the caller stopped or the pixels passed the allowance.
class MeshAdmission {
 public:
  MeshAdmission(const ShadingWork& work, PreparedMesh& out) : work_(work), out_(out) {}

  bool next() {
    if (out_.colours_spent) out_.cut_short = true;
    if (out_.cut_short) return false;
    if (++count_ % kItemsPerLook == 0 && work_.budget && work_.budget->caller_stopped()) out_.cut_short = true;
    return !out_.cut_short;
  }
  void charge(uint64_t pixels) {
    out_.painted = out_.painted > UINT64_MAX - pixels ? UINT64_MAX : out_.painted + pixels;
    if (out_.painted > work_.max_paint) out_.cut_short = true;
  }

 private:
  const ShadingWork& work_;
  PreparedMesh& out_;
  size_t count_ = 0;
};

// A mesh part on the device, whole or left out.
struct DevicePart {
  bool patch = false;
  PreparedTriangle triangle;
  DevicePatch device_patch;
  Rect seen;  // its box within the drawn area
};

// Maps parts to the device; colours are converted only for parts kept.
struct DeviceMapper {
  const Matrix& matrix;
  const VertexColours& colours;
  Rect area;  // the drawn area, a pixel wider

  // False when the part lies wholly outside the area (or is not finite).
  // Without `with_colours` only the part's place is worked out.
  bool map(const MeshPart& part, uint32_t n, DevicePart& out, bool with_colours = true) const {
    auto colour = [&](uint32_t corner) { return colours.at(std::span<const float>(part.colours).subspan(corner * n, n)); };
    if (!part.patch) {
      const std::array<Point, 3> p = {matrix.transform_point(part.points[0]), matrix.transform_point(part.points[1]),
                                      matrix.transform_point(part.points[2])};
      PointBox box;
      for (const Point& q : p) box.add(q);
      out.seen = box.within(area);
      if (out.seen.is_empty() && box.x0 <= box.x1) return false;
      out.patch = false;
      if (with_colours) out.triangle = make_triangle(p, {colour(0), colour(1), colour(2)});
      return true;
    }
    DevicePatch& d = out.device_patch;
    PointBox box;
    for (size_t i = 0; i < 16; ++i) {
      d.points[i] = matrix.transform_point(part.points[i]);
      box.add(d.points[i]);
    }
    // Not finite (NaN coordinates are left out of the box): drawn as nothing.
    if (!std::isfinite(box.x1 - box.x0) || !std::isfinite(box.y1 - box.y0)) return false;
    out.seen = box.within(area);
    if (out.seen.is_empty()) return false;
    d.steps = patch_steps(box.x1 - box.x0, box.y1 - box.y0);
    // The box is limited to the int range; only its meeting the area counts.
    const Rect limited{larger(box.x0, -1e9f), larger(box.y0, -1e9f), smaller(box.x1 + 1, 1e9f),
                       smaller(box.y1 + 1, 1e9f)};
    d.box = limited.round_out();
    if (with_colours) {
      for (uint32_t k = 0; k < 4; ++k) d.corners[k] = colour(k);
    }
    out.patch = true;
    return true;
  }
};

IRect part_box(const DevicePart& part) {
  return part.patch ? part.device_patch.box : Rect{part.seen.x0, part.seen.y0, part.seen.x1 + 1, part.seen.y1 + 1}.round_out();
}

IRect unite(const IRect& a, const IRect& b) {
  if (a.is_empty()) return b;
  if (b.is_empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// A run of parts read one after another, the box of those kept, and the
// cursor at its first part (none: the mesh's start).
struct MeshChunk {
  IRect box;
  uint64_t first = 0;  // the index of its first part in the mesh
  uint64_t parts = 0;
  std::shared_ptr<const MeshCursor> mark;
};

// Parts a block holds: the mesh's parts in blocks of this many, each with
// the box of those kept, tell a band where in a chunk its parts lie. It
// reads a chunk only as far as the last block meeting it and maps only the
// parts of blocks meeting it (a band's edge falls inside a chunk).
constexpr uint64_t kBlockParts = 256;

// Marks a streamed mesh keeps: at most this many, within this many bytes.
// A band reads the chunks its rows meet from their marks: with 32 chunks a
// million patches over a page were read one and a half times by its bands.
constexpr size_t kMaxMarks = 128;
constexpr size_t kMarkBytes = size_t{16} << 20;
// Parts a chunk holds at first; the count doubles as chunks are merged.
constexpr uint64_t kFirstChunkParts = 1024;

// A mesh drawn from its data: each band reads the chunks whose box meets it.
class StreamedMesh final : public MeshParts {
 public:
  StreamedMesh(std::shared_ptr<const MeshData> data, const Shading& shading, const Shading::Mesh& mesh,
               const Matrix& matrix, std::vector<MeshChunk> chunks, std::vector<IRect> blocks)
      : data_(std::move(data)),
        shading_(shading),
        mesh_(mesh),
        matrix_(matrix),
        chunks_(std::move(chunks)),
        blocks_(std::move(blocks)) {
    held_ = sizeof(*this) + chunks_.capacity() * sizeof(MeshChunk) + blocks_.capacity() * sizeof(IRect);
    for (const MeshChunk& c : chunks_) {
      if (c.mark) held_ += c.mark->copy_bytes();
    }
  }

  uint64_t held_bytes() const override { return held_; }

  void walk(const IRect& area,
            const std::function<bool(const PreparedTriangle*, const DevicePatch*)>& visit) const override {
    bool spent = false;
    const VertexColours colours{shading_, mesh_, nullptr, &spent};
    // Parts outside the band are passed over before their colours are made.
    const Rect band{static_cast<float>(area.x0) - 1, static_cast<float>(area.y0) - 1, static_cast<float>(area.x1) + 1,
                    static_cast<float>(area.y1) + 1};
    const DeviceMapper mapper{matrix_, colours, band};
    std::optional<MeshCursor> cursor;
    size_t at = SIZE_MAX;  // the chunk the cursor stands at the start of
    MeshPart part;
    DevicePart device;
    for (size_t i = 0; i < chunks_.size(); ++i) {
      const MeshChunk& chunk = chunks_[i];
      if (!meets(chunk.box, area)) continue;
      const uint64_t end = chunk.first + chunk.parts;
      const uint64_t stop = reading_end(chunk, area);
      if (stop == chunk.first) continue;
      if (at != i) {
        Result<MeshCursor> c = chunk.mark ? chunk.mark->copy() : MeshCursor::open(*data_);
        if (!c) return;
        cursor.emplace(std::move(*c));
      }
      for (uint64_t k = chunk.first; k < stop; ++k) {
        if (!cursor->next(part)) return;
        if (!meets(block(k), area)) continue;
        if (!mapper.map(part, data_->colour_count, device)) continue;
        const bool go_on = device.patch ? visit(nullptr, &device.device_patch) : visit(&device.triangle, nullptr);
        if (!go_on) return;
      }
      at = stop == end ? i + 1 : SIZE_MAX;
    }
  }

 private:
  static bool meets(const IRect& box, const IRect& area) { return !IRect::intersect(box, area).is_empty(); }

  // The box of the block holding part `k`; every part read has its block,
  // and one past them (there is none) would meet every area.
  IRect block(uint64_t k) const {
    const uint64_t b = k / kBlockParts;
    return b < blocks_.size() ? blocks_[b] : IRect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  }

  // One past the chunk's last part in a block meeting `area`.
  uint64_t reading_end(const MeshChunk& chunk, const IRect& area) const {
    const uint64_t end = chunk.first + chunk.parts;
    for (uint64_t b = (end - 1) / kBlockParts + 1; b-- > chunk.first / kBlockParts;) {
      if (meets(block(b * kBlockParts), area)) return std::min(end, (b + 1) * kBlockParts);
    }
    return chunk.first;
  }

  std::shared_ptr<const MeshData> data_;
  Shading shading_;  // the colour space and function; the mesh data is data_
  Shading::Mesh mesh_;
  Matrix matrix_;
  std::vector<MeshChunk> chunks_;
  std::vector<IRect> blocks_;
  uint64_t held_ = 0;
};

// Gathers a mesh's chunks while preparation reads it.
class ChunkMarks {
 public:
  explicit ChunkMarks(bool wanted) : wanted_(wanted) { chunks_.push_back({}); }

  // Called before each part is read: starts a chunk where one is due.
  void before_part(const MeshCursor& cursor) {
    if (!wanted_ || chunks_.back().parts < chunk_parts_) return;
    if (chunks_.size() == kMaxMarks) merge();
    if (chunks_.back().parts < chunk_parts_) return;
    if (cursor.copy_bytes() * kMaxMarks > kMarkBytes) return;  // too large to mark: the chunk goes on
    Result<MeshCursor> mark = cursor.copy();
    if (!mark) return;
    chunks_.push_back({IRect{}, read_, 0, std::make_shared<const MeshCursor>(std::move(*mark))});
  }
  void read(const std::optional<IRect>& kept) {
    MeshChunk& c = chunks_.back();
    ++c.parts;
    if (wanted_ && read_ % kBlockParts == 0) blocks_.emplace_back();
    ++read_;
    if (!kept) return;
    c.box = unite(c.box, *kept);
    if (wanted_) blocks_.back() = unite(blocks_.back(), *kept);
  }
  std::vector<MeshChunk> take_chunks() { return std::move(chunks_); }
  std::vector<IRect> take_blocks() { return std::move(blocks_); }

 private:
  // Pairs of chunks become one; later chunks are twice as long.
  void merge() {
    std::vector<MeshChunk> merged;
    for (size_t i = 0; i < chunks_.size(); i += 2) {
      MeshChunk c = std::move(chunks_[i]);
      if (i + 1 < chunks_.size()) {
        c.box = unite(c.box, chunks_[i + 1].box);
        c.parts += chunks_[i + 1].parts;
      }
      merged.push_back(std::move(c));
    }
    chunks_ = std::move(merged);
    chunk_parts_ *= 2;
  }

  bool wanted_;
  std::vector<MeshChunk> chunks_;
  std::vector<IRect> blocks_;
  uint64_t read_ = 0;  // parts read so far
  uint64_t chunk_parts_ = kFirstChunkParts;
};

// Room for one more kept part within `limit` bytes of both lists' blocks,
// which grow by doubling only as far as the limit.
bool keep_room(PreparedMesh& out, bool patch, uint64_t limit) {
  const uint64_t held = uint64_t{out.triangles.capacity()} * sizeof(PreparedTriangle) +
                        uint64_t{out.patches.capacity()} * sizeof(DevicePatch);
  auto grow = [&](auto& list) {
    using T = typename std::decay_t<decltype(list)>::value_type;
    if (list.size() < list.capacity()) return true;
    const uint64_t others = held - uint64_t{list.capacity()} * sizeof(T);
    const uint64_t room = others < limit ? (limit - others) / sizeof(T) : 0;
    const uint64_t wanted = std::min<uint64_t>(std::max<uint64_t>(2 * list.capacity(), 16), room);
    if (wanted <= list.size()) return false;
    list.reserve(static_cast<size_t>(wanted));
    return true;
  };
  return patch ? grow(out.patches) : grow(out.triangles);
}

}  // namespace

PreparedMesh prepare_mesh(const Shading& shading, const Shading::Mesh& mesh, const Matrix& matrix,
                          const ShadingWork& work) {
  PreparedMesh out;
  if (mesh.function) {
    out.colour_table = shading_table(shading, *mesh.function, mesh.t0, mesh.t1, work.budget);
    if (out.colour_table->empty()) {
      out.cut_short = true;
      return out;
    }
  }
  if (!mesh.data) return out;
  Result<MeshCursor> cursor = MeshCursor::open(*mesh.data);
  if (!cursor) return out;
  const VertexColours colours{shading, mesh, work.budget, &out.colours_spent};
  const Rect area = widened(work.area ? to_rect(*work.area) : Rect::infinite(), 1);
  const DeviceMapper mapper{matrix, colours, area};
  MeshAdmission admit(work, out);
  ChunkMarks marks(true);
  bool streamed = false;
  // Once the bands are to read the mesh again, the parts' colours matter
  // here only where converting them spends the tint transforms' budget.
  const bool colours_cost = shading.colour_space && shading.colour_space->converts_through_function();
  MeshPart part;
  DevicePart device;
  while (admit.next()) {
    marks.before_part(*cursor);
    if (!cursor->next(part)) break;
    if (!mapper.map(part, mesh.data->colour_count, device, !streamed || colours_cost)) {
      marks.read(std::nullopt);
      continue;
    }
    admit.charge(box_pixels(device.seen));
    marks.read(part_box(device));
    if (streamed) continue;
    if (!keep_room(out, device.patch, work.keep_bytes)) {
      // Too large to keep: the bands read the mesh again instead.
      streamed = true;
      // Assigning {} would keep the capacity.
      out.triangles = std::vector<PreparedTriangle>();
      out.patches = std::vector<DevicePatch>();
      continue;
    }
    if (device.patch) {
      out.patches.push_back(device.device_patch);
    } else {
      out.triangles.push_back(device.triangle);
    }
  }
  if (streamed) {
    out.streamed =
        std::make_shared<const StreamedMesh>(mesh.data, shading, mesh, matrix, marks.take_chunks(), marks.take_blocks());
  }
  return out;
}

}  // namespace kx
