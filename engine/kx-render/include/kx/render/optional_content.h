// Optional content (layers) as the renderer sees it: the groups that the
// document's default configuration switches off, and a fingerprint of that
// set for caches of recordings, which must record again when it changes.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

#include "kx/core/object.h"

namespace kx {

class Document;

// A set of references, by object number and generation.
class RefSet {
 public:
  void insert(ObjRef ref) { refs_.insert(key(ref)); }
  bool contains(ObjRef ref) const { return refs_.count(key(ref)) != 0; }
  bool empty() const { return refs_.empty(); }
  size_t size() const { return refs_.size(); }
  // Ascending by object number, then generation.
  std::vector<ObjRef> sorted() const;

 private:
  static uint64_t key(ObjRef ref) { return uint64_t{ref.num} << 16 | ref.gen; }
  std::unordered_set<uint64_t> refs_;
};

// The optional-content groups that are off, by reference. A group given as
// a direct dictionary has no reference and is never off.
using OffSet = RefSet;

// The OFF set of /OCProperties /D: /OFF, and under /BaseState /OFF every
// group of /OCGs that /ON does not list. Anything missing or ill-typed
// gives the empty set; nothing fails.
OffSet oc_off_set(const Document& doc);

// Follows a reference to its value; null when it cannot.
using OcResolve = std::function<Object(const Object&)>;

// The same rule over an /OCProperties dictionary that another reader (the
// annotation layer's provider) resolved, so that a layers list reads a group
// as on exactly when the renderer draws it.
OffSet oc_off_set(const Dict& properties, const OcResolve& resolve);

// A fingerprint of oc_off_set: equal sets give equal stamps within one
// process. Keyed once per process, so it is never stored or compared
// across processes.
uint64_t oc_state_stamp(const Document& doc);

}  // namespace kx
