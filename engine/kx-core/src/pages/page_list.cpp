// The document's page list and page count, each built once per page-tree
// generation and cached. Builders hold no page-tree lock while they walk:
// an invalidation meanwhile is caught by the generation check when the
// result is published, so a list or count of an older tree is never cached.
#include <algorithm>
#include <memory>
#include <mutex>
#include <shared_mutex>

#include "document_page_access.h"
#include "kx/core/document.h"
#include "kx/core/page_tree.h"
#include "page_shortfall.h"

namespace kx {

std::shared_ptr<const PageList> Document::page_list() const { return page_list(CallerStop::never()).value(); }

Result<std::shared_ptr<const PageList>> Document::page_list(const CallerStop& stop) const {
  PageTreeCaches& caches = page_caches_;
  {
    std::shared_lock read(caches.list_lock);
    if (caches.list) return caches.list;
  }
  std::lock_guard build(caches.list_build);
  {
    std::shared_lock read(caches.list_lock);
    if (caches.list) return caches.list;
  }
  const uint64_t generation = caches.generation.load(std::memory_order_acquire);
  std::optional<PageList> flat = flatten_page_tree(DocumentPageAccess(*this), stop);
  if (!flat) return stop.error;
  if (!was_repaired()) {
    if (std::optional<uint64_t> declared = trusted_root_count(DocumentPageAccess(*this))) {
      add_shortfall_stand_ins(*this, *declared, *flat);
    }
  }
  auto list = std::make_shared<const PageList>(std::move(*flat));
  // A page may be reached through a number the cross-reference table does
  // not hold (a stand-in for a missing kid, an object past the table's
  // end); new objects must never take it, or storing the page would write
  // over them.
  uint32_t highest = 0;
  for (const PageEntry& entry : list->entries) {
    if (entry.reference) highest = std::max(highest, entry.reference->num);
  }
  note_used_number(highest);
  auto untyped = std::make_shared<const std::unordered_set<uint32_t>>(untyped_page_numbers_of(*list));
  std::unique_lock write(caches.list_lock);
  if (!caches.list && caches.generation.load(std::memory_order_acquire) == generation) {
    std::unique_lock set_write(caches.untyped_lock);
    caches.untyped_page_numbers = std::move(untyped);
    caches.list = list;
  }
  return list;
}

uint64_t Document::page_count() const { return page_count(CallerStop::never()).value(); }

Result<uint64_t> Document::page_count(const CallerStop& stop) const {
  PageTreeCaches& caches = page_caches_;
  {
    std::shared_lock read(caches.count_lock);
    if (caches.count) return *caches.count;
  }
  const uint64_t generation = caches.generation.load(std::memory_order_acquire);
  std::optional<uint64_t> count;
  {
    std::shared_lock read(caches.list_lock);
    if (caches.list) count = caches.list->size();
  }
  if (!count && !was_repaired()) count = trusted_root_count(DocumentPageAccess(*this));
  if (!count) {
    KX_TRY_ASSIGN(std::shared_ptr<const PageList> list, page_list(stop));
    count = list->size();
  }
  std::unique_lock write(caches.count_lock);
  if (!caches.count && caches.generation.load(std::memory_order_acquire) == generation) caches.count = count;
  return *count;
}

std::optional<PageSpot> Document::page_spot(uint64_t index) const {
  return page_spot(index, CallerStop::never()).value();
}

Result<std::optional<PageSpot>> Document::page_spot(uint64_t index, const CallerStop& stop) const {
  PageTreeCaches& caches = page_caches_;
  std::shared_ptr<const PageList> list;
  {
    std::shared_lock read(caches.list_lock);
    list = caches.list;
  }
  if (!list && !was_repaired()) {
    KX_TRY_ASSIGN(const uint64_t count, page_count(stop));
    if (index >= count) return std::nullopt;
    // Lookups by the counts may read as many kids as one walk reads pages.
    constexpr uint64_t kMinLookupBudget = 65536;
    if (caches.lookup_reads.load(std::memory_order_relaxed) < std::max(count, kMinLookupBudget)) {
      uint64_t reads = 0;
      auto spot = find_page_by_counts(DocumentPageAccess(*this), index, reads, &caches.node_kids);
      caches.lookup_reads.fetch_add(reads, std::memory_order_relaxed);
      if (spot) return spot;
    }
  }
  if (!list) {
    KX_TRY_ASSIGN(list, page_list(stop));
  }
  if (index >= list->size()) return std::nullopt;
  const PageEntry& entry = (*list)[index];
  PageSpot spot{entry.reference, list->inherited_of(entry), Object(), entry.is_placeholder};
  if (entry.direct != PageEntry::kNoDirect) spot.dict = list->direct[entry.direct];
  return spot;
}

std::vector<std::optional<ObjRef>> Document::page_refs() const {
  auto list = page_list();
  std::vector<std::optional<ObjRef>> refs;
  refs.reserve(list->size());
  for (const PageEntry& e : *list) refs.push_back(e.reference);
  return refs;
}

std::optional<uint64_t> Document::declared_page_count(const Object& kid) const {
  return kx::declared_page_count(DocumentPageAccess(*this), kid);
}

bool Document::probe_single_page_kids(std::span<const Object> kids, std::span<const size_t> positions) const {
  return kx::probe_single_page_kids(DocumentPageAccess(*this), kids, positions);
}

uint64_t Document::count_kid_pages(std::span<const Object> kids) const {
  return kx::count_kid_pages(DocumentPageAccess(*this), kids);
}

}  // namespace kx
