// Strokes as fill shapes: the path is flattened and offset in user space,
// where the pen is round, and only the finished outline polygons are mapped
// into device space. The outline is filled with the nonzero rule.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "kx/geometry.h"
#include "kx/limits.h"
#include "kx/path.h"
#include "kx/render/edge_list.h"
#include "kx/result.h"

namespace kx {

// The values are PDF's (J and j operators).
enum class LineCap : uint8_t { Butt = 0, Round = 1, Square = 2 };
enum class LineJoin : uint8_t { Miter = 0, Round = 1, Bevel = 2 };

struct StrokeStyle {
  std::vector<float> dash;  // empty: solid
  float line_width = 1;
  float miter_limit = 10;
  float dash_phase = 0;
  LineCap cap = LineCap::Butt;
  LineJoin join = LineJoin::Miter;
};

// What a stroke fills: nothing, a device rectangle (an axis-aligned straight
// line), or an outline filled with the nonzero rule.
struct StrokeShape {
  enum class Kind : uint8_t { Empty, Rect, Path };
  Kind kind = Kind::Empty;
  Rect rect;                             // Kind::Rect, device pixels
  std::shared_ptr<const EdgeList> path;  // Kind::Path
};

// Strokes `segments` under `m` (user space to device pixels). `visible` is
// the device area that can be seen (clip rectangle within the render area):
// lines and dashes far outside it are neither held nor outlined. `stop` is
// asked every kSegmentsPerStopLook units of work (segments, dash pieces,
// outline points); true ends the stroke with the abort error. Fails with a
// limit error when the flattened path, its dashes or its outline pass
// max_path_edges(limits): nothing of the stroke is then drawn.
Result<StrokeShape> stroke_path(const StrokeStyle& style, std::span<const PathSeg> segments, const Matrix& m,
                                const Rect& visible, const Limits& limits = Limits::defaults(),
                                const std::function<bool()>& stop = {});

}  // namespace kx
