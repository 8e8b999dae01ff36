// The process-wide cache of rasterised glyph masks, shared by every
// interpreter of every document. Sixteen shards, each under its own mutex,
// spread the threads; a shard keeps a young and an old map and evicts by
// dropping the whole old map, so its bytes stay under its capacity without
// any per-entry recency.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "kx/geometry.h"
#include "kx/render/coverage.h"

namespace kx {

// A glyph mask; null for a glyph that draws nothing (cached all the same).
using GlyphMask = std::shared_ptr<const CoverageMask>;

// The identity of one mask: how the glyph is drawn and which glyph it is.
// Keyed by the program drawn, not the document's font, so that documents
// and fonts sharing an installed face share its masks.
struct GlyphKey {
  std::array<int64_t, 4> linear{};  // a, b, c, d of the glyph's device matrix in 16.16
  uint64_t program_id = 0;          // the font program's unique number (FontProgram::id)
  uint32_t glyph = 0;               // the glyph id in that program
  uint32_t width_scale_bits = 0;    // the code's width scale as f32 bits
  uint8_t phase_x = 0;              // sub-pixel phases 0..3
  uint8_t phase_y = 0;

  // The key of a glyph drawn under `m` (its translation is in the phases).
  static GlyphKey make(const Matrix& m, uint64_t program_id, uint32_t glyph, float width_scale, uint8_t phase_x,
                       uint8_t phase_y);
  bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
  size_t operator()(const GlyphKey& k) const;
};

class GlyphCacheShard {
 public:
  // The entry of `key`: a young entry as it is, an old one moved to the
  // young map first (with the eviction rule of insert). None on a miss.
  std::optional<GlyphMask> find(const GlyphKey& key, uint64_t capacity);
  // Stores the entry in the young map, replacing an equal key's. When the
  // young bytes plus `cost` exceed half the capacity, the old map is
  // dropped first and the young one becomes old.
  void insert(const GlyphKey& key, GlyphMask mask, uint64_t cost, uint64_t capacity);

  struct Counts {
    size_t young_entries = 0;
    size_t old_entries = 0;
    uint64_t young_bytes = 0;
    uint64_t old_bytes = 0;
  };
  Counts counts() const;
  // Drops the old map's entries (its capacity kept); the young map stays.
  void drop_old();
  // Drops both maps.
  void clear();
  // Drops every entry of the programs (sorted ids).
  void forget_programs(const std::vector<uint64_t>& sorted_ids);

 private:
  struct Entry {
    GlyphMask mask;
    uint64_t cost = 0;
  };
  using Map = std::unordered_map<GlyphKey, Entry, GlyphKeyHash>;
  void insert_locked(const GlyphKey& key, Entry entry, uint64_t capacity);

  mutable std::mutex mutex_;
  Map young_;
  Map old_;
  uint64_t young_bytes_ = 0;
  uint64_t old_bytes_ = 0;
};

inline constexpr size_t kGlyphCacheShards = 16;

// The shard of a font's glyph: bits 59 to 62 of a multiplicative hash.
size_t glyph_shard_index(uint64_t program_id, uint32_t glyph);
// One shard's capacity under a cache budget: an eighth of the budget,
// clamped to 1..64 MiB, over the sixteen shards.
uint64_t glyph_shard_capacity(uint64_t budget);
// What an entry counts against its shard: the mask's bytes + 64.
uint64_t glyph_entry_cost(const GlyphMask& mask);

// The process-wide shards, made on first use.
GlyphCacheShard& glyph_cache_shard(size_t index);

// Looks the key up in its shard; none on a miss.
std::optional<GlyphMask> glyph_cache_find(const GlyphKey& key);
// Stores a rasterised glyph (or its absence) under the current budget.
void glyph_cache_insert(const GlyphKey& key, GlyphMask mask);
// Drops the masks of the font programs destroyed since the last call: a
// closed document's glyphs go with it rather than filling the cache.
void glyph_cache_forget_retired_programs();

}  // namespace kx
