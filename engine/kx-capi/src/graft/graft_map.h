// The body behind a KxGraftMap: the documents a copy goes from and to, and
// the table of source objects already copied, behind the lock that every
// copy through the map holds.
#pragma once

#include <memory>
#include <mutex>

#include "common/handle.h"
#include "graft/graft_copy.h"
#include "kx/result.h"
#include "kxengine.h"

struct KxGraftMap {
  // The documents by their bindings: a share keeps the engine documents
  // alive and tells when a handle was closed, and the binding of a closed
  // handle is never reused by a later one (its KxDocument address may be).
  std::shared_ptr<kx::capi::DocBinding> dst;
  std::shared_ptr<kx::capi::DocBinding> src;
  std::mutex lock;
  kx::capi::GraftTable copied;
};

namespace kx::capi {

// "the graft map was made for other documents" unless the map is NULL or
// made for exactly this pair of handles.
Status check_map_pair(const KxGraftMap* map, const KxDocument* dst, const KxDocument* src);

// The map's destination and source documents; "a document of this graft map
// was closed" once either handle was.
struct MapDocuments {
  const Document* dst = nullptr;
  const Document* src = nullptr;
};
Result<MapDocuments> map_documents(const KxGraftMap& map);

// One copy's use of a graft table: the caller's map, locked until the
// session ends, or a table of its own when the caller gives none. Made
// before the destination's operation opens and ended after it closes, so
// that nobody copies through the map while that operation may still be
// reverted. Unless committed, the entries the session added are forgotten
// at its end: their objects were reverted with the operation.
class GraftSession {
 public:
  explicit GraftSession(KxGraftMap* map);
  GraftSession(const GraftSession&) = delete;
  GraftSession& operator=(const GraftSession&) = delete;
  ~GraftSession();

  GraftTable& table() { return *table_; }
  void commit() { committed_ = true; }

 private:
  std::unique_lock<std::mutex> lock_;
  GraftTable own_;
  GraftTable* table_;
  size_t mark_ = 0;
  bool committed_ = false;
};

}  // namespace kx::capi
