// Paths reduced to device-space line segments for the coverage rasteriser:
// every curve is flattened, every subpath closed, horizontal segments
// dropped (they bound no area).
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "kx/geometry.h"
#include "kx/limits.h"
#include "kx/path.h"
#include "kx/render/cubic_near_box.h"
#include "kx/result.h"

namespace kx {

// One non-horizontal segment in device pixels (x right, y down), in the
// direction it was drawn: the direction carries the winding sign.
struct Edge {
  float x0 = 0;
  float y0 = 0;
  float x1 = 0;
  float y1 = 0;

  bool operator==(const Edge&) const = default;
};

// The rows that kEdgeRunLength consecutive edges of a list span: a band of
// a page skips the runs wholly above or below it instead of looking at each
// of a long path's edges.
struct EdgeRun {
  float y_min = 0;
  float y_max = 0;
};
inline constexpr size_t kEdgeRunLength = 256;

struct EdgeList {
  std::vector<Edge> edges;
  // The runs of the edges from the first, made by EdgeBuilder::finish for
  // long lists; they hold only while the edges are the run_edges it made
  // them for (a list changed since, or made otherwise, has none).
  std::vector<EdgeRun> runs;
  size_t run_edges = 0;
  // The runs when they hold for the edges, else none.
  std::span<const EdgeRun> edge_runs() const {
    return run_edges == edges.size() ? std::span<const EdgeRun>(runs) : std::span<const EdgeRun>();
  }
  // Every end point of every line, horizontal ones included, and of every
  // edge (a point given only to move_to does not count); the zero
  // rectangle without lines. Cut to the drawn area when there is one (see
  // EdgeBuilder): every edge then still meets them.
  Rect bounds;
};

// Device coordinates are clamped to this magnitude; non-finite points are
// rejected.
inline constexpr float kMaxDeviceCoordinate = 4'000'000.0f;
// Flattening tolerance in device pixels.
inline constexpr float kFlattenTolerance = 0.05f;
// Most lines one curve becomes.
inline constexpr uint32_t kMaxCurveLines = 512;

// Most edges one path may flatten or stroke to: a million curves at large
// coordinates would otherwise become hundreds of millions of edges. The
// document's count limit, and no more edges than its allocation limit holds.
uint64_t max_path_edges(const Limits& limits);

// Builds an EdgeList from device-space points. A point with an infinite or
// NaN coordinate is ignored (a curve with one is ignored whole). Lines are
// cut where they leave the square of +-kMaxDeviceCoordinate, in double
// precision, so that the part inside keeps its slope however far out its
// ends lie.
//
// Given the area that will ever be drawn, the builder keeps only what
// bears on it, cutting lines where they cross its sides: a part above or
// below the area is dropped (it changes no pixel inside), one left or right
// of it becomes a vertical edge on that side (it gives the pixels inside the
// same winding and keeps the rasteriser's row sums closed), and such
// vertical edges that follow on are joined. A path of a million segments
// mostly off the page then stores what the page shows, and curves are
// flattened only near the area (kx/render/cubic_near_box.h).
class EdgeBuilder {
 public:
  // At most `max_edges` edges; beyond that the builder drops everything,
  // ignores further input and finish() fails.
  explicit EdgeBuilder(uint64_t max_edges = max_path_edges(Limits::defaults()),
                       std::optional<Rect> drawn_area = std::nullopt);

  void move_to(double x, double y);
  void line_to(double x, double y);
  void cubic_to(double x1, double y1, double x2, double y2, double x3, double y3);
  // Closes the open subpath with an edge back to its start.
  void close();
  // One segment of a path, its points mapped by `m` (in double precision)
  // first (a quadratic is raised to the cubic of the same shape).
  void add_segment(const PathSeg& seg, const Matrix& m);

  // Whether more edges than the bound were asked for.
  bool exceeded() const { return exceeded_; }
  size_t edge_count() const { return edges_.size(); }

  // Closes the open subpath and hands over the edges; a limit error when
  // the bound was passed. With a drawn area, the bounds are cut to it.
  Result<EdgeList> finish() &&;

 private:
  void add_line(DPoint p);
  void close_subpath();
  void push_edge(Point a, Point b);
  // The parts of the line from a to b that bear on the box: dropped above
  // and below it, moved onto the side they lie beyond, kept inside.
  void push_clipped_edge(DPoint a, DPoint b);
  // A vertical edge on the side at x, within the area's rows, joined to
  // the last one when it follows on.
  void push_side_edge(float x, float y0, float y1);
  // Takes a point into the bounds.
  void grow_bounds(Point p);

  std::vector<Edge> edges_;
  DPoint start_;
  DPoint current_;
  float min_x_ = kInf;
  float min_y_ = kInf;
  float max_x_ = -kInf;
  float max_y_ = -kInf;
  bool open_ = false;
  bool exceeded_ = false;
  bool flat_edges_ = false;  // a join cancelled an edge that is not the last
  uint64_t max_edges_;
  std::optional<Rect> area_;  // the drawn area within +-kMaxDeviceCoordinate
  DBox box_;  // the drawn area, or the square of +-kMaxDeviceCoordinate
  DBox near_;  // where lines are kept whole (see push_clipped_edge), within that square
  size_t side_edges_[2] = {SIZE_MAX, SIZE_MAX};  // the last edge on the left and on the right side

  static constexpr float kInf = std::numeric_limits<float>::infinity();
};

// Where a flattened path will be drawn, and the render's stop.
struct FlattenScope {
  // The device area every use of the edges lies in (see EdgeBuilder).
  std::optional<Rect> drawn_area;
  // Asked every kSegmentsPerStopLook segments; true ends the flattening
  // with a limit-free failure (the caller's stop) and nothing drawn.
  std::function<bool()> stop;
};

// Segments flattened between two looks at the stop.
inline constexpr uint32_t kSegmentsPerStopLook = 16384;

// Maps every point of `segments` by `m` and flattens them. Fails when the
// path passes max_path_edges(limits) (a limit error: the whole path is then
// dropped) or when the scope's stop asks to stop.
Result<EdgeList> flatten_path(std::span<const PathSeg> segments, const Matrix& m,
                              const Limits& limits = Limits::defaults(), const FlattenScope& scope = {});

}  // namespace kx
