/*
 * Guards copies between two documents: the checks refuse a map used with the wrong or a closed
 * document, and a session then holds the map's lock and drops its new table entries unless
 * committed.
 */
#include "graft/graft_map.h"

namespace kx::capi {

Status check_map_pair(const KxGraftMap* map, const KxDocument* dst, const KxDocument* src) {
  if (map && (map->dst != dst->binding || map->src != src->binding)) {
    return Error::invalid_argument("the graft map was made for other documents");
  }
  return ok_status();
}

Result<MapDocuments> map_documents(const KxGraftMap& map) {
  if (!map.dst || !map.src) return Error::invalid_argument("document handle must not be NULL");
  if (map.dst->closed.load(std::memory_order_acquire) || map.src->closed.load(std::memory_order_acquire)) {
    return Error::invalid_argument("a document of this graft map was closed");
  }
  return MapDocuments{map.dst->document.get(), map.src->document.get()};
}

GraftSession::GraftSession(KxGraftMap* map) : table_(&own_) {
  if (!map) return;
  lock_ = std::unique_lock<std::mutex>(map->lock);
  table_ = &map->copied;
  // Read only once the lock is held, so entries of another session cannot shift the mark.
  mark_ = table_->mark();
}

GraftSession::~GraftSession() {
  if (!committed_) table_->roll_back(mark_);
}

}  // namespace kx::capi
