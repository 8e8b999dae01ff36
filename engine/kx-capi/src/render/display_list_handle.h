// The KxDisplayList handle: a shared reference to a recording and a count
// of the caller's references to the handle.
#pragma once

#include <atomic>
#include <cstdint>

#include "kx/render/display_list.h"

struct KxDisplayList {
  explicit KxDisplayList(kx::DisplayListPtr recorded) : list(std::move(recorded)) {}
  const kx::DisplayListPtr list;
  std::atomic<uint64_t> handles{1};
};
