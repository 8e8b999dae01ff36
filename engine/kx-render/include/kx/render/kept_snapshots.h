// Page copies kept across display-list builds. A list dropped from the
// display-list cache, or built again with other switches, takes the copy
// made before while it still shows the page (page_snapshot_current: the
// same page revision and none of the objects it was read from stored
// again), instead of copying the page and asking for every appearance
// again. Copies are known by (Document::id, page, annotations copied,
// synthesiser); a copy made while the document moved is never kept. At most
// kKeptSnapshots copies and kKeptSnapshotBytes (256 bytes a copied object,
// the same an annotation, and the made-up appearances' content); the least
// recently used go first.
#pragma once

#include <cstdint>
#include <memory>

#include "kx/core/document.h"
#include "kx/render/appearance_synthesiser.h"
#include "kx/render/page_snapshot.h"

namespace kx {

inline constexpr size_t kKeptSnapshots = 64;
inline constexpr uint64_t kKeptSnapshotBytes = uint64_t{32} << 20;

using PageSnapshotPtr = std::shared_ptr<const PageSnapshot>;

// The kept copy of the page when it still shows it; a copy that no longer
// does is dropped.
PageSnapshotPtr find_kept_snapshot(const Document& doc, uint64_t page, bool annotations,
                                   const std::shared_ptr<const AppearanceSynthesiser>& synthesiser);
// Keeps the copy (in place of the page's earlier one) when it knows what it
// was read from.
void keep_snapshot(const Document& doc, uint64_t page, bool annotations,
                   std::shared_ptr<const AppearanceSynthesiser> synthesiser, PageSnapshotPtr snapshot);
// Drops the copies of one document, or all.
void forget_kept_snapshots(uint64_t document_id);
void forget_all_kept_snapshots();

struct KeptSnapshotStats {
  uint64_t entries = 0;
  uint64_t bytes = 0;
  uint64_t hits = 0;    // copies handed out again
  uint64_t misses = 0;  // asks that found none, or one that no longer shows the page
};
KeptSnapshotStats kept_snapshot_stats();

}  // namespace kx
