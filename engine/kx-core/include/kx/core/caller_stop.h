// A caller's stop for long walks over a document (flattening a page tree of
// a million pages): asked now and then, and once it answers true the walk
// gives up with the caller's own cancel error, keeping nothing half-built.
#pragma once

#include <functional>
#include <utility>

#include "kx/error.h"

namespace kx {

struct CallerStop {
  // Empty: the walk never stops.
  std::function<bool()> asked;
  // What a stopped walk fails with.
  Error error = Error::other("stopped by the caller");

  static CallerStop never() { return {}; }
  bool raised() const { return asked && asked(); }
};

}  // namespace kx
