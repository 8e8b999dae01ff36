// Dash patterns: cuts a stroke's polylines into dash pieces, measuring in
// double precision along the polylines in user space.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "polyline.h"

namespace kx::stroke {

// Most pieces one stroke is cut into; pieces beyond are dropped.
inline constexpr size_t kMaxDashPieces = 2'000'001;

// Whether the array makes a pattern: not empty, every element finite and not
// negative, a finite positive sum. Otherwise the stroke is solid.
bool dash_pattern_usable(std::span<const float> dash);

// The dash pieces of `lines` (open polylines, or a closed one that no dash
// boundary crossed); no piece is made outside `cull`. A limit error when
// more than `max_points` points would be held, the abort error when `look`
// says stop. `dash` must be usable.
Result<PolylineSet> dash_polylines(const PolylineSet& lines, std::span<const float> dash, float phase,
                                   const std::optional<CullRect>& cull, uint64_t max_points,
                                   StopLook* look = nullptr);

}  // namespace kx::stroke
