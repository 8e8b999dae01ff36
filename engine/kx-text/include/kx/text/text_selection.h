// Selection on a text layout: points into cursor positions, ranges widened
// to words or lines, the selected text, its highlight quadrilaterals and
// snapped end points; the text inside a rectangle and the line under a
// point. Everything reads the layout and changes nothing.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kx/geometry.h"
#include "kx/text/text_layout.h"

namespace kx::text {

enum class SelectMode : uint8_t { Chars = 0, Words = 1, Lines = 2 };
// The C interface's integer: 1 words, 2 lines, anything else characters.
SelectMode select_mode_from_int(int mode);

struct TextPosition {
  uint64_t block = 0;
  uint64_t line = 0;
  uint64_t pos = 0;  // 0 before the first character .. count after the last
  auto operator<=>(const TextPosition&) const = default;
};

struct SelectionRange {
  TextPosition start;
  TextPosition end;
};

using Quad = std::array<Point, 4>;  // upper-left, upper-right, lower-left, lower-right

struct SnappedSelection {
  Point a;  // middle of the first selected character's leading edge
  Point b;  // middle of the last one's trailing edge
  Rect box;
};

// The frame of a line direction: s along the line, v across it.
struct LineFrame {
  Point u{1, 0};
  explicit LineFrame(Point dir);
  float s(Point p) const { return p.x * u.x + p.y * u.y; }
  float v(Point p) const { return p.y * u.x - p.x * u.y; }
  Point page(float s, float v) const { return {s * u.x - v * u.y, s * u.y + v * u.x}; }
};

// Alphabetic, numeric (Nd, Nl, No) or the low line.
bool is_word_char(uint32_t c);
// Unicode White_Space.
bool is_white_space(uint32_t c);

// The quadrilateral over characters [from, to) of a line in the line's
// frame; nothing when none of their points is finite.
std::optional<Quad> line_piece_quad(const TextLine& line, size_t from, size_t to);

std::optional<TextPosition> position_at(const TextLayout& layout, float x, float y);
std::optional<SelectionRange> selection_range(const TextLayout& layout, Point a, Point b, SelectMode mode);
std::string select_text(const TextLayout& layout, Point a, Point b, SelectMode mode);
std::vector<Quad> select_quads(const TextLayout& layout, Point a, Point b, SelectMode mode);
std::optional<SnappedSelection> snap_selection(const TextLayout& layout, Point a, Point b, SelectMode mode);
std::string text_in_rect(const TextLayout& layout, const Rect& rect);
std::optional<std::pair<uint64_t, uint64_t>> line_at(const TextLayout& layout, float x, float y, float tolerance);

}  // namespace kx::text
