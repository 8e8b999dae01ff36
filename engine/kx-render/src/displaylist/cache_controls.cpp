// The budget and the controls over the process-wide render caches.
#include <algorithm>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "kx/core/file_data.h"
#include "kx/render/cache_budget.h"
#include "kx/render/display_list_cache.h"
#include "kx/render/font_cache.h"
#include "kx/font/font_program.h"
#include "kx/render/glyph_cache.h"
#include "kx/render/image_cache.h"
#include "kx/render/kept_snapshots.h"
#include "list_cache_state.h"

namespace kx {

// Trims to seven eighths of the budget, so that new entries fit before the next trim is due: a
// budget of 256 MB trims to 224 MB. Subtracting an eighth avoids the overflow that multiplying by
// 7 first could cause.
void set_cache_budget(uint64_t bytes) {
  list_cache::install_trimmer();
  store_cache_budget(bytes);
  trim_caches(bytes - bytes / 8);
}

// Drops the oldest entries of the three caches until their combined size is at most target. Glyph
// memory is not part of this sum.
void trim_caches(uint64_t target) {
  // Locks in the order fonts, display lists, images; everything dropped is
  // freed after all three are released.
  std::vector<DisplayListPtr> released;
  // The nested callbacks are what keep all three caches locked while one decision is made. Each
  // callback returns the indexes its own cache should drop, and those refer to the entry order
  // seen inside the callback.
  font_cache_trim_with([&](std::span<const FontCacheEntryInfo> fonts) {
    std::vector<size_t> drop_fonts;
    list_cache::State& lists = list_cache::state();
    std::lock_guard lock(lists.mutex);
    uint64_t list_total = 0;
    for (const list_cache::Entry& e : lists.entries) list_total += e.size;
    uint64_t font_total = 0;
    for (const FontCacheEntryInfo& f : fonts) font_total += f.size;
    // Only marks lists for removal. The entries must not move while the order below still refers
    // to them by index.
    std::vector<uint8_t> drop_list(lists.entries.size(), 0);
    image_cache_trim_with([&](std::span<const ImageCacheEntryInfo> images, uint64_t image_total) {
      std::vector<size_t> drop_images;
      if (list_total + image_total + font_total <= target) return drop_images;
      // One order over the three caches, oldest first; on equal ticks
      // display lists go first, then images, then fonts. Sorted once,
      // however many entries leave.
      enum Kind : int { kList = 0, kImage = 1, kFont = 2 };
      std::vector<std::tuple<uint64_t, int, size_t>> order;
      order.reserve(lists.entries.size() + images.size() + fonts.size());
      for (size_t i = 0; i < lists.entries.size(); ++i) order.emplace_back(lists.entries[i].tick, kList, i);
      for (size_t i = 0; i < images.size(); ++i) order.emplace_back(images[i].tick, kImage, i);
      for (size_t i = 0; i < fonts.size(); ++i) order.emplace_back(fonts[i].tick, kFont, i);
      // Tuples compare by tick, then kind, then index. A list and a font that both have tick 5
      // leave in the order list, font, and an image with tick 4 goes before both.
      std::sort(order.begin(), order.end());
      for (const auto& [tick, kind, index] : order) {
        if (list_total + image_total + font_total <= target) break;
        if (kind == kList) {
          // The totals are unsigned, so the subtraction stops at zero. A wrapped total would look
          // huge and cause everything left to be dropped.
          list_total -= std::min(list_total, lists.entries[index].size);
          drop_list[index] = 1;
        } else if (kind == kImage) {
          image_total -= std::min(image_total, images[index].size);
          drop_images.push_back(index);
        } else {
          font_total -= std::min(font_total, fonts[index].size);
          drop_fonts.push_back(index);
        }
      }
      return drop_images;
    });
    // Closes the gaps in place and keeps the order of the remaining entries. Dropped lists are
    // moved into released first, so the resize does not free them under the lock.
    size_t kept = 0;
    for (size_t i = 0; i < lists.entries.size(); ++i) {
      if (drop_list[i]) {
        released.push_back(std::move(lists.entries[i].list));
      } else {
        if (kept != i) lists.entries[kept] = std::move(lists.entries[i]);
        ++kept;
      }
    }
    lists.entries.resize(kept);
    return drop_fonts;
  });
}

// The glyph step follows the trim, because fonts dropped there can leave retired programs whose
// glyphs may then go too. Each shard also gives up its old entries, whatever the target is.
void trim_caches_and_glyphs(uint64_t target) {
  trim_caches(target);
  glyph_cache_forget_retired_programs();
  for (size_t i = 0; i < kGlyphCacheShards; ++i) glyph_cache_shard(i).drop_old();
}

// Empties the caches one after another, not under a common lock, so other threads can add entries
// while it runs.
void empty_caches() {
  {
    // Must be declared before the lock guard: locals are destroyed in reverse order, so the mutex
    // is released before the entries are freed.
    std::vector<list_cache::Entry> released;  // freed after the lock
    list_cache::State& lists = list_cache::state();
    std::lock_guard lock(lists.mutex);
    released.swap(lists.entries);
  }
  forget_all_kept_snapshots();
  font_cache_empty();
  for (size_t i = 0; i < kGlyphCacheShards; ++i) glyph_cache_shard(i).clear();
  (void)take_retired_program_ids();  // nothing of theirs is left
  image_cache_empty();
  drop_spare_file_range();
}

void evict_document(uint64_t document_id) {
  {
    std::vector<DisplayListPtr> released;  // freed after the lock
    list_cache::State& lists = list_cache::state();
    std::lock_guard lock(lists.mutex);
    // partition may reorder the entries that stay. That does no harm to trimming, which goes by
    // tick and uses the position only to break ties.
    auto keep = std::partition(lists.entries.begin(), lists.entries.end(),
                               [&](const list_cache::Entry& e) { return e.document != document_id; });
    for (auto it = keep; it != lists.entries.end(); ++it) released.push_back(std::move(it->list));
    lists.entries.erase(keep, lists.entries.end());
  }
  forget_kept_snapshots(document_id);
  font_cache_evict_document(document_id);
  image_cache_evict_document(document_id);
  // Comes after the font eviction so that programs retired by it are covered.
  glyph_cache_forget_retired_programs();
}

// Reads each cache in turn, and the list lock is released before the others are asked. While other
// threads work, the figures may therefore belong to slightly different moments.
CacheStats cache_stats() {
  CacheStats stats;
  stats.budget = cache_budget();
  {
    list_cache::State& lists = list_cache::state();
    std::lock_guard lock(lists.mutex);
    stats.lists = lists.entries.size();
    for (const list_cache::Entry& e : lists.entries) stats.list_bytes += e.size;
  }
  stats.live_lists = live_display_lists();
  const ImageCacheCounts images = image_cache_counts();
  stats.images = images.images;
  stats.image_bytes = images.bytes;
  const FontCacheCounts fonts = font_cache_counts();
  stats.fonts = fonts.fonts;
  stats.font_bytes = fonts.bytes;
  for (size_t i = 0; i < kGlyphCacheShards; ++i) {
    const GlyphCacheShard::Counts c = glyph_cache_shard(i).counts();
    stats.glyphs += c.young_entries + c.old_entries;
    stats.glyph_bytes += c.young_bytes + c.old_bytes;
  }
  return stats;
}

// Formats the counters on one line. The shifts round down, so a budget of 1,500,000 bytes prints
// as 1MB and anything under 1024 bytes as 0 in the kb fields.
std::string cache_stats_text(const CacheStats& s) {
  return "budget=" + std::to_string(s.budget >> 20) + "MB lists=" + std::to_string(s.lists) +
         " live_lists=" + std::to_string(s.live_lists) + " list_kb=" + std::to_string(s.list_bytes >> 10) +
         " images=" + std::to_string(s.images) + " image_kb=" + std::to_string(s.image_bytes >> 10) +
         " fonts=" + std::to_string(s.fonts) + " font_kb=" + std::to_string(s.font_bytes >> 10) +
         " glyphs=" + std::to_string(s.glyphs) + " glyph_kb=" + std::to_string(s.glyph_bytes >> 10);
}

}  // namespace kx
