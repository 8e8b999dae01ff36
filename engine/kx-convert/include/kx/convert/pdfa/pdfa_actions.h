// Which PDF actions PDF/A-2b forbids.
#pragma once

#include <cstdint>

#include "kx/core/document.h"

namespace kx::conversion {

// One action dictionary, its /Next not followed; direct values only.
bool is_forbidden_action(const Dict& action);

// Most action objects one chain walk visits; a longer chain counts as
// forbidden, as does one nested deeper than kMaxActionDepth.
inline constexpr uint32_t kMaxActionNodes = 100000;
inline constexpr uint32_t kMaxActionDepth = 32;

struct ActionWalkCounts {
  uint64_t visits = 0;   // action dictionaries examined
  uint64_t entries = 0;  // elements of the /Next arrays spread, actions or not
};

// True when the action (a dictionary or a reference to one) or any action
// its /Next chain reaches is forbidden. Each action object is visited once
// per call, so shared /Next entries cost nothing twice.
bool action_chain_forbidden(const Document& doc, const Object& action, ActionWalkCounts* counts = nullptr);

}  // namespace kx::conversion
