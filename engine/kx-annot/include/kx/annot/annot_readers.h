// Readers of annotation entries that the appearance generators and the
// property getters share. None fails: malformed values give the fallbacks.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "kx/annot/annot_geometry.h"
#include "kx/annot/doc_provider.h"
#include "kx/geometry.h"

namespace kx {

struct BorderStyle {
  float width = 1;   // 0..1000
  char style = 'S';  // the first letter of /BS /S
  std::vector<float> dash;
};

// /Rect normalised; none unless exactly four numbers.
std::optional<Rect> read_rect(const DocProvider& provider, const Dict& dict);
// The key's numbers clamped to 0..1 when there are 1, 3 or 4, else empty.
std::vector<float> color_entry(const DocProvider& provider, const Dict& dict, std::string_view key);
// /BS, else /Border, else a solid border of width 1.
BorderStyle border_style(const DocProvider& provider, const Dict& dict);
// Numbers in pairs as points (a trailing odd number dropped).
std::vector<Point> point_pairs(const std::vector<float>& numbers);
// /QuadPoints eight numbers at a time (a trailing incomplete group dropped).
std::vector<Quad> quad_points(const DocProvider& provider, const Dict& dict);
// /InkList: one stroke per element, its direct numbers in pairs.
std::vector<std::vector<Point>> ink_list(const DocProvider& provider, const Dict& dict);
// /Vertices in pairs (a trailing odd number dropped).
std::vector<Point> vertices(const DocProvider& provider, const Dict& dict);
// The names of /LE's first two elements as text; "None" for anything else.
std::pair<std::string, std::string> line_endings(const DocProvider& provider, const Dict& dict);
// The name an element resolves to, as text, or "None".
std::string name_text_at(const DocProvider& provider, std::span<const Object> items, size_t index);
// The cloudy-border intensity of /BE in 0..2; 0 for none.
float cloud_intensity(const DocProvider& provider, const Dict& dict);
// << /Type /NumberFormat /U unit /C factor (a real) /D 100 >>.
Object number_format_dict(std::string_view unit, float factor);
// The stream of /AP /N: the stream itself, or of a state dictionary the
// one that /AS names.
std::optional<Object> normal_appearance_stream(const DocProvider& provider, const Dict& dict);

}  // namespace kx
