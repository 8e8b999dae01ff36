// Vector paths: an ordered list of segments. A sub-path starts at each
// MoveTo and ends at Close or at the next MoveTo; there is no separate
// current-point bookkeeping.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <vector>

#include "kx/geometry.h"

namespace kx {

// The values are fixed: they cross the C interface.
enum class PathSegKind : uint32_t {
  MoveTo = 0,   // 1 point: the new current point
  LineTo = 1,   // 1 point: the end point
  QuadTo = 2,   // 2 points: control point, end point
  CurveTo = 3,  // 3 points: two control points, end point
  Close = 4,    // no point
};

// Number of points a segment of `kind` uses.
constexpr size_t path_seg_point_count(PathSegKind kind) {
  switch (kind) {
    case PathSegKind::MoveTo:
    case PathSegKind::LineTo:
      return 1;
    case PathSegKind::QuadTo:
      return 2;
    case PathSegKind::CurveTo:
      return 3;
    case PathSegKind::Close:
      return 0;
  }
  return 0;
}

// A kind followed by room for three points. Points the kind does not use
// carry no meaning; the constructors below leave them zero so that
// segments compare equal field by field.
struct PathSeg {
  PathSegKind kind = PathSegKind::Close;
  std::array<Point, 3> pts{};

  static constexpr PathSeg move_to(float x, float y) { return {PathSegKind::MoveTo, {{{x, y}}}}; }
  static constexpr PathSeg line_to(float x, float y) { return {PathSegKind::LineTo, {{{x, y}}}}; }
  static constexpr PathSeg quad_to(float x1, float y1, float x, float y) {
    return {PathSegKind::QuadTo, {{{x1, y1}, {x, y}}}};
  }
  static constexpr PathSeg curve_to(float x1, float y1, float x2, float y2, float x, float y) {
    return {PathSegKind::CurveTo, {{{x1, y1}, {x2, y2}, {x, y}}}};
  }
  static constexpr PathSeg close() { return {PathSegKind::Close, {}}; }

  size_t point_count() const { return path_seg_point_count(kind); }
  // The segment's points as the kind defines them.
  std::span<const Point> points() const { return {pts.data(), point_count()}; }

  // Same kind, each used point transformed; Close comes back unchanged.
  PathSeg transform(const Matrix& m) const {
    PathSeg out = *this;
    for (size_t i = 0; i < point_count(); ++i) out.pts[i] = m.transform_point(pts[i]);
    return out;
  }

  bool operator==(const PathSeg&) const = default;
};

std::ostream& operator<<(std::ostream& os, const PathSeg& seg);

class Path {
 public:
  Path() = default;
  static Path with_capacity(size_t n) {
    Path p;
    p.segs_.reserve(n);
    return p;
  }

  void move_to(float x, float y) { segs_.push_back(PathSeg::move_to(x, y)); }
  void line_to(float x, float y) { segs_.push_back(PathSeg::line_to(x, y)); }
  void quad_to(float x1, float y1, float x, float y) { segs_.push_back(PathSeg::quad_to(x1, y1, x, y)); }
  void curve_to(float x1, float y1, float x2, float y2, float x, float y) {
    segs_.push_back(PathSeg::curve_to(x1, y1, x2, y2, x, y));
  }
  void close() { segs_.push_back(PathSeg::close()); }
  void push(const PathSeg& seg) { segs_.push_back(seg); }
  // Drops the last segment; nothing on an empty path.
  void pop_back() {
    if (!segs_.empty()) segs_.pop_back();
  }

  // Five segments: MoveTo (x, y), three LineTo round the corners, Close.
  // Negative sizes are kept; the rectangle is then drawn the other way round.
  void add_rect(float x, float y, float w, float h);

  // A new path of the same length with every segment transformed.
  Path transformed(const Matrix& m) const;
  // Appends `other`'s segments transformed by `m` (`other` may be this path).
  void extend_transformed(const Path& other, const Matrix& m);

  // Minimum and maximum over every point, control points included; the
  // zero rectangle for a path without points. NaN coordinates after the
  // first point are ignored.
  Rect bounds() const;

  // The rectangle when the path is exactly one axis-aligned rectangle:
  // MoveTo and three LineTo, optionally followed by Close, optionally
  // followed by a MoveTo, with edges alternating horizontal and vertical.
  std::optional<Rect> as_rect() const;

  std::span<const PathSeg> segments() const { return segs_; }
  size_t size() const { return segs_.size(); }
  bool empty() const { return segs_.empty(); }
  const PathSeg& operator[](size_t i) const { return segs_[i]; }
  auto begin() const { return segs_.begin(); }
  auto end() const { return segs_.end(); }
  void clear() { segs_.clear(); }
  void reserve(size_t n) { segs_.reserve(n); }

  bool operator==(const Path&) const = default;

 private:
  std::vector<PathSeg> segs_;
};

}  // namespace kx
