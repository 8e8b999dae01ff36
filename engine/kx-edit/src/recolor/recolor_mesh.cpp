// Mesh data turned gray record by record: the fields are read in the order
// the renderer reads them, so the copy draws the same triangles and patches.
#include <cmath>

#include "kx/edit/recolor.h"
#include "recolor_mesh_p.h"

namespace kx {
namespace {

// Big-endian bit fields appended to bytes.
class BitPacker {
 public:
  // The low `count` bits (at most 32) of `value`.
  void put(uint64_t value, uint32_t count) {
    if (count == 0) return;
    pending_ = (pending_ << count) | (value & (~uint64_t{0} >> (64 - count)));
    pending_bits_ += count;
    while (pending_bits_ >= 8) {
      pending_bits_ -= 8;
      out_.push_back(static_cast<uint8_t>(pending_ >> pending_bits_));
    }
    pending_ &= (uint64_t{1} << pending_bits_) - 1;
  }
  // Zeros to the end of the byte.
  void align() {
    if (pending_bits_ == 0) return;
    out_.push_back(static_cast<uint8_t>(pending_ << (8 - pending_bits_)));
    pending_ = 0;
    pending_bits_ = 0;
  }
  std::vector<uint8_t> take() { return std::move(out_); }

 private:
  std::vector<uint8_t> out_;
  uint64_t pending_ = 0;  // fewer than 8 bits between calls
  uint32_t pending_bits_ = 0;
};

// One record read whole before any of it is written, so that a short last
// record leaves nothing behind.
class MeshRecoder {
 public:
  MeshRecoder(const MeshData& mesh, MeshReader reader, const ColorSpace& space, uint32_t gray_bits)
      : mesh_(mesh), reader_(std::move(reader)), space_(space), gray_bits_(gray_bits),
        gray_max_(static_cast<double>((uint32_t{1} << gray_bits) - 1)), colour_(mesh.colour_count) {}

  std::vector<uint8_t> run() {
    const bool patches = mesh_.type >= 6;
    const uint64_t limit = patches ? kMaxMeshPatchesRead : kMaxMeshVertices;
    for (uint64_t records = 0; records < limit; ++records) {
      if (!(patches ? patch() : vertex())) break;
    }
    return out_.take();
  }

 private:
  // A free-form or lattice vertex (a lattice's flag has no bits).
  bool vertex() {
    const std::optional<uint64_t> flag = reader_.read_bits(mesh_.bits_per_flag);
    // The renderer stops at a flag other than 0, 1 and 2.
    if (!flag || *flag > 2) return false;
    fields_.clear();
    if (!read_point() || !read_gray()) return false;
    reader_.align();
    out_.put(*flag, mesh_.bits_per_flag);
    write_fields();
    return true;
  }

  // A Coons (12 points) or tensor (16) patch; one that continues the last
  // patch along an edge gives 4 points and 2 colours fewer.
  bool patch() {
    const std::optional<uint64_t> flag = reader_.read_bits(mesh_.bits_per_flag);
    if (!flag || *flag > 3 || (*flag != 0 && !have_patch_)) return false;
    const uint32_t points = (mesh_.type == 7 ? 16 : 12) - (*flag != 0 ? 4 : 0);
    const uint32_t colours = *flag != 0 ? 2 : 4;
    fields_.clear();
    for (uint32_t k = 0; k < points; ++k) {
      if (!read_point()) return false;
    }
    for (uint32_t k = 0; k < colours; ++k) {
      if (!read_gray()) return false;
    }
    reader_.align();
    out_.put(*flag, mesh_.bits_per_flag);
    write_fields();
    have_patch_ = true;
    return true;
  }

  bool read_point() {
    for (int axis = 0; axis < 2; ++axis) {
      const std::optional<uint64_t> v = reader_.read_bits(mesh_.bits_per_coordinate);
      if (!v) return false;
      fields_.push_back({*v, mesh_.bits_per_coordinate});
    }
    return true;
  }

  bool read_gray() {
    if (!reader_.read_colour(colour_.data())) return false;
    const float gray = gray_level(space_.to_rgb(colour_));
    fields_.push_back({static_cast<uint64_t>(std::lround(gray * gray_max_)), gray_bits_});
    return true;
  }

  void write_fields() {
    for (const Field& f : fields_) out_.put(f.value, f.bits);
    out_.align();
  }

  struct Field {
    uint64_t value;
    uint32_t bits;
  };
  const MeshData& mesh_;
  MeshReader reader_;
  const ColorSpace& space_;
  uint32_t gray_bits_;
  double gray_max_;
  std::vector<float> colour_;
  std::vector<Field> fields_;
  BitPacker out_;
  bool have_patch_ = false;
};

}  // namespace

Result<std::vector<uint8_t>> gray_mesh_data(const MeshData& mesh, const ColorSpace& space, uint32_t gray_bits) {
  KX_TRY_ASSIGN(MeshReader reader, mesh.open());
  return MeshRecoder(mesh, std::move(reader), space, gray_bits).run();
}

}  // namespace kx
