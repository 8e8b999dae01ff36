// The argument checks the font families share.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "font/font_handle.h"
#include "kx/result.h"

namespace kx::capi {

// "font handle must not be NULL"; the handle's font.
Result<const Font*> font_of(const KxFont* font);
// "negative face index"; the index as the engine takes it.
Result<uint32_t> face_index_arg(int face_index);
// "count must not be negative", then "{array_name} must not be NULL" for a
// NULL array with a positive count; the entries that are not negative.
Result<std::vector<uint32_t>> glyph_list_arg(const int* glyphs, int count, std::string_view array_name);
// A caller's (pointer, length) as bytes: NULL or 0 is the empty input.
std::span<const uint8_t> input_bytes(const uint8_t* data, size_t len);

}  // namespace kx::capi
