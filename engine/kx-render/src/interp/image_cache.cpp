/*
 * Keeps decoded images for the whole process and lets threads that want the same image share one
 * load. The cache is a plain list under one mutex with a running byte total; entries leave by age,
 * by document, by page or by a plan the caller supplies. The in-flight table is separate, with its
 * own mutex: the first to ask for a key becomes the leader and loads, the others wait on its slot.
 * Nothing here moves a finished image from a slot into the cache, so the loading code has to do
 * both.
 */
#include "kx/render/image_cache.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <utility>
#include <vector>

#include "kx/render/cache_budget.h"

namespace kx {

namespace {

struct CachedImage {
  LoadedImagePtr image;
  ImageKey key;
  uint64_t size = 0;
  uint64_t tick = 0;
  uint64_t page = 0;  // the page of its document that used it last
};

struct ImageCacheState {
  std::mutex mutex;
  std::vector<CachedImage> entries;
  // Sum of the sizes of all entries; each change to the list must adjust it under the same lock.
  uint64_t total = 0;
};

ImageCacheState& image_cache() {
  static ImageCacheState* state = new ImageCacheState;  // never freed: used until the process ends
  return *state;
}

uint64_t next_tick() { return next_cache_tick(); }

uint64_t pixel_bytes(const LoadedImage& image) { return image.image ? image.image->byte_size() : 0; }

struct InflightTable {
  std::mutex mutex;
  std::vector<std::pair<ImageKey, std::shared_ptr<InflightSlot>>> slots;
};

InflightTable& inflight_table() {
  static InflightTable* table = new InflightTable;
  return *table;
}

}  // namespace

LoadedImagePtr image_cache_lookup(const ImageKey& key, float width, float height, const ImageFits& fits,
                                  uint64_t page) {
  ImageCacheState& cache = image_cache();
  std::lock_guard lock(cache.mutex);
  for (CachedImage& e : cache.entries) {
    if (!(e.key == key)) continue;
    // An image that does not fit the wanted size counts as a miss and keeps its old tick. It stays
    // in the list until an insert with the same key replaces it.
    if (!fits(*e.image, width, height)) return nullptr;
    e.tick = next_tick();
    e.page = page;
    return e.image;
  }
  return nullptr;
}

void image_cache_insert(const ImageKey& key, LoadedImagePtr image, uint64_t page) {
  if (!image) return;
  const uint64_t budget = cache_budget();
  const uint64_t size = pixel_bytes(*image);
  // One image may take at most half the budget: with a budget of 100, a size of 50 is kept and 51
  // refused. A budget of 0 turns caching off.
  if (budget == 0 || size > budget / 2) return;
  {
    ImageCacheState& cache = image_cache();
    std::lock_guard lock(cache.mutex);
    auto same = std::find_if(cache.entries.begin(), cache.entries.end(), [&](const CachedImage& e) { return e.key == key; });
    if (same != cache.entries.end()) {
      // The older entry goes first, so a key is never listed twice. The last entry fills the gap,
      // as the order of the list carries no meaning; age is read from the ticks.
      cache.total -= same->size;
      *same = std::move(cache.entries.back());
      cache.entries.pop_back();
    }
    cache.total += size;
    cache.entries.push_back({std::move(image), key, size, next_tick(), page});
  }
  // Runs after the block has released the mutex, which image_cache_trim locks again and which is
  // not recursive. The target is seven eighths of the budget, 700 for 800, which leaves room for
  // further inserts.
  trim_render_caches(budget - budget / 8);
}

void image_cache_trim(uint64_t target) {
  ImageCacheState& cache = image_cache();
  std::vector<LoadedImagePtr> released;  // freed after the lock
  {
    std::lock_guard lock(cache.mutex);
    while (cache.total > target && !cache.entries.empty()) {
      // The smallest tick is the entry longest unused, since each hit in image_cache_lookup renews
      // it.
      auto oldest = std::min_element(cache.entries.begin(), cache.entries.end(),
                                     [](const CachedImage& x, const CachedImage& y) { return x.tick < y.tick; });
      cache.total -= oldest->size;
      released.push_back(std::move(oldest->image));
      *oldest = std::move(cache.entries.back());
      cache.entries.pop_back();
    }
  }
}

void image_cache_empty() { image_cache_trim(0); }

void image_cache_evict_document(uint64_t document) {
  ImageCacheState& cache = image_cache();
  std::vector<CachedImage> released;  // freed after the lock
  std::lock_guard lock(cache.mutex);
  auto keep = std::partition(cache.entries.begin(), cache.entries.end(),
                             [&](const CachedImage& e) { return e.key.document != document; });
  std::move(keep, cache.entries.end(), std::back_inserter(released));
  cache.entries.erase(keep, cache.entries.end());
  cache.total = 0;
  for (const CachedImage& e : cache.entries) cache.total += e.size;
}

void image_cache_release_page(uint64_t document, uint64_t page, const std::set<ObjRef>& next_page) {
  ImageCacheState& cache = image_cache();
  std::vector<CachedImage> released;  // freed after the lock
  std::lock_guard lock(cache.mutex);
  // Named by the next page: now that page's, for its release to decide.
  for (CachedImage& e : cache.entries) {
    // When page 4 is released, an image that page 5 names too is marked as page 5's and survives
    // the next step. Images last used by some other page are not touched.
    if (e.key.document == document && e.page == page && next_page.count(ObjRef{e.key.num, e.key.gen})) e.page = page + 1;
  }
  const auto stays = [&](const CachedImage& e) { return e.key.document != document || e.page != page; };
  auto drop = std::partition(cache.entries.begin(), cache.entries.end(), stays);
  for (auto it = drop; it != cache.entries.end(); ++it) cache.total -= it->size;
  std::move(drop, cache.entries.end(), std::back_inserter(released));
  cache.entries.erase(drop, cache.entries.end());
}

void image_cache_trim_with(
    const std::function<std::vector<size_t>(std::span<const ImageCacheEntryInfo>, uint64_t)>& plan) {
  ImageCacheState& cache = image_cache();
  std::vector<CachedImage> released;  // freed after the lock
  std::lock_guard lock(cache.mutex);
  std::vector<ImageCacheEntryInfo> info;
  info.reserve(cache.entries.size());
  for (const CachedImage& e : cache.entries) info.push_back({e.tick, e.size});
  // The plan gets indices in the order of the list and runs under the lock, so it must not call
  // back into this cache: that would lock the mutex twice.
  std::vector<size_t> drop = plan(info, cache.total);
  if (drop.empty()) return;
  std::vector<uint8_t> dropped(cache.entries.size(), 0);
  for (size_t i : drop) {
    // Marking makes a repeated index count once and ignores one out of range, so the total is
    // reduced once for each dropped entry.
    if (i < dropped.size()) dropped[i] = 1;
  }
  std::vector<CachedImage> kept;
  kept.reserve(cache.entries.size());
  for (size_t i = 0; i < cache.entries.size(); ++i) {
    if (dropped[i]) {
      cache.total -= cache.entries[i].size;
      released.push_back(std::move(cache.entries[i]));
    } else {
      kept.push_back(std::move(cache.entries[i]));
    }
  }
  cache.entries = std::move(kept);
}

ImageCacheCounts image_cache_counts() {
  ImageCacheState& cache = image_cache();
  std::lock_guard lock(cache.mutex);
  return {cache.entries.size(), cache.total};
}

// The result is set before the slot leaves the table, so whoever still finds the slot gets a
// finished one. A request after the removal starts a new slot with a new leader. The two mutexes
// are taken one after the other, never nested.
void InflightSlot::complete(LoadedImagePtr image) {
  {
    std::lock_guard lock(mutex_);
    image_ = std::move(image);
    done_ = true;
  }
  {
    InflightTable& table = inflight_table();
    std::lock_guard lock(table.mutex);
    auto it = std::find_if(table.slots.begin(), table.slots.end(), [this](const auto& s) { return s.second.get() == this; });
    if (it != table.slots.end()) table.slots.erase(it);
  }
  done_cv_.notify_all();
}

LoadedImagePtr InflightSlot::wait() const {
  std::unique_lock lock(mutex_);
  // The predicate covers a result that was ready before the wait and wake-ups without cause.
  done_cv_.wait(lock, [this] { return done_; });
  return image_;
}

bool InflightSlot::done() const {
  std::lock_guard lock(mutex_);
  return done_;
}

InflightTicket::~InflightTicket() {
  // A leader that leaves early, by a return or an exception, still completes with null. Otherwise
  // its waiters would block for good and the key would stay in the table.
  if (leader_ && !completed_ && slot_) slot_->complete(nullptr);
}

void InflightTicket::complete(LoadedImagePtr image) {
  if (!leader_ || !slot_) return;
  // The ticket's own reference keeps the slot alive while complete drops the table's, so the reset
  // comes last.
  slot_->complete(std::move(image));
  completed_ = true;
  slot_.reset();
}

// A leader gets null at once, since waiting on its own slot would never end. For the others null
// can also mean that the leader produced no image.
LoadedImagePtr InflightTicket::wait() const { return slot_ && !leader_ ? slot_->wait() : nullptr; }

InflightTicket inflight_image_begin(const ImageKey& key) {
  InflightTable& table = inflight_table();
  // Search and insertion share one lock, so two threads cannot both become leader for a key.
  std::lock_guard lock(table.mutex);
  for (const auto& [k, slot] : table.slots) {
    if (k == key) return InflightTicket(slot, false);
  }
  auto slot = std::make_shared<InflightSlot>();
  table.slots.emplace_back(key, slot);
  return InflightTicket(std::move(slot), true);
}

size_t inflight_image_count() {
  InflightTable& table = inflight_table();
  std::lock_guard lock(table.mutex);
  return table.slots.size();
}

}  // namespace kx
