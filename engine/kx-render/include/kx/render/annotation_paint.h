// Pieces of the content the renderer writes for an annotation that has no
// appearance stream: numbers as content text, the colour operators from
// /C and /IC, and the operator that paints the shape.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kx/core/object.h"

namespace kx {

class Document;

// The shortest plain decimal that reads back as the same float: no
// exponent, no trailing zeros (1, 0.5, 0.1). Non-finite values, which
// content cannot carry, are written as 0.
std::string content_number(float v);

// Every element of an array, resolved, that is an integer or a real finite
// as a float, in order; other elements are skipped. Empty for a non-array.
std::vector<float> finite_numbers(const Document& doc, const Object& array);

// The colour operator of the array under `key` ("C" or "IC"): its numbers
// and g/rg/k (G/RG/K when `stroke`), e.g. "1 0 0 RG"; none unless the
// array holds 1, 3 or 4 numbers.
std::optional<std::string> colour_operator(const Document& doc, const Dict& annotation, std::string_view key,
                                           bool stroke);

// The colour of a text markup annotation: the given one, else yellow
// ("1 1 0 rg") for a Highlight, else none.
std::optional<std::string> highlight_default_colour(std::optional<std::string> given, std::string_view subtype);

// Appends the operator that ends a shape and a line feed: B, f, S or n.
// The shape is stroked when it has a stroke colour and a border width
// above 0; only a `fillable` (closed) shape with a fill colour is filled.
void paint_operator(bool fillable, const std::optional<std::string>& fill, const std::optional<std::string>& stroke,
                    float border_width, std::string& out);

}  // namespace kx
