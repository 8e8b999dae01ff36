// Typed reads of content operands and resource values with the renderer's
// tolerance: an integer counts as its value, a real only when it is finite,
// anything else is not a number. None of these reports an error; an absent
// result is their only failure.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "kx/core/object.h"

namespace kx {

class Document;
class ColorSpace;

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

// The numbers of the array under `key` when it has exactly `count`
// elements (each resolved; a non-number reads as 0); none when the key is
// missing, not an array, empty or of another length.
std::optional<std::vector<float>> number_array_exact(const Document& doc, const Dict* dict, std::string_view key,
                                                     size_t count);
// As number_array_exact with the default's length; the default otherwise.
std::vector<float> number_array_or(const Document& doc, const Dict* dict, std::string_view key,
                                   std::span<const float> fallback);

// The list when its length is the space's component count; none otherwise.
std::optional<std::vector<float>> shading_background(std::optional<std::vector<float>> values,
                                                     const ColorSpace& space);

// The references in the array under `key` (the value resolved, its
// elements not); other elements are skipped.
std::vector<ObjRef> reference_list(const Document& doc, const Dict& dict, std::string_view key);

}  // namespace kx
