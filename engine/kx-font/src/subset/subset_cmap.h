// The cmap of a subset font: the old cmap's codes whose glyphs are kept,
// gathered per kind of subtable and written as new subtables.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "kx/core/shared_bytes.h"

namespace kx::subset {

// The new cmap table, or an empty vector when it would have no subtable.
// `keep` has one flag per glyph id below the input's glyph count; `kept_end`
// is the output's glyph count.
std::vector<uint8_t> build_subset_cmap(Bytes old_cmap, std::span<const uint8_t> keep, uint32_t kept_end,
                                       const std::optional<std::vector<std::pair<uint8_t, uint32_t>>>& symbol_codes);

}  // namespace kx::subset
