/*
 * Turns a glyph and its matrix into a shape to draw, either a coverage mask placed at a whole
 * pixel or a filled path. find_glyph splits the position into pixel and sub-pixel phase, then asks
 * the memo, the open batch and the shared cache in that order. What none of them has comes back as
 * a missing mask, with all that is needed to rasterise it later. rasterise_glyph_mask does that
 * work without touching memo or cache, and keep_glyph_mask then stores the result in both.
 * render_glyph runs these steps in one go for a single glyph.
 */
#include "kx/render/glyph_render.h"

#include <cmath>
#include <cstdlib>

#include "kx/float_to_int.h"
#include "kx/render/edge_list.h"

namespace kx {

std::optional<DeviceShape> glyph_path_shape(const GlyphOutlineSource& outline, const Matrix& glyph_matrix,
                                            const Limits& limits) {
  std::shared_ptr<const EdgeList> edges = glyph_edges(outline, glyph_matrix, limits);
  if (!edges) return std::nullopt;
  return PathShape{std::move(edges), FillRule::NonZero};
}

uint64_t GlyphMemo::slot_hash(const GlyphKey& key) {
  // The cache's hash, mixed once more so that its top byte spreads.
  uint64_t x = GlyphKeyHash{}(key);
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// The top byte picks one of 256 slots, so unrelated keys can meet in a slot and the whole key is
// compared. store simply overwrites the earlier occupant.
std::optional<GlyphMask> GlyphMemo::find(const GlyphKey& key, uint64_t hash) const {
  if (!slots_) return std::nullopt;
  const Slot& slot = (*slots_)[hash >> 56];
  if (slot.used && slot.key == key) return slot.mask;
  return std::nullopt;
}

void GlyphMemo::store(const GlyphKey& key, uint64_t hash, GlyphMask mask) {
  if (!slots_) slots_ = std::make_unique<std::array<Slot, 256>>();
  (*slots_)[hash >> 56] = Slot{key, std::move(mask), true};
}

std::pair<uint32_t, bool> GlyphBatch::add(MissingGlyphMask missing) {
  // The index is taken before the push, so it names the place the new mask is about to get. For a
  // key already present the argument is dropped and the earlier index returned.
  const auto [slot, fresh] = index.try_emplace(missing.key, static_cast<uint32_t>(masks.size()));
  if (fresh) masks.push_back(std::move(missing));
  return {slot->second, fresh};
}

void GlyphBatch::clear() {
  masks.clear();
  index.clear();
}

namespace {

// Rounds halves away from zero, saturating far beyond any usable position.
int64_t round_steps(float v, int steps) {
  const double r = round_half_away(static_cast<double>(v) * steps);
  // Written as a negation so that NaN ends here as well. Half of INT64_MIN still has an absolute
  // value that fits, which the position check in find_glyph needs.
  if (!(r > -9.0e18)) return INT64_MIN / 2;
  if (!(r < 9.0e18)) return INT64_MAX / 2;
  return static_cast<int64_t>(r);
}

// Division in C++ truncates towards zero; this rounds down, so -2 / 4 gives -1 and the phase left
// over is never negative.
int64_t floor_div(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::optional<DeviceShape> mask_shape(const GlyphMask& mask, int64_t px, int64_t py) {
  if (!mask || mask->width == 0 || mask->height == 0) return std::nullopt;
  return MaskShape{mask, static_cast<int32_t>(px + mask->x0), static_cast<int32_t>(py + mask->y0)};
}

}  // namespace

GlyphLookup find_glyph(GlyphRenderContext& context, uint64_t program_id, uint32_t glyph_id, float pixel_size,
                       const GlyphOutlineSource& outline, const Matrix& glyph_matrix, float width_scale) {
  GlyphLookup found;
  if (!context.anti_alias) {
    found.shape = glyph_path_shape(outline, glyph_matrix, context.limits);
    return found;
  }

  // Upright text needs fewer sub-pixel phases the larger it is.
  int steps_x = 4;
  int steps_y = 4;
  if (glyph_matrix.b == 0 && glyph_matrix.c == 0) {
    // Up to 20 pixels there are four horizontal phases, below 48 two, and from there one. The
    // single vertical step puts upright text on whole pixel rows, while rotated or slanted text
    // keeps 4 by 4 phases.
    steps_x = pixel_size <= 20 ? 4 : pixel_size < 48 ? 2 : 1;
    steps_y = 1;
  }
  const int64_t rx = round_steps(glyph_matrix.e, steps_x);
  const int64_t ry = round_steps(glyph_matrix.f, steps_y);
  // With four steps, e = 10.3 gives rx = 41, pixel 10 and phase 1 (a quarter pixel); e = -0.6
  // gives rx = -2, pixel -1 and phase 2.
  const int64_t px = floor_div(rx, steps_x);
  const int64_t py = floor_div(ry, steps_y);
  if (std::llabs(px) >= kMaxGlyphPosition || std::llabs(py) >= kMaxGlyphPosition) return found;
  const int64_t phase_x = rx - px * steps_x;
  const int64_t phase_y = ry - py * steps_y;

  const GlyphKey key = GlyphKey::make(glyph_matrix, program_id, glyph_id, width_scale, static_cast<uint8_t>(phase_x),
                                      static_cast<uint8_t>(phase_y));
  const uint64_t hash = GlyphMemo::slot_hash(key);

  if (std::optional<GlyphMask> memo = context.memo.find(key, hash)) {
    // A remembered null mask leaves the shape empty: the glyph is known and draws nothing.
    found.shape = mask_shape(*memo, px, py);
    return found;
  }
  // Masks of the batch reach the cache only through keep_glyph_mask, so a repeat has to be looked
  // for here or it would be rasterised twice.
  if (context.batch) {
    // The same glyph, size and phase earlier in the batch: its mask serves,
    // and the outline's box moves with the offset.
    if (const auto it = context.batch->index.find(key); it != context.batch->index.end()) {
      const Rect& b = context.batch->masks[it->second].box_from_offset;
      const float e = glyph_matrix.e;
      const float f = glyph_matrix.f;
      found.waiting = WaitingGlyphMask{it->second, px, py, Rect{b.x0 + e, b.y0 + f, b.x1 + e, b.y1 + f}};
      return found;
    }
  }
  if (std::optional<GlyphMask> cached = glyph_cache_find(key)) {
    context.memo.store(key, hash, *cached);
    found.shape = mask_shape(*cached, px, py);
    return found;
  }

  std::shared_ptr<const Path> path = outline.outline();
  if (!path || path->empty()) return found;
  const Rect box = glyph_matrix.transform_rect(path->bounds());
  // The negated comparisons send a box with NaN sides to the path as well. Oversized glyphs are
  // never cached.
  if (!(box.x1 - box.x0 <= kMaxCachedGlyphPixels) || !(box.y1 - box.y0 <= kMaxCachedGlyphPixels)) {
    found.shape = glyph_path_shape(GlyphOutlineSource{nullptr, 0, path}, glyph_matrix, context.limits);
    return found;
  }
  // The mask is made near the origin, shifted by its phase only, so it depends on nothing outside
  // the key and can be placed at any px, py.
  Matrix at_phase = glyph_matrix;
  at_phase.e = static_cast<float>(phase_x) / static_cast<float>(steps_x);
  at_phase.f = static_cast<float>(phase_y) / static_cast<float>(steps_y);
  const Rect from_offset{box.x0 - glyph_matrix.e, box.y0 - glyph_matrix.f, box.x1 - glyph_matrix.e,
                         box.y1 - glyph_matrix.f};
  found.missing = MissingGlyphMask{key, hash, std::move(path), at_phase, px, py, box, from_offset};
  return found;
}

// A failed flattening, an outline without edges and a failed rasterisation all give a null mask.
// It is stored like any other, so the glyph is not tried again while its entry lasts.
GlyphMask rasterise_glyph_mask(const MissingGlyphMask& missing, const Limits& limits) {
  GlyphMask mask;
  if (Result<EdgeList> edges = flatten_path(missing.outline->segments(), missing.at_phase, limits);
      edges && !edges->edges.empty()) {
    if (Result<CoverageMask> raster = rasterize_mask(*edges, limits)) {
      mask = std::make_shared<const CoverageMask>(std::move(*raster));
    }
  }
  return mask;
}

void keep_glyph_mask(GlyphMemo& memo, const MissingGlyphMask& missing, const GlyphMask& mask) {
  glyph_cache_insert(missing.key, mask);
  memo.store(missing.key, missing.hash, mask);
}

std::optional<DeviceShape> placed_glyph_mask(const GlyphMask& mask, int64_t px, int64_t py) {
  return mask_shape(mask, px, py);
}

// The context must have no batch: a waiting result carries neither shape nor missing mask and
// would come back as nothing to draw.
std::optional<DeviceShape> render_glyph(GlyphRenderContext& context, uint64_t program_id, uint32_t glyph_id,
                                        float pixel_size, const GlyphOutlineSource& outline,
                                        const Matrix& glyph_matrix, float width_scale) {
  GlyphLookup found = find_glyph(context, program_id, glyph_id, pixel_size, outline, glyph_matrix, width_scale);
  if (!found.missing) return std::move(found.shape);
  const GlyphMask mask = rasterise_glyph_mask(*found.missing, context.limits);
  keep_glyph_mask(context.memo, *found.missing, mask);
  return mask_shape(mask, found.missing->px, found.missing->py);
}

}  // namespace kx
