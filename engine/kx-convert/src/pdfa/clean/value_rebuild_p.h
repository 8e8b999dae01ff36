// One value rebuilt bottom-up with an explicit stack, so that deep nesting
// never deepens the native stack. A pass edits each dictionary before its
// entries are visited and says which entries to enter; every array,
// dictionary and stream element of an array is entered. Copies are made
// only along the paths that changed; everything else stays shared.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "kx/core/object.h"

namespace kx::conversion::detail {

class RebuildPass {
 public:
  virtual ~RebuildPass() = default;
  // The dictionary with this pass's removals, or nothing when it keeps all.
  // `context` comes from the container above (0 at the root); `inner`
  // receives what the dictionary hands to its entries.
  virtual std::optional<Dict> edit(const Dict& dict, bool is_stream, uint32_t context, uint32_t& inner) = 0;
  // The context for the array or dictionary under `key` of an edited
  // dictionary, or nothing to leave it as it is.
  virtual std::optional<uint32_t> entry_context(std::string_view key, uint32_t inner) = 0;
  // The context of an element of an array that was entered with `context`.
  virtual uint32_t element_context(const Object& element, uint32_t context) = 0;
};

// The value rebuilt, or nothing when the pass changed nothing. A dictionary
// root is edited as a stream's dictionary when `root_is_stream_dict` is set.
std::optional<Object> rebuild(const Object& root, bool root_is_stream_dict, RebuildPass& pass);

}  // namespace kx::conversion::detail
