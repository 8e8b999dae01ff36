/*
 * Decodes UTF-8 into scalars: utf8_step validates one sequence, and utf8_scalars collects the
 * results through for_each_scalar.
 */
#include "utf8_scalars.h"

namespace kx::font_text {

// `at` must be below text.size(). A rejected sequence takes one byte, so decoding resumes right
// after its lead.
Utf8Step utf8_step(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return {lead, 1};
  size_t length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    return {kReplacementChar, 1};
  }
  if (text.size() - at < length) return {kReplacementChar, 1};
  for (size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(at + i);
    if ((next & 0xC0) != 0x80) return {kReplacementChar, 1};
    value = (value << 6) | (next & 0x3F);
  }
  // E0 80 80 decodes to 0, below its minimum 0x800, and is rejected.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {kReplacementChar, 1};
  return {value, length};
}

std::vector<char32_t> utf8_scalars(std::string_view text) {
  std::vector<char32_t> out;
  // Enough for any input, since a scalar takes at least one byte.
  out.reserve(text.size());
  for_each_scalar(text, [&](char32_t c) { out.push_back(c); });
  return out;
}

}  // namespace kx::font_text
