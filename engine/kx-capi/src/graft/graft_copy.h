// Copying a value and everything it references from one document into
// another. Each source object met gets a new number in the destination;
// the table remembers source to destination, so an object shared by
// several copies is copied once and stays shared. The walk stops at pages,
// page-tree nodes and the catalog, so copying a page's resources or
// annotations never pulls in the source's page tree.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "kx/core/object.h"
#include "kx/result.h"

namespace kx {
class Document;
}

namespace kx::capi {

// More objects than this written by one copy fail with a limit error.
inline constexpr uint64_t kMaxGraftObjects = 2000000;
// Values nested deeper than this below the value being copied become null.
inline constexpr uint32_t kMaxGraftDepth = 256;

struct GraftKey {
  uint32_t num = 0;
  uint16_t gen = 0;
  bool operator==(const GraftKey&) const = default;
};
struct GraftKeyHash {
  size_t operator()(const GraftKey& key) const noexcept {
    return std::hash<uint64_t>()((uint64_t{key.num} << 16) | key.gen);
  }
};

// Source object to the destination object it became.
class GraftTable {
 public:
  const ObjRef* find(GraftKey key) const;
  void add(GraftKey key, ObjRef copy);
  // Entries added from here on can be taken back with roll_back.
  size_t mark() const { return added_.size(); }
  // Forgets the entries added since the mark: their objects were reverted.
  void roll_back(size_t mark);
  size_t size() const { return copied_.size(); }

 private:
  std::unordered_map<GraftKey, ObjRef, GraftKeyHash> copied_;
  std::vector<GraftKey> added_;
};

// The copy of `value` (its references naming source objects) with
// references naming destination objects. Objects are stored in `dst` with
// set_object as they are copied; the caller runs this inside an operation
// of its own and cancels it on failure. Entries the call added to the table
// stay; the caller rolls them back when it cancels. With dst and src the
// same document the value comes back unchanged.
Result<Object> graft_object(const Document& dst, const Document& src, GraftTable& table, const Object& value);

}  // namespace kx::capi
