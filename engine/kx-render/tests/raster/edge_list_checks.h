// What every EdgeList must hold, whatever path made it: the rasteriser,
// band indexing and mask sizes rely on it.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include "kx/render/edge_list.h"

namespace kx::testing {

// The first broken rule of `list` with the edge that breaks it, or "" when
// it is sound: finite coordinates within kMaxDeviceCoordinate, no
// horizontal edge, and bounds that hold every edge, or with `cut_to_area`
// (bounds cut to a drawn area, whole lines reaching past it) that every
// edge meets.
inline std::string broken_edge_rule(const EdgeList& list, bool cut_to_area) {
  const Rect& b = list.bounds;
  for (const Edge& e : list.edges) {
    const std::string at = " at (" + std::to_string(e.x0) + ", " + std::to_string(e.y0) + ") -> (" +
                           std::to_string(e.x1) + ", " + std::to_string(e.y1) + ")";
    for (float v : {e.x0, e.y0, e.x1, e.y1}) {
      if (!std::isfinite(v) || std::fabs(v) > kMaxDeviceCoordinate) return "coordinate not clamped" + at;
    }
    if (e.y0 == e.y1) return "horizontal edge" + at;
    const bool meets = std::max(e.x0, e.x1) >= b.x0 && std::min(e.x0, e.x1) <= b.x1 &&
                       std::max(e.y0, e.y1) >= b.y0 && std::min(e.y0, e.y1) <= b.y1;
    const bool held = std::min(e.x0, e.x1) >= b.x0 && std::max(e.x0, e.x1) <= b.x1 &&
                      std::min(e.y0, e.y1) >= b.y0 && std::max(e.y0, e.y1) <= b.y1;
    if (!(cut_to_area ? meets : held)) return (cut_to_area ? "edge wholly outside the bounds" : "edge outside the bounds") + at;
  }
  return "";
}

}  // namespace kx::testing
