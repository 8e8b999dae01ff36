/*
 * Keeps finished page snapshots in one process-wide list, so that a later request with the same
 * document, page, annotation flag and synthesiser can reuse them. A lookup finds its entry under
 * the store's mutex, checks it against the document with that mutex released, and drops it if it
 * is stale. An insertion replaces the entry with the same key, then evicts by lowest tick until
 * both the count and the byte limit leave room. Removed entries move into a vector that outlives
 * the lock, so their snapshots are released after the mutex is.
 */
#include "kx/render/kept_snapshots.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "kx/render/cache_budget.h"

namespace kx {

namespace {

struct Entry {
  uint64_t document = 0;
  uint64_t page = 0;
  bool annotations = false;
  // Held, so that its address cannot be taken by another synthesiser.
  std::shared_ptr<const AppearanceSynthesiser> synthesiser;
  PageSnapshotPtr snapshot;
  uint64_t bytes = 0;
  uint64_t tick = 0;
};

struct Store {
  std::mutex mutex;
  std::vector<Entry> entries;
  // Sum of `bytes` over `entries`; whatever adds or removes an entry must adjust it under the same
  // lock.
  uint64_t bytes = 0;
  uint64_t hits = 0;
  uint64_t misses = 0;
};

Store& store() {
  static Store* s = new Store;  // used until the process ends
  return *s;
}

uint64_t snapshot_bytes(const PageSnapshot& snapshot) {
  // An estimate, not a measurement: 10 copied objects and 1000 made bytes count as 4096 + 2560 +
  // 1000 = 7656.
  return 4096 + 256 * snapshot.copied_objects + snapshot.made_bytes;
}

bool same_key(const Entry& e, uint64_t document, uint64_t page, bool annotations,
              const AppearanceSynthesiser* synthesiser) {
  return e.document == document && e.page == page && e.annotations == annotations &&
         e.synthesiser.get() == synthesiser;
}

// Removes the entries `drop` selects; the caller frees `released` after the lock.
template <typename Drop>
void remove_if_locked(Store& s, Drop drop, std::vector<Entry>& released) {
  // Partitioning may reorder the entries, which is harmless because age is read from `tick`, not
  // from position.
  auto keep = std::partition(s.entries.begin(), s.entries.end(), [&](const Entry& e) { return !drop(e); });
  for (auto it = keep; it != s.entries.end(); ++it) {
    s.bytes -= it->bytes;
    released.push_back(std::move(*it));
  }
  s.entries.erase(keep, s.entries.end());
}

}  // namespace

PageSnapshotPtr find_kept_snapshot(const Document& doc, uint64_t page, bool annotations,
                                   const std::shared_ptr<const AppearanceSynthesiser>& synthesiser) {
  Store& s = store();
  PageSnapshotPtr found;
  {
    std::lock_guard lock(s.mutex);
    for (Entry& e : s.entries) {
      if (!same_key(e, doc.id(), page, annotations, synthesiser.get())) continue;
      found = e.snapshot;
      e.tick = next_cache_tick();
      break;
    }
    if (!found) {
      ++s.misses;
      return nullptr;
    }
  }
  // Checked outside the store's lock: the check takes the document's.
  if (page_snapshot_current(doc, page, *found)) {
    std::lock_guard lock(s.mutex);
    ++s.hits;
    return found;
  }
  std::vector<Entry> released;
  {
    std::lock_guard lock(s.mutex);
    ++s.misses;
    // Matched by snapshot, not by key: while the lock was free another thread may have stored a
    // newer snapshot under this key, and that one must stay.
    remove_if_locked(s, [&](const Entry& e) { return e.snapshot == found; }, released);
  }
  return nullptr;
}

void keep_snapshot(const Document& doc, uint64_t page, bool annotations,
                   std::shared_ptr<const AppearanceSynthesiser> synthesiser, PageSnapshotPtr snapshot) {
  // Without sources page_snapshot_current always answers false, so such an entry could never be a
  // hit.
  if (!snapshot || !snapshot->sources) return;
  const uint64_t bytes = snapshot_bytes(*snapshot);
  // A snapshot above the whole budget would make the loop below evict everything and still not
  // fit.
  if (bytes > kKeptSnapshotBytes) return;
  Store& s = store();
  std::vector<Entry> released;
  std::lock_guard lock(s.mutex);
  const AppearanceSynthesiser* key = synthesiser.get();
  remove_if_locked(s, [&](const Entry& e) { return same_key(e, doc.id(), page, annotations, key); }, released);
  while (!s.entries.empty() && (s.entries.size() >= kKeptSnapshots || s.bytes + bytes > kKeptSnapshotBytes)) {
    const auto oldest = std::min_element(s.entries.begin(), s.entries.end(),
                                         [](const Entry& a, const Entry& b) { return a.tick < b.tick; });
    s.bytes -= oldest->bytes;
    // The last entry fills the gap, so nothing else has to shift.
    released.push_back(std::move(*oldest));
    *oldest = std::move(s.entries.back());
    s.entries.pop_back();
  }
  s.entries.push_back({doc.id(), page, annotations, std::move(synthesiser), std::move(snapshot), bytes,
                       next_cache_tick()});
  s.bytes += bytes;
}

void forget_kept_snapshots(uint64_t document_id) {
  Store& s = store();
  std::vector<Entry> released;
  std::lock_guard lock(s.mutex);
  remove_if_locked(s, [&](const Entry& e) { return e.document == document_id; }, released);
}

void forget_all_kept_snapshots() {
  Store& s = store();
  std::vector<Entry> released;
  std::lock_guard lock(s.mutex);
  released.swap(s.entries);
  s.bytes = 0;
}

KeptSnapshotStats kept_snapshot_stats() {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  return {s.entries.size(), s.bytes, s.hits, s.misses};
}

}  // namespace kx
