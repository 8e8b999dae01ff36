// The appearance the renderer writes for an annotation that has none: a
// short content stream in default user space made from the annotation's
// own entries (shape, border, colours, opacity).
#pragma once

#include <optional>
#include <string>

#include "kx/core/object.h"

namespace kx {

class Document;

struct WrittenAppearance {
  std::string content;
  // /CA clamped to 0..1 (1 when absent or unusable): the fill and stroke alpha.
  float opacity = 1;
  // Highlights darken what lies under them (blend mode Multiply).
  bool multiply = false;
};

// The appearance of a Square, Circle, Polygon, PolyLine, Line, Ink,
// Highlight, Underline, StrikeOut or Squiggly annotation; none for other
// subtypes, a malformed /Rect, or when an entry the subtype needs is
// missing or gives nothing to draw.
std::optional<WrittenAppearance> synthesised_appearance(const Document& doc, const Dict& annotation);

}  // namespace kx
