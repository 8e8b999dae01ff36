// Dropping the page-tree caches when the tree may have changed.
#include "kx/core/document.h"

namespace kx {

void Document::invalidate_page_tree() const {
  PageTreeCaches& c = page_caches_;
  // A build that started before this moment sees the new generation and
  // does not publish its list.
  c.generation.fetch_add(1, std::memory_order_acq_rel);
  c.node_kids.clear();
  {
    std::unique_lock lock(c.count_lock);
    c.count.reset();
  }
  std::shared_ptr<const PageList> old_list;
  std::shared_ptr<const std::unordered_set<uint32_t>> old_untyped;
  {
    std::unique_lock list_lock(c.list_lock);
    old_list = std::move(c.list);
    c.list.reset();
    std::unique_lock untyped_lock(c.untyped_lock);
    old_untyped = std::move(c.untyped_page_numbers);
    c.untyped_page_numbers = std::make_shared<const std::unordered_set<uint32_t>>();
  }
  // A large list is freed here, after the locks are released.
}

}  // namespace kx
