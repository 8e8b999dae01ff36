// A glyph of a font program drawn at its device matrix: a coverage mask
// from the process-wide glyph cache (rasterised once per sub-pixel phase),
// with each interpreter's lock-free memo in front, or the flattened outline
// where no mask is cached.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kx/path.h"

#include "kx/geometry.h"
#include "kx/limits.h"
#include "kx/render/canvas_records.h"
#include "kx/render/glyph_cache.h"
#include "kx/render/glyph_shapes.h"

namespace kx {

// One interpreter's memo of recent glyphs: 256 slots indexed by the top
// byte of a mix of the key. No lock: it belongs to one interpreter.
class GlyphMemo {
 public:
  static uint64_t slot_hash(const GlyphKey& key);
  std::optional<GlyphMask> find(const GlyphKey& key, uint64_t hash) const;
  void store(const GlyphKey& key, uint64_t hash, GlyphMask mask);

 private:
  struct Slot {
    GlyphKey key;
    GlyphMask mask;
    bool used = false;
  };
  std::unique_ptr<std::array<Slot, 256>> slots_;
};

// Glyphs wider or taller than this many device pixels are drawn as paths.
inline constexpr float kMaxCachedGlyphPixels = 384;
// Glyph positions this far out (in pixels) draw nothing.
inline constexpr int64_t kMaxGlyphPosition = int64_t{1} << 28;

// A glyph whose mask is in no cache yet: what rasterising it needs, and
// where the mask goes. `device_box` bounds the outline on the device.
struct MissingGlyphMask {
  GlyphKey key;
  uint64_t hash = 0;
  std::shared_ptr<const Path> outline;
  Matrix at_phase;  // the glyph matrix with its sub-pixel phase as the offset
  int64_t px = 0;   // the whole device pixel the phase is counted from
  int64_t py = 0;
  Rect device_box;
  Rect box_from_offset;  // device_box less the glyph matrix's offset
};

// The masks an interpreter's batch waits for: each missing mask once, in
// the order found, and its place by key.
struct GlyphBatch {
  std::vector<MissingGlyphMask> masks;
  std::unordered_map<GlyphKey, uint32_t, GlyphKeyHash> index;

  // The mask's place, the mask added first unless its key is there; and
  // whether it was added.
  std::pair<uint32_t, bool> add(MissingGlyphMask missing);
  void clear();
};

// A glyph shown again before its batch has rasterised its mask: the
// mask's index in the batch, and where this showing places it.
struct WaitingGlyphMask {
  uint32_t index = 0;
  int64_t px = 0;
  int64_t py = 0;
  Rect device_box;
};

// What `render_glyph` needs of its interpreter. `batch`: the caller's batch
// when it rasterises missing masks in batches; a glyph whose mask the
// batch already waits for is answered as waiting, its outline unread.
struct GlyphRenderContext {
  GlyphMemo& memo;
  const Limits& limits;
  bool anti_alias = true;
  const GlyphBatch* batch = nullptr;
};

// What the caches know of a glyph: its shape (a cached mask, or a Path
// for glyphs too large to cache or without anti-aliasing), none when it
// draws nothing, the mask still to be rasterised, or (batched only) the
// mask its batch waits for.
struct GlyphLookup {
  std::optional<DeviceShape> shape;
  std::optional<MissingGlyphMask> missing;
  std::optional<WaitingGlyphMask> waiting;
};
GlyphLookup find_glyph(GlyphRenderContext& context, uint64_t program_id, uint32_t glyph_id, float pixel_size,
                       const GlyphOutlineSource& outline, const Matrix& glyph_matrix, float width_scale);
// The coverage mask of a missing glyph (null when it covers nothing). Any
// thread may call it.
GlyphMask rasterise_glyph_mask(const MissingGlyphMask& missing, const Limits& limits);
// Stores a rasterised mask in the process-wide cache and the memo.
void keep_glyph_mask(GlyphMemo& memo, const MissingGlyphMask& missing, const GlyphMask& mask);
// The mask placed at its glyph's pixel; none when it is empty.
std::optional<DeviceShape> placed_glyph_mask(const GlyphMask& mask, int64_t px, int64_t py);

// The glyph's shape at `glyph_matrix` (glyph space to device): a Mask from
// the glyph cache (rasterised on a miss), a Path for glyphs too large to
// cache or with anti-aliasing off, none when it draws nothing.
std::optional<DeviceShape> render_glyph(GlyphRenderContext& context, uint64_t program_id, uint32_t glyph_id,
                                        float pixel_size, const GlyphOutlineSource& outline,
                                        const Matrix& glyph_matrix, float width_scale);

// The uncached road: the outline flattened under the matrix as a nonzero
// Path shape; none without an outline or edges.
std::optional<DeviceShape> glyph_path_shape(const GlyphOutlineSource& outline, const Matrix& glyph_matrix,
                                            const Limits& limits);

}  // namespace kx
