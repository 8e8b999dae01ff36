/*
 * Turns annotation values into the pieces of content stream text that the appearance writers join
 * together. finite_numbers flattens an array to floats, and colour_operator picks grey, RGB or
 * CMYK by how many of them are left, printing each through content_number. paint_operator ends a
 * path once its outline is written. Nothing is kept between calls.
 */
#include "kx/render/annotation_paint.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "kx/core/document.h"

namespace kx {

std::string content_number(float v) {
  // Negative zero also takes this way out, so "-0" is not written. Fixed notation is needed below
  // because content streams have no exponents.
  if (!std::isfinite(v) || v == 0) return "0";
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  if (res.ec != std::errc()) return "0";
  return std::string(buf, res.ptr);
}

std::vector<float> finite_numbers(const Document& doc, const Object& array) {
  std::vector<float> out;
  const Array* items = array.as_array();
  if (!items) return out;
  out.reserve(items->size());
  for (const Object& item : *items) {
    Result<Object> value = doc.resolve(item);
    // Items that are not usable numbers are left out rather than read as 0, so the later ones move
    // up: [1 /X 0 0] yields three numbers, and as a colour it would be RGB.
    if (!value) continue;
    if (const auto i = value->as_int()) {
      out.push_back(static_cast<float>(*i));
    } else if (const auto r = value->as_real()) {
      // Reals beyond the float range are skipped, not made infinite.
      if (std::isfinite(*r) && std::fabs(*r) <= std::numeric_limits<float>::max()) {
        out.push_back(static_cast<float>(*r));
      }
    }
  }
  return out;
}

std::optional<std::string> colour_operator(const Document& doc, const Dict& annotation, std::string_view key,
                                           bool stroke) {
  Result<Object> value = doc.get_resolved(annotation, key);
  if (!value) return std::nullopt;
  const std::vector<float> numbers = finite_numbers(doc, *value);
  std::string_view op;
  switch (numbers.size()) {
    case 1: op = stroke ? "G" : "g"; break;
    case 3: op = stroke ? "RG" : "rg"; break;
    case 4: op = stroke ? "K" : "k"; break;
    // An empty array, or one with two numbers or more than four, gives no colour at all.
    default: return std::nullopt;
  }
  std::string out;
  for (const float n : numbers) {
    out += content_number(n);
    out += ' ';
  }
  out += op;
  return out;
}

std::optional<std::string> highlight_default_colour(std::optional<std::string> given, std::string_view subtype) {
  if (given) return given;
  if (subtype == "Highlight") return std::string("1 1 0 rg");
  return std::nullopt;
}

void paint_operator(bool fillable, const std::optional<std::string>& fill, const std::optional<std::string>& stroke,
                    float border_width, std::string& out) {
  // A width of 0 means no border here, although the S operator would still draw a thin line at
  // that width. A filled square with /C and width 0 thus ends in f, and one without a fill in n,
  // which discards the path.
  const bool stroked = stroke.has_value() && border_width > 0;
  if (fillable && fill) {
    out += stroked ? 'B' : 'f';
  } else {
    out += stroked ? 'S' : 'n';
  }
  out += '\n';
}

}  // namespace kx
