/*
 * Reads numbers, names, arrays and references out of PDF objects for content drawing, tolerating
 * malformed input. Failures come back as an empty optional, a default or a shorter list, not as an
 * error. The array readers build on array_item, which resolves references, and on object_to_f32,
 * which decides what counts as a number.
 */
#include "kx/render/content_values.h"

#include <cmath>
#include <cstring>

#include "kx/core/document.h"

namespace kx {

std::optional<float> object_to_f32(const Object& obj) {
  if (auto i = obj.as_int()) return static_cast<float>(*i);
  if (auto r = obj.as_real(); r && std::isfinite(*r)) return static_cast<float>(*r);
  return std::nullopt;
}

float operand_f32(std::span<const Object> operands, size_t i) {
  if (i >= operands.size()) return 0;
  const std::optional<float> v = object_to_f32(operands[i]);
  // Checked again after the conversion: a finite double such as 1e300 passes object_to_f32 but is
  // too large for a float.
  return v && std::isfinite(*v) ? *v : 0.0f;
}

std::vector<float> operand_numbers(std::span<const Object> operands) {
  std::vector<float> out;
  out.reserve(operands.size());
  for (const Object& o : operands) {
    // Operands that are not numbers are dropped, so later ones move up: 1, a name and 3 give {1,
    // 3}. Callers cannot rely on positions matching the operands.
    if (auto v = object_to_f32(o)) out.push_back(*v);
  }
  return out;
}

uint8_t blend_mode_code(std::string_view name) {
  static constexpr std::pair<std::string_view, uint8_t> kModes[] = {
      {"Normal", 0},     {"Compatible", 0}, {"Multiply", 1},   {"Screen", 2},      {"Overlay", 3},
      {"Darken", 4},     {"Lighten", 5},    {"ColorDodge", 6}, {"ColorBurn", 7},   {"HardLight", 8},
      {"SoftLight", 9},  {"Difference", 10}, {"Exclusion", 11}, {"Hue", 12},       {"Saturation", 13},
      {"Color", 14},     {"Luminosity", 15},
  };
  // The match is exact and case-sensitive, and a name outside the table is told apart from Normal
  // by its own code.
  for (const auto& [mode, code] : kModes) {
    if (mode == name) return code;
  }
  return kUnknownBlendMode;
}

std::optional<Object> array_item(const Document& doc, const Array& array, size_t index) {
  if (index >= array.size()) return std::nullopt;
  Result<Object> r = doc.resolve(array[index]);
  if (!r) return std::nullopt;
  return std::move(*r);
}

Object color_space_item(const Document& doc, const Array& array, size_t index) {
  // An index past the end and a failed resolve both become a null object, so the caller has a
  // single case to handle.
  return array_item(doc, array, index).value_or(Object::null());
}

std::optional<Object> dict_value(const Dict* dict, std::string_view key) {
  if (!dict) return std::nullopt;
  const Object* value = dict->get(key);
  if (!value) return std::nullopt;
  // The value is returned unresolved: an indirect entry comes back as a reference, unlike in
  // gamma_entry.
  return *value;
}

std::optional<Object> gamma_entry(const Document& doc, const Dict& dict) {
  Result<Object> value = doc.get_resolved(dict, "Gamma");
  if (!value) return std::nullopt;
  return std::move(*value);
}

std::optional<std::string> name_bytes(const Object& obj) {
  if (auto name = obj.as_name()) return std::string(*name);
  return std::nullopt;
}

bool is_image_name(const Object& obj) { return obj.is_name("Image"); }

std::optional<Object> resources_for_nested(const std::optional<Object>& own, std::span<const Object> stack) {
  // A form's own resources win even if they hold a null object; only an absent value falls back to
  // the innermost entry on the stack.
  if (own) return own;
  if (stack.empty()) return std::nullopt;
  return stack.back();
}

std::optional<std::vector<float>> number_array_exact(const Document& doc, const Dict* dict, std::string_view key,
                                                     size_t count) {
  if (!dict) return std::nullopt;
  Result<Object> value = doc.get_resolved(*dict, key);
  if (!value) return std::nullopt;
  const Array* array = value->as_array();
  // The length must match exactly, so four numbers where three are wanted are refused, not cut
  // short. An empty array is refused even for a count of 0.
  if (!array || array->empty() || array->size() != count) return std::nullopt;
  std::vector<float> out;
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const std::optional<Object> item = array_item(doc, *array, i);
    // A bad element becomes 0 instead of being dropped, which keeps the others at their index and
    // the result at count elements.
    out.push_back(item ? object_to_f32(*item).value_or(0.0f) : 0.0f);
  }
  return out;
}

std::vector<float> number_array_or(const Document& doc, const Dict* dict, std::string_view key,
                                   std::span<const float> fallback) {
  // The fallback's length also sets the length required of the array, so the result has that size
  // either way.
  if (auto values = number_array_exact(doc, dict, key, fallback.size())) return std::move(*values);
  return {fallback.begin(), fallback.end()};
}

std::vector<ObjRef> reference_list(const Document& doc, const Dict& dict, std::string_view key) {
  std::vector<ObjRef> out;
  Result<Object> value = doc.get_resolved(dict, key);
  if (!value) return out;
  if (const Array* array = value->as_array()) {
    for (const Object& o : *array) {
      // The array itself may be indirect, but its elements are not resolved, since the references
      // are what is wanted. Direct objects among them are skipped.
      if (auto r = o.as_ref()) out.push_back(*r);
    }
  }
  return out;
}

}  // namespace kx
