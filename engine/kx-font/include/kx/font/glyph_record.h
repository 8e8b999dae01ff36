// The per-glyph record of a font program: the glyph's outline in font units
// and its advance, built once on first use and kept for the program's life.
// The first MiB of outlines per program is kept as shared paths; past that
// budget outlines are packed into compact byte blocks and decoded on each
// request, so a program drawn at length stays small.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "kx/core/shared_bytes.h"
#include "kx/path.h"

namespace kx {

// The values are fixed.
enum class GlyphOutlineForm : uint8_t {
  PackedFloat = 0,      // packed, 32-bit float coordinates
  PackedHalfUnits = 1,  // packed, 16-bit coordinates in half font units
  None = 2,             // the glyph draws nothing
  Full = 3,             // a shared Path
};

// Full-form outlines one program may hold, and what one segment counts.
inline constexpr uint64_t kGlyphOutlineBudget = uint64_t{1} << 20;
inline constexpr uint64_t kGlyphSegmentCost = 28;

class GlyphRecord {
 public:
  GlyphRecord() = default;
  GlyphRecord(const GlyphRecord&) = delete;
  GlyphRecord& operator=(const GlyphRecord&) = delete;

  GlyphOutlineForm form() const { return form_; }
  float advance() const { return advance_; }
  uint32_t segment_count() const { return segments_; }
  uint32_t packed_length() const { return packed_length_; }
  // The stored path (full form), a newly decoded path (packed forms), or
  // null when the glyph has no outline.
  std::shared_ptr<const Path> path() const;

  // Fills the record: no outline for an empty path; the full form when
  // `outline_bytes` can take the path's cost without passing the budget;
  // packed otherwise. A non-finite advance is stored as 0.
  void store(Path outline, float advance, std::atomic<uint64_t>& outline_bytes);

  // Runs `build(record)` the first time any thread asks; concurrent first
  // callers wait for it. Returns the built record.
  template <class Build>
  const GlyphRecord& build_once(Build&& build) const {
    std::call_once(built_, [&] { build(const_cast<GlyphRecord&>(*this)); });
    return *this;
  }

 private:
  mutable std::once_flag built_;
  std::shared_ptr<const Path> full_;
  std::unique_ptr<uint8_t[]> packed_;
  uint32_t packed_length_ = 0;
  uint32_t segments_ = 0;
  GlyphOutlineForm form_ = GlyphOutlineForm::None;
  float advance_ = 0;
};

// Adds `bytes` to `counter` unless that would pass kGlyphOutlineBudget;
// lock-free, so concurrent builders together never pass it.
bool reserve_outline_bytes(std::atomic<uint64_t>& counter, uint64_t bytes);

// The packed block of a path: one kind byte per segment, then every point's
// x and y, little-endian; half units in 16 bits when every coordinate times
// 2 is an integer in -32768..32767 (form PackedHalfUnits), else floats.
struct PackedOutline {
  std::vector<uint8_t> block;
  GlyphOutlineForm form = GlyphOutlineForm::PackedFloat;
};
PackedOutline pack_glyph_outline(const Path& path);
// Decodes a packed block; missing coordinates read as 0, kind bytes above 3
// as Close.
Path unpack_glyph_outline(Bytes block, uint32_t segment_count, GlyphOutlineForm form);

}  // namespace kx
