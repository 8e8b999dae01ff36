// Quadrilaterals of text markup and redaction, their regions, and the ten
// line-ending styles of lines and polylines.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "kx/annot/doc_provider.h"
#include "kx/geometry.h"

namespace kx {

// Four points in /QuadPoints order: p1 p2 one edge, p3 p4 the opposite edge
// in the same direction (the outline runs p1 p2 p4 p3).
struct Quad {
  Point p1, p2, p3, p4;

  // Inside or on an edge, for either winding.
  bool contains(float x, float y) const;

  bool operator==(const Quad&) const = default;
};

// Quadrilaterals with their bounding boxes (NaN coordinates ignored).
struct QuadRegion {
  std::vector<Quad> quads;
  std::vector<Rect> boxes;

  static QuadRegion from_quads(std::vector<Quad> quads);
  // Some box meets the rectangle (touching edges count).
  bool overlaps(const Rect& r) const;
};

struct LineEnding {
  enum Code : uint8_t { None, Square, Circle, Diamond, OpenArrow, ClosedArrow, Butt, ROpenArrow, RClosedArrow, Slash };

  Code code = None;

  constexpr LineEnding() = default;
  constexpr LineEnding(Code c) : code(c) {}

  // Exact, case-sensitive; None for any other name.
  static LineEnding from_name(std::string_view name);
  std::string_view name() const;

  bool operator==(const LineEnding&) const = default;
};

// The ending named by the element at `index`, resolved; None otherwise.
LineEnding line_ending_at(const DocProvider& provider, std::span<const Object> items, size_t index);

// The bounding box of points, NaN coordinates ignored (+inf..-inf when none count).
Rect points_box(std::span<const Point> points);

}  // namespace kx
