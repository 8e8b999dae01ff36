// The compiled-in predefined CMaps: one zlib-compressed record per CMap
// (layout in tools/gen_predefined_cmaps.py), sorted by name in byte order.
#pragma once

#include <span>
#include <string_view>

namespace kx {

struct PredefinedCMapRecord {
  std::string_view name;
  std::string_view compressed;
};

std::span<const PredefinedCMapRecord> predefined_cmap_records();

}  // namespace kx
