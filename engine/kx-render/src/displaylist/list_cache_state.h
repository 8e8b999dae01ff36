// The display-list cache's entries and their lock, shared by the lookup
// and the cache controls of this area.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "kx/render/display_list.h"

namespace kx::list_cache {

struct Entry {
  DisplayListPtr list;
  uint64_t document = 0;  // Document::id
  uint64_t page = 0;
  int32_t key = 0;  // annotations-off + 2 x hide-widgets
  uint64_t tick = 0;
  uint64_t size = 0;
};

struct State {
  std::mutex mutex;
  std::vector<Entry> entries;
};

State& state();

// Installs the joint trimmer for the image cache's insertions (once).
void install_trimmer();

}  // namespace kx::list_cache
