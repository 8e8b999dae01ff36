// User-space polylines of a stroke, all points in one vector so that a path
// of many subpaths costs no allocation per subpath.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "kx/geometry.h"
#include "kx/path.h"
#include "kx/result.h"
#include "stop_look.h"

namespace kx::stroke {

// User-space rectangle outside which a stroke makes nothing.
struct CullRect {
  double x0 = 0;
  double y0 = 0;
  double x1 = 0;
  double y1 = 0;
};

struct PolylineSet {
  struct Item {
    size_t begin = 0;
    size_t end = 0;
    bool closed = false;
  };
  // A piece after lines culled from its subpath (kept apart from the items,
  // which dash patterns make by the million): the length culled before it,
  // since the piece before it, which it continues, or since its subpath's
  // start. A dash pattern keeps its step across it.
  struct Cut {
    size_t item = 0;
    double gap = 0;
    bool continues = false;
  };
  std::vector<Point> points;
  std::vector<Item> items;
  std::vector<Cut> cuts;  // by item, only where rings are not rejoined

  size_t size() const { return items.size(); }
  std::span<const Point> points_of(const Item& item) const {
    return std::span<const Point>(points).subspan(item.begin, item.end - item.begin);
  }
};

// The part [s0, s1] of a segment from a to b of length `len` inside the
// rectangle (parametric clipping, in double precision); false when it
// misses.
bool clip_segment(const CullRect& r, Point a, Point b, double len, double& s0, double& s1);

// Most lines one curve of a stroke becomes.
inline constexpr uint32_t kMaxStrokeCurvePieces = 512;

// What of a path is left out: lines wholly beyond one side of `rect` (the
// visible area grown by what a join or cap reaches) cut their polyline
// there, so that a path mostly off the page holds and outlines only what
// the page shows. A closed polyline cut so is rejoined at its start
// (`rejoin_rings`, a solid stroke) or left in pieces that continue each
// other (a dashed stroke, whose pattern runs from the start).
struct PathCull {
  std::optional<CullRect> rect;
  bool rejoin_rings = true;
};

// The polylines of a path in user space: curves flattened to `tolerance`,
// no two consecutive points equal, non-finite points skipped (a curve with
// one skipped whole). A limit error when more than `max_points` points
// would be held; the abort error when `look` says stop.
Result<PolylineSet> polylines_from_path(std::span<const PathSeg> segments, float tolerance, uint64_t max_points,
                                        const PathCull& cull = {}, StopLook* look = nullptr);

}  // namespace kx::stroke
