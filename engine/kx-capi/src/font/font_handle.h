// What a KxFont handle holds: a shared engine font and the number of holders
// of the handle. Text pages and document fonts hand out the same record.
#pragma once

#include <atomic>
#include <cstdint>

#include "kx/font/font.h"

struct KxFont {
  explicit KxFont(kx::FontPtr f) : font(std::move(f)) {}
  const kx::FontPtr font;
  std::atomic<uint64_t> handles{1};
};
