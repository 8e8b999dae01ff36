/*
 * Keeps rasterised glyph masks in shards, each with its own mutex and two generations of entries.
 * Lookups and inserts pick a shard from the program id and glyph alone, so the sizes and sub-pixel
 * phases of one glyph share a shard. New and re-used entries go into the young map; when that
 * would pass half the shard's capacity it becomes the old map, and what the old map still held is
 * freed. A lookup has two kinds of empty answer: nullopt is a miss, while a null mask is a hit for
 * a glyph known to have no pixels.
 */
#include "kx/render/glyph_cache.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "kx/float_to_int.h"
#include "kx/font/font_program.h"
#include "kx/render/cache_budget.h"

namespace kx {

namespace {

constexpr uint64_t kFontMultiplier = 0x1E3779B97F4A7C15;
constexpr uint64_t kGlyphMultiplier = 0x42B2AE3D27D4EB4F;
constexpr uint64_t kEntryOverhead = 64;

uint64_t mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15 + (h << 6) + (h >> 2);
  return h;
}

}  // namespace

// The matrix's e and f stay out of the key: only the phase within a pixel changes the mask, so one
// mask serves each whole-pixel position.
GlyphKey GlyphKey::make(const Matrix& m, uint64_t program_id, uint32_t glyph, float width_scale, uint8_t phase_x,
                        uint8_t phase_y) {
  GlyphKey k;
  k.linear = {fixed_16_16(m.a), fixed_16_16(m.b), fixed_16_16(m.c), fixed_16_16(m.d)};
  k.program_id = program_id;
  k.glyph = glyph;
  k.width_scale_bits = std::bit_cast<uint32_t>(width_scale);
  k.phase_x = phase_x;
  k.phase_y = phase_y;
  return k;
}

size_t GlyphKeyHash::operator()(const GlyphKey& k) const {
  uint64_t h = k.program_id * kFontMultiplier + uint64_t{k.glyph} * kGlyphMultiplier;
  for (int64_t v : k.linear) h = mix(h, static_cast<uint64_t>(v));
  // The three fields take separate bits (0 to 31, 32 to 39, 40 to 47), so none hides another.
  h = mix(h, uint64_t{k.width_scale_bits} | uint64_t{k.phase_x} << 32 | uint64_t{k.phase_y} << 40);
  return static_cast<size_t>(h);
}

std::optional<GlyphMask> GlyphCacheShard::find(const GlyphKey& key, uint64_t capacity) {
  std::lock_guard lock(mutex_);
  if (auto it = young_.find(key); it != young_.end()) return it->second.mask;
  auto it = old_.find(key);
  if (it == old_.end()) return std::nullopt;
  Entry entry = std::move(it->second);
  old_bytes_ -= entry.cost;
  old_.erase(it);
  // Copied before the entry moves on, since insert_locked may turn the generations over and takes
  // the entry with it.
  GlyphMask mask = entry.mask;
  insert_locked(key, std::move(entry), capacity);
  return mask;
}

void GlyphCacheShard::insert(const GlyphKey& key, GlyphMask mask, uint64_t cost, uint64_t capacity) {
  std::lock_guard lock(mutex_);
  insert_locked(key, Entry{std::move(mask), cost}, capacity);
}

void GlyphCacheShard::insert_locked(const GlyphKey& key, Entry entry, uint64_t capacity) {
  // With a capacity of 1000, 450 young bytes and a cost of 64 give 514, above 500, so the maps
  // turn over. An entry larger than half the capacity is still stored, in a fresh young map.
  if (young_bytes_ + entry.cost > capacity / 2) {
    old_ = std::move(young_);
    old_bytes_ = young_bytes_;
    young_ = Map();
    young_bytes_ = 0;
  }
  const uint64_t cost = entry.cost;
  auto [it, inserted] = young_.try_emplace(key, std::move(entry));
  // try_emplace leaves its argument unmoved when the key exists, so entry.mask is still there to
  // replace the old one.
  if (!inserted) {
    young_bytes_ -= it->second.cost;
    it->second = Entry{std::move(entry.mask), cost};
  }
  young_bytes_ += cost;
}

void GlyphCacheShard::drop_old() {
  Map dropped;  // freed after the lock
  std::lock_guard lock(mutex_);
  dropped.swap(old_);
  old_.reserve(dropped.bucket_count());
  old_bytes_ = 0;
}

void GlyphCacheShard::clear() {
  Map young;
  Map old;
  std::lock_guard lock(mutex_);
  young.swap(young_);
  old.swap(old_);
  young_bytes_ = 0;
  old_bytes_ = 0;
}

// The ids must be in ascending order for the binary search.
void GlyphCacheShard::forget_programs(const std::vector<uint64_t>& sorted_ids) {
  std::vector<GlyphMask> dropped;  // freed after the lock
  std::lock_guard lock(mutex_);
  const auto forget = [&](Map& map, uint64_t& bytes) {
    for (auto it = map.begin(); it != map.end();) {
      if (std::binary_search(sorted_ids.begin(), sorted_ids.end(), it->first.program_id)) {
        bytes -= it->second.cost;
        dropped.push_back(std::move(it->second.mask));
        it = map.erase(it);
      } else {
        ++it;
      }
    }
  };
  forget(young_, young_bytes_);
  forget(old_, old_bytes_);
}

GlyphCacheShard::Counts GlyphCacheShard::counts() const {
  std::lock_guard lock(mutex_);
  return {young_.size(), old_.size(), young_bytes_, old_bytes_};
}

size_t glyph_shard_index(uint64_t program_id, uint32_t glyph) {
  const uint64_t h = program_id * kFontMultiplier + uint64_t{glyph} * kGlyphMultiplier;
  // The shift leaves five bits, 0 to 31; the mask acts as a modulo only while the shard count is a
  // power of two.
  return static_cast<size_t>((h >> 59) & (kGlyphCacheShards - 1));
}

uint64_t glyph_shard_capacity(uint64_t budget) {
  // A budget of 80 MiB gives 10 MiB for all shards together; the total never falls below 1 MiB or
  // exceeds 64 MiB.
  return std::clamp<uint64_t>(budget / 8, uint64_t{1} << 20, uint64_t{64} << 20) / kGlyphCacheShards;
}

// The overhead makes null masks count too: 600 bytes of mask cost 664, a null mask 64.
uint64_t glyph_entry_cost(const GlyphMask& mask) { return (mask ? mask->bytes.size() : 0) + kEntryOverhead; }

GlyphCacheShard& glyph_cache_shard(size_t index) {
  static std::array<GlyphCacheShard, kGlyphCacheShards> shards;
  return shards[index % kGlyphCacheShards];
}

std::optional<GlyphMask> glyph_cache_find(const GlyphKey& key) {
  return glyph_cache_shard(glyph_shard_index(key.program_id, key.glyph))
      .find(key, glyph_shard_capacity(cache_budget()));
}

void glyph_cache_insert(const GlyphKey& key, GlyphMask mask) {
  const uint64_t cost = glyph_entry_cost(mask);
  glyph_cache_shard(glyph_shard_index(key.program_id, key.glyph))
      .insert(key, std::move(mask), cost, glyph_shard_capacity(cache_budget()));
}

void glyph_cache_forget_retired_programs() {
  std::vector<uint64_t> ids = take_retired_program_ids();
  if (ids.empty()) return;
  std::sort(ids.begin(), ids.end());
  for (size_t i = 0; i < kGlyphCacheShards; ++i) glyph_cache_shard(i).forget_programs(ids);
}

}  // namespace kx
