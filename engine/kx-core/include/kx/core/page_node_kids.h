// What lookups by the counts learnt of the nodes they passed: each kid's
// page count and whether it is a node, kept per node until the page tree
// changes. A later lookup through the node then reads only the kid it goes
// down to, not every sibling (a flat node of pages with large dictionaries
// cost a parse of each sibling on every lookup).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "kx/core/object.h"

namespace kx {

struct NodeKids {
  std::vector<uint64_t> pages;
  std::vector<uint8_t> is_node;
};

class NodeKidsCache {
 public:
  // Moves with every clear: counts learnt under an older epoch are not kept.
  uint64_t epoch() const;
  std::shared_ptr<const NodeKids> find(ObjRef node) const;
  void keep(ObjRef node, NodeKids kids, uint64_t epoch);
  void clear();

 private:
  static uint64_t key(ObjRef r) { return uint64_t{r.num} << 16 | r.gen; }

  mutable std::mutex lock_;
  uint64_t epoch_ = 0;
  std::unordered_map<uint64_t, std::shared_ptr<const NodeKids>> nodes_;
};

}  // namespace kx
