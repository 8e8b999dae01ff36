/*
 * Keeps the kid counts learnt for each node behind one lock, with an epoch that every clear
 * raises, so that counts gathered before a clear are dropped when they are handed in after it.
 */
#include "kx/core/page_node_kids.h"

#include <utility>

namespace kx {

uint64_t NodeKidsCache::epoch() const {
  std::lock_guard guard(lock_);
  return epoch_;
}

std::shared_ptr<const NodeKids> NodeKidsCache::find(ObjRef node) const {
  std::lock_guard guard(lock_);
  const auto it = nodes_.find(key(node));
  return it == nodes_.end() ? nullptr : it->second;
}

void NodeKidsCache::keep(ObjRef node, NodeKids kids, uint64_t epoch) {
  auto entry = std::make_shared<const NodeKids>(std::move(kids));
  std::lock_guard guard(lock_);
  if (epoch == epoch_) nodes_.insert_or_assign(key(node), std::move(entry));
}

void NodeKidsCache::clear() {
  // Declared outside the locked block, so the old entries are released after the lock.
  std::unordered_map<uint64_t, std::shared_ptr<const NodeKids>> old;
  {
    std::lock_guard guard(lock_);
    ++epoch_;
    old.swap(nodes_);
  }
}

}  // namespace kx
