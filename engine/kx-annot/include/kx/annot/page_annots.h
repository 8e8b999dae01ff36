// A page's annotation table: the page record with its /Annots items and the
// object numbers they refer to, shared read-only between its holders, and
// a process-wide cache of 8 tables. A cached table outlives edits of the
// document that leave alone what its page was read from (the page, its
// /Annots array, the page tree: see PageSources), so that editing one
// annotation after another does not read the page again each time.
#pragma once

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

  // `sources`: what the page was read from, when the provider tells.
  explicit PageAnnots(Page page, std::shared_ptr<const PageSources> sources = nullptr);
  // A table whose id set is already known.
  PageAnnots(Page page, IdSet ids, std::shared_ptr<const PageSources> sources);

  // The table of the page as the document stands now, or the page's error.
  static Result<std::shared_ptr<const PageAnnots>> cached(const DocProvider& provider, uint64_t page_index);
  // The caller's own edits of the page's /Annots, made with nothing else
  // changed since `table` was the page's current table; each gives the
  // table of the page as it now stands and files it in the cache.
  // After the document appended `ref`: `table` grown in place when only the
  // cache and the caller hold it, else a grown copy.
  static std::shared_ptr<const PageAnnots> appended(const DocProvider& provider,
                                                    std::shared_ptr<const PageAnnots> table, ObjRef ref);
  // After the page dictionary `page.dict` was stored in place of `table`'s,
  // with `page.annots` (and `ids`, when the caller knows them) as /Annots.
  static std::shared_ptr<const PageAnnots> written(const DocProvider& provider, const PageAnnots& table, Page page,
                                                   std::optional<IdSet> ids);

  const Page& page() const { return page_; }
  // The /Annots items as stored (references not followed).
  const std::vector<Object>& annots() const { return page_.annots; }
  bool holds(uint32_t num) const { return ids_.contains(num); }
  size_t id_count() const { return ids_.size(); }
  const IdSet& ids() const { return ids_; }

  // Built on the first call, and again once the document changed since:
  // the table outlives edits of the annotations, whose /IRT the index reads
  // (concurrent callers wait for one builder).
  std::shared_ptr<const ReplyIndex> replies(const DocProvider& provider) const;

 private:
  // The page dictionary's direct /Annots array made the table's own: shared
  // with the document's value, it would make each of the document's
  // in-place appends copy the whole array.
  void own_annots_array();
  // The reference appended to the annotation list, the page dictionary's
  // direct /Annots and the id set.
  void append_reference(ObjRef ref);

  Page page_;
  IdSet ids_;
  // What the page was read from (the objects; their stamps as then).
  std::shared_ptr<const PageSources> sources_;
  mutable std::mutex replies_mutex_;
  mutable std::shared_ptr<const ReplyIndex> replies_;
  // The document's cache key when the index was built.
  mutable std::optional<CacheKey> replies_key_;
};

using PageAnnotsPtr = std::shared_ptr<const PageAnnots>;

// A page whose /Annots holds the reference: first the page its /P names,
// else the first in page order; read directly, never through the cache.
std::optional<uint64_t> find_annot_page(const DocProvider& provider, ObjRef annot);

// The items with every reference equal to `from` (number and generation)
// replaced by `to`.
std::vector<Object> replace_references(std::vector<Object> items, ObjRef from, ObjRef to);

}  // namespace kx
