// A page's annotation table: the page record with its /Annots items and the
// object numbers they refer to, shared read-only between its holders, and
// a process-wide cache of 8 tables keyed so that any edit of the document
// makes the older tables unreachable.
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

class PageAnnots {
 public:
  // Object number of an annotation -> the numbers of the annotations of this
  // page whose /IRT refers to it, in /Annots order.
  using ReplyIndex = std::unordered_map<uint32_t, std::vector<uint32_t>>;

  explicit PageAnnots(Page page);

  // The table of the page as the document stands now, or the page's error.
  static Result<std::shared_ptr<const PageAnnots>> cached(const DocProvider& provider, uint64_t page_index);

  const Page& page() const { return page_; }
  // The /Annots items as stored (references not followed).
  const std::vector<Object>& annots() const { return page_.annots; }
  bool holds(uint32_t num) const { return ids_.contains(num); }
  size_t id_count() const { return ids_.size(); }

  // Built on the first call (concurrent first callers wait for one builder).
  const ReplyIndex& replies(const DocProvider& provider) const;

 private:
  Page page_;
  std::unordered_set<uint32_t> ids_;
  mutable std::once_flag replies_once_;
  mutable ReplyIndex replies_;
};

using PageAnnotsPtr = std::shared_ptr<const PageAnnots>;

// A page whose /Annots holds the reference: first the page its /P names,
// else the first in page order; read directly, never through the cache.
std::optional<uint64_t> find_annot_page(const DocProvider& provider, ObjRef annot);

// The items with every reference equal to `from` (number and generation)
// replaced by `to`.
std::vector<Object> replace_references(std::vector<Object> items, ObjRef from, ObjRef to);

}  // namespace kx
