// Typed reads of content operands and resource values with the renderer's
// tolerance: an integer counts as its value, a real only when it is finite,
// anything else is not a number. None of these reports an error; an absent
// result is their only failure.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kx/core/object.h"

namespace kx {

class Document;

// Operand i as a float: an integer, or a finite real whose float value is
// finite; 0 for a missing operand and anything else.
float operand_f32(std::span<const Object> operands, size_t i);

// Every integer and finite real, in order, as floats (a real beyond the
// float range becomes infinite); other objects are skipped.
std::vector<float> operand_numbers(std::span<const Object> operands);

// An integer or finite real as a float; none otherwise.
std::optional<float> object_to_f32(const Object& obj);

// The code of an ExtGState /BM name (the BlendMode numbering; Compatible is
// Normal); 255 for a name not in the table, letter case included.
inline constexpr uint8_t kUnknownBlendMode = 255;
uint8_t blend_mode_code(std::string_view name);

// Element `index` of `array` resolved; none past the end or when resolving
// fails.
std::optional<Object> array_item(const Document& doc, const Array& array, size_t index);
// The same for the elements of a colour-space array, where a missing or
// unresolvable element reads as null.
Object color_space_item(const Document& doc, const Array& array, size_t index);

// The key's value as stored (sharing its payload); none when the key or the
// dictionary is absent.
std::optional<Object> dict_value(const Dict* dict, std::string_view key);

// /Gamma resolved, null when absent; none when resolving fails.
std::optional<Object> gamma_entry(const Document& doc, const Dict& dict);

// The bytes of a name; none for any other object.
std::optional<std::string> name_bytes(const Object& obj);
// Whether the object is the name Image (an XObject's /Subtype).
bool is_image_name(const Object& obj);

// The visibility policy of an optional-content membership dictionary
// without /P.
constexpr std::string_view default_visibility_policy() { return "AnyOn"; }

// The resources nested content runs with: its own when it has them, else
// those of the content that drew it (the innermost of the stack); none when
// the stack is empty.
std::optional<Object> resources_for_nested(const std::optional<Object>& own, std::span<const Object> stack);

// Kept only for paint kinds 0 (solid) and 1 (image): overprint separations
// mean nothing to patterns and shadings.
template <class T>
std::shared_ptr<T> keep_shared_for_kind(std::shared_ptr<T> shared, uint8_t kind) {
  return kind <= 1 ? std::move(shared) : nullptr;
}

// The numbers of the array under `key` when it has exactly `count`
// elements (each resolved; a non-number reads as 0); none when the key is
// missing, not an array, empty or of another length.
std::optional<std::vector<float>> number_array_exact(const Document& doc, const Dict* dict, std::string_view key,
                                                     size_t count);
// As number_array_exact with the default's length; the default otherwise.
std::vector<float> number_array_or(const Document& doc, const Dict* dict, std::string_view key,
                                   std::span<const float> fallback);

// The references in the array under `key` (the value resolved, its
// elements not); other elements are skipped.
std::vector<ObjRef> reference_list(const Document& doc, const Dict& dict, std::string_view key);

}  // namespace kx
