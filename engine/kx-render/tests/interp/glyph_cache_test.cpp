// The process-wide glyph-mask cache: shard choice, capacity under the
// budget, entry cost, and the young/old eviction of a shard.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "kx/render/cache_budget.h"
#include "kx/render/glyph_cache.h"

namespace kx {
namespace {

GlyphMask mask_of(size_t bytes) {
  auto m = std::make_shared<CoverageMask>();
  m->bytes.assign(bytes, 255);
  m->width = static_cast<uint32_t>(bytes);
  m->height = 1;
  return m;
}

GlyphKey key_of(uint64_t font, uint32_t glyph) { return GlyphKey::make(Matrix::scale(12, 12), font, glyph, 1, 0, 0); }

TEST(GlyphCache, ShardCapacityFollowsTheBudget) {
  const struct {
    uint64_t budget;
    uint64_t capacity;
  } cases[] = {
      {uint64_t{256} << 20, uint64_t{2} << 20},  // an eighth over 16 shards
      {uint64_t{4} << 20, uint64_t{64} << 10},   // the 1 MiB floor
      {uint64_t{1} << 30, uint64_t{4} << 20},    // the 64 MiB cap
      {0, uint64_t{64} << 10},
      {0x800007, uint64_t{64} << 10},
  };
  for (const auto& c : cases) EXPECT_EQ(glyph_shard_capacity(c.budget), c.capacity) << c.budget;
}

TEST(GlyphCache, CostAndShardOfAnEntry) {
  EXPECT_EQ(glyph_entry_cost(nullptr), 64u);  // an empty glyph
  EXPECT_EQ(glyph_entry_cost(mask_of(100)), 164u);
  // Bits 59 to 62 of f * 0x1E3779B97F4A7C15 + g * 0x42B2AE3D27D4EB4F.
  EXPECT_EQ(glyph_shard_index(0, 0), 0u);
  EXPECT_EQ(glyph_shard_index(1, 0), 3u);   // 0x1E37... -> 00011
  EXPECT_EQ(glyph_shard_index(0, 1), 8u);   // 0x42B2... -> 01000
  EXPECT_EQ(glyph_shard_index(1, 1), 12u);  // 0x60EA... -> 01100
}

TEST(GlyphCache, KeyQuantisesTheMatrix) {
  const GlyphKey k = GlyphKey::make(Matrix{0.5f, -1.0f / 65536, std::nanf(""), 1e30f, 0, 0}, 9, 0x80000001u, 0.5f, 1, 3);
  EXPECT_EQ(k.linear, (std::array<int64_t, 4>{32768, -1, 0, INT64_MAX}));
  EXPECT_EQ(k.glyph, 0x80000001u);
  EXPECT_EQ(k.width_scale_bits, 0x3F000000u);
  EXPECT_EQ(GlyphKey::make(Matrix::scale(12, 12), 9, 1, 1, 1, 0), GlyphKey::make(Matrix::scale(12, 12), 9, 1, 1, 1, 0));
  EXPECT_NE(GlyphKey::make(Matrix::scale(12, 12), 9, 1, 1, 1, 0), GlyphKey::make(Matrix::scale(12, 12), 9, 1, 1, 2, 0));
}

TEST(GlyphCacheShard, YoungMapTurnsOldAtHalfTheCapacity) {
  GlyphCacheShard shard;
  const uint64_t capacity = 1000;  // half: 500 bytes of young entries
  for (uint32_t g = 0; g < 3; ++g) shard.insert(key_of(1, g), mask_of(100), 164, capacity);
  EXPECT_EQ(shard.counts().young_bytes, 492u);
  EXPECT_EQ(shard.counts().old_entries, 0u);

  shard.insert(key_of(1, 3), mask_of(100), 164, capacity);  // 656 > 500
  GlyphCacheShard::Counts c = shard.counts();
  EXPECT_EQ(c.young_entries, 1u);
  EXPECT_EQ(c.young_bytes, 164u);
  EXPECT_EQ(c.old_entries, 3u);
  EXPECT_EQ(c.old_bytes, 492u);

  // A hit in the old map moves the entry to the young one.
  const std::optional<GlyphMask> hit = shard.find(key_of(1, 0), capacity);
  ASSERT_TRUE(hit && *hit);
  EXPECT_EQ((*hit)->bytes.size(), 100u);
  c = shard.counts();
  EXPECT_EQ(c.young_entries, 2u);
  EXPECT_EQ(c.young_bytes, 328u);
  EXPECT_EQ(c.old_entries, 2u);
  EXPECT_EQ(c.old_bytes, 328u);

  // An equal key replaces its entry and its bytes.
  shard.insert(key_of(1, 0), mask_of(10), 74, capacity);
  EXPECT_EQ(shard.counts().young_bytes, 238u);
  EXPECT_EQ((*shard.find(key_of(1, 0), capacity))->bytes.size(), 10u);

  // The next rotation drops the old map; a mask still held stays valid.
  const GlyphMask held = *shard.find(key_of(1, 1), capacity);  // promoted: 402 young bytes
  shard.insert(key_of(1, 4), mask_of(100), 164, capacity);     // 566 > 500: rotates
  shard.insert(key_of(1, 5), mask_of(300), 364, capacity);     // 528 > 500: rotates again
  EXPECT_FALSE(shard.find(key_of(1, 1), capacity));
  EXPECT_EQ(held->bytes.size(), 100u);
  EXPECT_FALSE(shard.find(key_of(2, 0), capacity));
}

// Forgetting programs drops their entries from both maps with their bytes,
// and nothing of the others; a mask still held stays valid.
TEST(GlyphCacheShard, ForgottenProgramsLeaveBothMaps) {
  GlyphCacheShard shard;
  const uint64_t capacity = 1000;
  shard.insert(key_of(1, 0), mask_of(100), 164, capacity);
  shard.insert(key_of(2, 0), mask_of(100), 164, capacity);
  shard.insert(key_of(3, 0), mask_of(100), 164, capacity);
  shard.insert(key_of(1, 1), mask_of(100), 164, capacity);  // rotates: three old, one young
  shard.insert(key_of(2, 1), mask_of(10), 74, capacity);
  const GlyphMask held = *shard.find(key_of(3, 0), capacity);  // promoted to young
  shard.forget_programs({1, 3});
  const GlyphCacheShard::Counts c = shard.counts();
  EXPECT_EQ(c.young_entries, 1u);
  EXPECT_EQ(c.young_bytes, 74u);
  EXPECT_EQ(c.old_entries, 1u);
  EXPECT_EQ(c.old_bytes, 164u);
  EXPECT_TRUE(shard.find(key_of(2, 0), capacity));
  EXPECT_FALSE(shard.find(key_of(1, 0), capacity));
  EXPECT_FALSE(shard.find(key_of(3, 0), capacity));
  EXPECT_EQ(held->bytes.size(), 100u);
}

TEST(GlyphCache, EmptyGlyphsAreCachedInTheirShard) {
  const GlyphKey empty = key_of(0xE0E0, 7);
  const GlyphKey drawn = key_of(0xE0E0, 8);
  EXPECT_FALSE(glyph_cache_find(empty));
  glyph_cache_insert(empty, nullptr);
  glyph_cache_insert(drawn, mask_of(36));
  const std::optional<GlyphMask> none = glyph_cache_find(empty);
  ASSERT_TRUE(none);
  EXPECT_EQ(*none, nullptr);  // a hit recording a glyph without marks
  ASSERT_TRUE(glyph_cache_find(drawn));
  const GlyphCacheShard::Counts c = glyph_cache_shard(glyph_shard_index(0xE0E0, 7)).counts();
  EXPECT_GE(c.young_bytes + c.old_bytes, 64u);
}

TEST(GlyphCache, ThreadsShareTheShards) {
  // Eight threads insert and look up overlapping glyphs of four fonts; every
  // shard's byte counts stay the sum of its entries' costs.
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t] {
      for (uint32_t i = 0; i < 2000; ++i) {
        const GlyphKey k = key_of(0xF00 + (i + t) % 4, i % 300);
        if (!glyph_cache_find(k)) glyph_cache_insert(k, i % 5 ? mask_of(i % 50) : nullptr);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  uint64_t entries = 0;
  for (size_t s = 0; s < kGlyphCacheShards; ++s) {
    const GlyphCacheShard::Counts c = glyph_cache_shard(s).counts();
    entries += c.young_entries + c.old_entries;
    EXPECT_LE(c.young_bytes, glyph_shard_capacity(cache_budget()) / 2);
    EXPECT_GE(c.young_bytes, 64 * c.young_entries);
    EXPECT_GE(c.old_bytes, 64 * c.old_entries);
  }
  EXPECT_GE(entries, 1200u);  // 4 fonts x 300 glyphs, nothing evicted at the default budget
}

}  // namespace
}  // namespace kx
