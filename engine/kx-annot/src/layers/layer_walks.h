// What the layer reader and the layer switch share: arrays told apart by
// identity, the bounded pass over /D /RBGroups, and the rows of a read
// configuration.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

#include "kx/annot/layers.h"
#include "kx/core/object.h"

namespace kx {

class DocProvider;

// Arrays already walked: a stored reference by number and generation, a
// direct array by its shared payload. Each array met is held, so that a
// payload freed during the walk cannot lend its address to another.
class ArrayIdentities {
 public:
  // `stored` is the item as stored, `value` what it resolves to.
  bool first_visit(const Object& stored, const Object& value) {
    if (const std::optional<ObjRef> ref = stored.as_ref()) {
      return refs_.insert(uint64_t{ref->num} << 16 | ref->gen).second;
    }
    held_.push_back(value);
    return payloads_.insert(value.payload_id()).second;
  }

 private:
  std::unordered_set<uint64_t> refs_;
  std::unordered_set<const void*> payloads_;
  std::vector<Object> held_;
};

// Each array item of /D /RBGroups once (by identity), reading at most
// kLayerMaxItems items of /RBGroups and its arrays in all; false when the
// pass was cut.
bool for_each_radio_group(const DocProvider& provider, const Dict& config,
                          const std::function<void(const Array&)>& visit);

// The rows of a read configuration; `warn` leaves the document warning
// when the walk (or the configuration's read) was cut.
std::vector<LayerRow> layer_rows(const DocProvider& provider, const LayerConfig& config, bool warn);

}  // namespace kx
