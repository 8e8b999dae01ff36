/*
 * Turns raw C arguments into engine types before a font export does its work. Unusable ones become
 * an error result, which the exports pass on through KX_TRY, while negative glyph ids are dropped
 * without an error.
 */
#include "font/font_checks.h"

#include <string>

#include "common/frame.h"

namespace kx::capi {

Result<const Font*> font_of(const KxFont* font) {
  KX_TRY(check_not_null(font, "font handle"));
  return font->font.get();
}

Result<uint32_t> face_index_arg(int face_index) {
  if (face_index < 0) return Error::invalid_argument("negative face index");
  return static_cast<uint32_t>(face_index);
}

Result<std::vector<uint32_t>> glyph_list_arg(const int* glyphs, int count, std::string_view array_name) {
  if (count < 0) return Error::invalid_argument("count must not be negative");
  if (count > 0 && !glyphs) return Error::invalid_argument(std::string(array_name) + " must not be NULL");
  std::vector<uint32_t> out;
  out.reserve(static_cast<size_t>(count));
  // Order and duplicates are kept: {7, -1, 3, 7} gives {7, 3, 7}.
  for (int i = 0; i < count; ++i) {
    if (glyphs[i] >= 0) out.push_back(static_cast<uint32_t>(glyphs[i]));
  }
  return out;
}

std::span<const uint8_t> input_bytes(const uint8_t* data, size_t len) {
  if (!data || len == 0) return {};
  return {data, len};
}

}  // namespace kx::capi
