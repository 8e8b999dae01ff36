// The per-subtype writers of synthesised annotation appearances. Each
// appends to `out` and returns false when the annotation draws nothing.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "kx/core/object.h"
#include "kx/geometry.h"
#include "kx/render/annotation_paint.h"

namespace kx::annotation {

// What the shape writers share: the annotation, its normalised /Rect, its
// border width and its two colour operators.
struct ShapeInputs {
  const Document& doc;
  const Dict& dict;
  Rect rect;
  float border_width = 1;
  std::optional<std::string> stroke;  // from /C
  std::optional<std::string> fill;    // from /IC
};

// Each number and a space after it.
inline void put_numbers(std::string& out, std::initializer_list<float> values) {
  for (const float v : values) {
    out += content_number(v);
    out += ' ';
  }
}

bool write_square(const ShapeInputs& in, std::string& out);
bool write_circle(const ShapeInputs& in, std::string& out);
bool write_polygon(const ShapeInputs& in, bool closed, std::string& out);
bool write_line(const ShapeInputs& in, std::string& out);
bool write_ink(const ShapeInputs& in, std::string& out);
// Highlight, Underline, StrikeOut and Squiggly: the whole content, which
// does not start with the border and colours of the shapes.
bool write_text_markup(const Document& doc, const Dict& dict, const Rect& rect, std::string_view subtype,
                       std::string& out);

}  // namespace kx::annotation
