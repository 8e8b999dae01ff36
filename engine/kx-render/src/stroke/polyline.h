// User-space polylines of a stroke, all points in one vector so that a path
// of many subpaths costs no allocation per subpath.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "kx/geometry.h"
#include "kx/path.h"
#include "kx/result.h"

namespace kx::stroke {

struct PolylineSet {
  struct Item {
    size_t begin = 0;
    size_t end = 0;
    bool closed = false;
  };
  std::vector<Point> points;
  std::vector<Item> items;

  size_t size() const { return items.size(); }
  std::span<const Point> points_of(const Item& item) const {
    return std::span<const Point>(points).subspan(item.begin, item.end - item.begin);
  }
};

// Most lines one curve of a stroke becomes.
inline constexpr uint32_t kMaxStrokeCurvePieces = 512;

// The polylines of a path in user space: curves flattened to `tolerance`,
// no two consecutive points equal, non-finite points skipped (a curve with
// one skipped whole). A limit error when more than `max_points` points
// would be held.
Result<PolylineSet> polylines_from_path(std::span<const PathSeg> segments, float tolerance, uint64_t max_points);

}  // namespace kx::stroke
