// A page's annotation table: the page record with its /Annots items and the
// object numbers they refer to, shared read-only between its holders, and
// a process-wide cache of 8 tables keyed so that any edit of the document
// makes the older tables unreachable.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kx/annot/doc_provider.h"
#include "kx/core/page.h"
#include "kx/result.h"

namespace kx {

// The number of tables the process keeps.
inline constexpr size_t kPageTableCacheSize = 8;

// A set of object numbers in one flat table (open addressing): copying it
// is one block copy, so a table can be extended by one annotation cheaply.
class IdSet {
 public:
  void insert(uint32_t num);
  bool contains(uint32_t num) const;
  size_t size() const { return count_ + has_marker_; }

 private:
  static constexpr uint32_t kFree = 0xFFFFFFFF;  // held as a flag, not in a slot
  size_t slot_of(uint32_t num) const;
  void grow();

  std::vector<uint32_t> slots_;
  size_t count_ = 0;
  bool has_marker_ = false;
};

class PageAnnots {
 public:
  // Object number of an annotation -> the numbers of the annotations of this
  // page whose /IRT refers to it, in /Annots order.
  using ReplyIndex = std::unordered_map<uint32_t, std::vector<uint32_t>>;

  explicit PageAnnots(Page page);
  // A table whose id set is already known (a table extended by its holder).
  PageAnnots(Page page, IdSet ids) : page_(std::move(page)), ids_(std::move(ids)) {}

  // The table of the page as the document stands now, or the page's error.
  static Result<std::shared_ptr<const PageAnnots>> cached(const DocProvider& provider, uint64_t page_index);

  const Page& page() const { return page_; }
  // The /Annots items as stored (references not followed).
  const std::vector<Object>& annots() const { return page_.annots; }
  bool holds(uint32_t num) const { return ids_.contains(num); }
  size_t id_count() const { return ids_.size(); }
  const IdSet& ids() const { return ids_; }

  // Built on the first call (concurrent first callers wait for one builder).
  const ReplyIndex& replies(const DocProvider& provider) const;

 private:
  // The page context extends a table only it holds after its own append
  // to /Annots, instead of copying it per annotation.
  friend class AnnotPage;
  bool replies_built() const { return replies_built_.load(std::memory_order_acquire); }
  // The reference appended to the annotation list, the page dictionary's
  // direct /Annots and the id set.
  void append_reference(ObjRef ref);

  Page page_;
  IdSet ids_;
  mutable std::once_flag replies_once_;
  mutable ReplyIndex replies_;
  mutable std::atomic<bool> replies_built_{false};
};

using PageAnnotsPtr = std::shared_ptr<const PageAnnots>;

// A page whose /Annots holds the reference: first the page its /P names,
// else the first in page order; read directly, never through the cache.
std::optional<uint64_t> find_annot_page(const DocProvider& provider, ObjRef annot);

// The items with every reference equal to `from` (number and generation)
// replaced by `to`.
std::vector<Object> replace_references(std::vector<Object> items, ObjRef from, ObjRef to);

}  // namespace kx
