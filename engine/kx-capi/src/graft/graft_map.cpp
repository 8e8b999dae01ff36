#include "graft/graft_map.h"

namespace kx::capi {

Status check_map_pair(const KxGraftMap* map, const KxDocument* dst, const KxDocument* src) {
  if (map && (map->dst != dst || map->src != src)) {
    return Error::invalid_argument("the graft map was made for other documents");
  }
  return ok_status();
}

GraftSession::GraftSession(KxGraftMap* map) : table_(&own_) {
  if (!map) return;
  lock_ = std::unique_lock<std::mutex>(map->lock);
  table_ = &map->copied;
  mark_ = table_->mark();
}

GraftSession::~GraftSession() {
  if (!committed_) table_->roll_back(mark_);
}

}  // namespace kx::capi
