/*
 * Turns raw annotation dictionary entries into plain values such as rectangles, colours, borders
 * and point lists. The readers hold no state and report no errors: input they can't use gives an
 * empty result, nothing or a default, so callers must be ready for these. Numeric entries mostly
 * pass through number_array, and point_pairs then groups the numbers for quads, ink strokes and
 * vertices. A border is taken from /BS when that dictionary exists and from the older /Border
 * array otherwise.
 */
#include "kx/annot/annot_readers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kx/annot/annot_type.h"
#include "kx/annot/pdf_values.h"
#include "kx/core/text_string.h"

namespace kx {
namespace {

// Upper limit for a width from either /BS or /Border, so that a damaged value can't yield an
// enormous border.
constexpr float kMaxBorderWidth = 1000;

// An integer or a finite real as a clamped width; nothing for anything else.
std::optional<float> width_of(const Object& value) {
  const std::optional<double> n = value.as_number();
  if (!n || !std::isfinite(*n)) return std::nullopt;
  return static_cast<float>(std::clamp(*n, 0.0, static_cast<double>(kMaxBorderWidth)));
}

}  // namespace

// Needs exactly four usable numbers and sorts the corners: [200 520 100 500] gives 100, 500, 200,
// 520. Returning nothing, not a zero box, lets each caller pick its own fallback.
std::optional<Rect> read_rect(const DocProvider& provider, const Dict& dict) {
  const std::vector<float> v = number_array(provider, dict, "Rect");
  if (v.size() != 4) return std::nullopt;
  return Rect{std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
}

std::vector<float> color_entry(const DocProvider& provider, const Dict& dict, std::string_view key) {
  std::vector<float> c = number_array(provider, dict, key);
  // Any other count, such as 2, matches no colour space and reads as no colour.
  if (c.size() != 1 && c.size() != 3 && c.size() != 4) return {};
  for (float& v : c) v = std::clamp(v, 0.0f, 1.0f);
  return c;
}

BorderStyle border_style(const DocProvider& provider, const Dict& dict) {
  BorderStyle out;
  // A /BS dictionary wins outright: once found, /Border is not consulted, even for entries that
  // /BS lacks.
  if (const std::optional<Dict> bs = provider.get_dict(dict, "BS")) {
    out.width = width_of(provider.get_resolved(*bs, "W")).value_or(1);
    const Object style = provider.get_resolved(*bs, "S");
    // Only the first letter of the name counts, so the style is a single character to compare with
    // 'D'.
    if (const auto name = style.as_name(); name && !name->empty()) out.style = name->front();
    if (out.style == 'D') {
      out.dash = number_array(provider, *bs, "D");
      if (out.dash.empty()) out.dash = {3};
    }
    return out;
  }
  const Object border = provider.get_resolved(dict, "Border");
  const Array* items = border.as_array();
  if (items == nullptr) return out;
  std::vector<float> numbers;
  for (const Object& item : *items) {
    Result<Object> resolved = provider.resolve(item);
    if (!resolved.ok()) continue;
    const std::optional<double> n = resolved->as_number();
    // Clamped while still a double, because converting a value beyond float's range is undefined.
    if (n && std::isfinite(*n)) numbers.push_back(static_cast<float>(std::clamp(*n, -1e30, 1e30)));
  }
  if (numbers.size() >= 3) out.width = std::clamp(numbers[2], 0.0f, kMaxBorderWidth);
  // The fourth item is the dash array, and a non-empty one makes the border dashed: [0 0 2 [4 2]]
  // gives width 2, style 'D' and dash {4, 2}.
  if (items->size() > 3) {
    Result<Object> dash = provider.resolve((*items)[3]);
    if (dash.ok()) out.dash = array_to_floats(*dash);
    if (!out.dash.empty()) out.style = 'D';
  }
  return out;
}

std::vector<Point> point_pairs(const std::vector<float>& v) {
  std::vector<Point> points;
  points.reserve(v.size() / 2);
  // Written as i + 1 < size, not i < size - 1, which would wrap around for an empty list. An odd
  // last number is dropped: five numbers give two points.
  for (size_t i = 0; i + 1 < v.size(); i += 2) points.push_back({v[i], v[i + 1]});
  return points;
}

std::vector<Quad> quad_points(const DocProvider& provider, const Dict& dict) {
  const std::vector<Point> p = point_pairs(number_array(provider, dict, "QuadPoints"));
  std::vector<Quad> quads;
  quads.reserve(p.size() / 4);
  // Four points make a quad and leftovers are ignored, so 20 numbers give 10 points and 2 quads.
  // The points keep their stored order.
  for (size_t i = 0; i + 3 < p.size(); i += 4) quads.push_back(Quad{p[i], p[i + 1], p[i + 2], p[i + 3]});
  return quads;
}

std::vector<std::vector<Point>> ink_list(const DocProvider& provider, const Dict& dict) {
  std::vector<std::vector<Point>> strokes;
  for (const Object& item : dict_array(provider, dict, "InkList")) {
    Result<Object> stroke = provider.resolve(item);
    // A stroke that can't be resolved stays as an empty list, so positions in the result still
    // match those in /InkList.
    strokes.push_back(stroke.ok() ? point_pairs(array_to_floats(*stroke)) : std::vector<Point>());
  }
  return strokes;
}

std::vector<Point> vertices(const DocProvider& provider, const Dict& dict) {
  return point_pairs(number_array(provider, dict, "Vertices"));
}

// A missing, unresolvable or non-name item reads as "None", so a one-item /LE gives its own ending
// first and "None" second.
std::string name_text_at(const DocProvider& provider, std::span<const Object> items, size_t index) {
  if (index >= items.size()) return "None";
  Result<Object> value = provider.resolve(items[index]);
  if (!value.ok() || !value->is_name()) return "None";
  return utf8_lossy(*value->as_name());
}

std::pair<std::string, std::string> line_endings(const DocProvider& provider, const Dict& dict) {
  const std::vector<Object> items = dict_array(provider, dict, "LE");
  return {name_text_at(provider, items, 0), name_text_at(provider, items, 1)};
}

float cloud_intensity(const DocProvider& provider, const Dict& dict) {
  const std::optional<Dict> be = provider.get_dict(dict, "BE");
  if (!be) return 0;
  // Only the cloudy effect has an intensity; any other style counts as 0. For a cloudy border, a
  // missing /I means 1 and 2.5 is cut to 2.
  if (!provider.get_resolved(*be, "S").is_name("C")) return 0;
  const std::optional<double> i = provider.get_resolved(*be, "I").as_number();
  if (!i || !std::isfinite(*i)) return 1;
  if (std::fabs(*i) > std::numeric_limits<float>::max()) return 0;
  return std::clamp(static_cast<float>(*i), 0.0f, 2.0f);
}

Object number_format_dict(std::string_view unit, float factor) {
  return dict_object_from_entries({
      {"Type", Object::new_name("NumberFormat")},
      {"U", encode_text_string(unit)},
      {"C", Object::from_real(factor)},
      // Two decimals.
      {"D", Object::from_int(100)},
  });
}

// /N is either the stream itself or a dictionary of streams by state, as with a check box, where
// /AS names the one in use. Without a usable /AS no state is guessed and nothing is returned.
std::optional<Object> normal_appearance_stream(const DocProvider& provider, const Dict& dict) {
  const std::optional<Dict> ap = provider.get_dict(dict, "AP");
  if (!ap) return std::nullopt;
  const Object normal = provider.get_resolved(*ap, "N");
  if (normal.is_stream()) return normal;
  const Dict* states = normal.as_dict();
  if (states == nullptr) return std::nullopt;
  const Object state = provider.get_resolved(dict, "AS");
  const auto name = state.as_name();
  if (!name) return std::nullopt;
  Object chosen = provider.get_resolved(*states, *name);
  if (chosen.is_stream()) return chosen;
  return std::nullopt;
}

}  // namespace kx
