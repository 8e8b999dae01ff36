// The colours generated appearances use for an annotation without /C.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace kx {

// By subtype; none for the kinds drawn in black (shapes, lines, ink) or in
// the colour of their default appearance string (free text).
std::optional<std::vector<float>> default_annotation_colour(std::string_view subtype);

}  // namespace kx
