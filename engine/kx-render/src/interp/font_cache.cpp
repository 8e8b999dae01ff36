/*
 * Keeps one process-wide table of font slots, so that requests with equal keys share a slot.
 * font_cache_slot hands out the slot, new and empty at the first request; the loading itself
 * happens elsewhere and is seen here through the slot's ready flag. Eviction and trimming only
 * drop the table's reference, so a caller that still holds a slot keeps its font. Access to the
 * table goes through one mutex, and byte counts are estimates taken when asked for.
 */
#include "kx/render/font_cache.h"

#include <mutex>
#include <unordered_map>
#include <utility>

#include "kx/render/cache_budget.h"

namespace kx {

namespace {

struct FontCacheKeyHash {
  size_t operator()(const FontCacheKey& k) const {
    uint64_t h = k.document * 0x9E3779B97F4A7C15ull;
    // The shift binds before the or, so number and generation form one value: object 5 generation
    // 2 gives 5 * 65536 + 2 = 327682.
    for (const uint64_t v : {k.source, uint64_t{k.num} << 16 | k.gen, k.fingerprint}) {
      h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    }
    return static_cast<size_t>(h);
  }
};

struct CachedFont {
  std::shared_ptr<FontSlot> slot;
  uint64_t tick = 0;
};

struct FontCacheState {
  std::mutex mutex;
  std::unordered_map<FontCacheKey, CachedFont, FontCacheKeyHash> entries;
};

FontCacheState& font_cache() {
  static FontCacheState* state = new FontCacheState;  // never freed: used until the process ends
  return *state;
}

constexpr uint64_t kUnloadedSlotBytes = 256;
constexpr uint64_t kFontRecordBytes = 3072;
constexpr uint64_t kProgramBaseBytes = 4096;
constexpr uint64_t kSharedProgramBytes = 20480;
constexpr uint64_t kSharedFallbackBytes = 16384;

}  // namespace

std::shared_ptr<FontSlot> font_cache_slot(const FontCacheKey& key) {
  FontCacheState& cache = font_cache();
  std::lock_guard lock(cache.mutex);
  // Indexing inserts a blank entry for a new key, which the next line fills while the lock is
  // still held. Each request renews the tick, which a trim plan can use as the time of last use.
  CachedFont& entry = cache.entries[key];
  if (!entry.slot) entry.slot = std::make_shared<FontSlot>();
  entry.tick = next_cache_tick();
  return entry.slot;
}

uint64_t loaded_font_bytes(const RenderFont& font) {
  uint64_t bytes = kFontRecordBytes;
  if (const RenderFontType0* t0 = font.type0()) {
    bytes = 2 * uint64_t{t0->cid_to_gid ? t0->cid_to_gid->size() : 0} + 12 * uint64_t{t0->widths.size()} +
            20 * uint64_t{t0->vertical.size()};
  }
  // A substituted program comes from the installed fonts and is shared
  // with every font that uses it; an embedded one is this font's alone.
  if (const FontProgramPtr& program = font.program()) {
    // An embedded program of 100000 bytes adds 4096 + 200000 = 204096; a substituted one adds a
    // flat 20480.
    bytes += font.substituted() ? kSharedProgramBytes : kProgramBaseBytes + 2 * uint64_t{program->bytes().size()};
  } else {
    bytes += kProgramBaseBytes;
  }
  if (font.substitute_program()) bytes += kSharedFallbackBytes;
  return bytes;
}

uint64_t font_slot_bytes(const FontSlot& slot) {
  // ready is read before font: the acquire load makes what the loader wrote before its release
  // store visible. A slot that is ready without a font counts as unloaded.
  if (!slot.ready.load(std::memory_order_acquire) || !slot.font) return kUnloadedSlotBytes;
  return loaded_font_bytes(*slot.font);
}

void font_cache_empty() {
  // Locals are destroyed in reverse order, so this must be declared before the lock. Otherwise the
  // fonts would be destroyed with the mutex held, making other threads wait.
  std::unordered_map<FontCacheKey, CachedFont, FontCacheKeyHash> released;  // freed after the lock
  FontCacheState& cache = font_cache();
  std::lock_guard lock(cache.mutex);
  released.swap(cache.entries);
}

void font_cache_evict_document(uint64_t document) {
  std::vector<CachedFont> released;  // freed after the lock
  FontCacheState& cache = font_cache();
  std::lock_guard lock(cache.mutex);
  for (auto it = cache.entries.begin(); it != cache.entries.end();) {
    if (it->first.document == document) {
      released.push_back(std::move(it->second));
      it = cache.entries.erase(it);
    } else {
      ++it;
    }
  }
}

// plan runs with the mutex held and must not call back into this cache, as std::mutex cannot be
// locked twice by one thread. It returns positions in the list it was given.
void font_cache_trim_with(const std::function<std::vector<size_t>(std::span<const FontCacheEntryInfo>)>& plan) {
  std::vector<CachedFont> released;  // freed after the lock
  FontCacheState& cache = font_cache();
  std::lock_guard lock(cache.mutex);
  // The estimates are taken afresh: a slot registered empty has loaded since.
  std::vector<decltype(cache.entries)::iterator> order;
  std::vector<FontCacheEntryInfo> info;
  order.reserve(cache.entries.size());
  info.reserve(cache.entries.size());
  for (auto it = cache.entries.begin(); it != cache.entries.end(); ++it) {
    order.push_back(it);
    info.push_back({it->second.tick, font_slot_bytes(*it->second.slot)});
  }
  const std::vector<size_t> drop = plan(info);
  std::vector<uint8_t> dropped(order.size(), 0);
  for (const size_t i : drop) {
    // Positions out of range or named twice are skipped, as erasing an iterator twice is
    // undefined. With three entries, a plan of 1, 1, 9 drops one.
    if (i >= order.size() || dropped[i]) continue;
    dropped[i] = 1;
    released.push_back(std::move(order[i]->second));
    cache.entries.erase(order[i]);  // erasing leaves the other iterators valid
  }
}

FontCacheCounts font_cache_counts() {
  FontCacheState& cache = font_cache();
  std::lock_guard lock(cache.mutex);
  FontCacheCounts counts{cache.entries.size(), 0};
  for (const auto& [key, entry] : cache.entries) counts.bytes += font_slot_bytes(*entry.slot);
  return counts;
}

}  // namespace kx
