// The cell of a tiling pattern (PatternType 1): its /BBox and steps.
#pragma once

#include <optional>

#include "kx/core/object.h"
#include "kx/geometry.h"

namespace kx {

class Document;

struct TilingGeometry {
  Rect bbox;  // ordered
  float x_step = 0;
  float y_step = 0;

  // None without a four-number /BBox, or when a step (its absolute value,
  // else the bbox's width or height) is not positive and finite.
  static std::optional<TilingGeometry> parse(const Document& doc, const Dict& pattern);
};

// A pattern's /PatternType or /PaintType: an integer, or a finite real
// truncated; none for anything else.
std::optional<int64_t> pattern_number(const Document& doc, const Dict& pattern, std::string_view key);

}  // namespace kx
