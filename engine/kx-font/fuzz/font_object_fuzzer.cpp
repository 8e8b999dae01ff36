// Fonts made from arbitrary program bytes: style and metrics decided at
// construction, glyph lookups by character, code, name and CID with their
// lowest-glyph rules, advances and widths, and text wrapping that loses no
// text whatever the widths.
//
// Input: 1 byte choosing the hint and the face index, 1 byte for the wrap
// width, then the program.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kx/font/font.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "font_object_fuzzer: %s\n", what);
    std::abort();
  }
}

std::string without(std::string text, char gone) {
  text.erase(std::remove(text.begin(), text.end(), gone), text.end());
  return text;
}

const char kText[] = "Kx well-known 12-5 text \xED\x95\x9C\xEA\xB8\x80 \xE6\x97\xA5\xE6\x9C\xAC\xE3\x80\x82\xE3\x80\x8C"
                     "a\xE3\x80\x8D  end\r\n\nx";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (128u << 10)) return 0;
  const auto hint = kx::FontFormat(data[0] & 3);
  const uint32_t face_index = (data[0] >> 2) & 3;
  const float width = float(data[1]) - 8.0f;
  auto bytes = kx::SharedBytes::copy_of(kx::Bytes(data + 2, size - 2));
  auto program = kx::FontProgram::from_bytes(bytes, hint, face_index);
  if (!program) return 0;
  const kx::FontProgram& p = **program;
  kx::FontPtr font = kx::Font::make(*program, std::nullopt, false, uint32_t(data[0]) << 12);
  check((font->flags() & 0xF0) == 0, "flag bits above 3");

  const uint32_t count = std::min<uint32_t>(p.glyph_count(), 400);
  for (uint32_t g = 0; g < count; ++g) {
    check(std::isfinite(font->advance(g)), "advance not finite");
    if (auto name = p.glyph_name(g)) {
      auto found = p.glyph_for_name(*name);
      check(found && *found <= g, "a glyph's name finds a later glyph");
    }
    if (auto cid = p.cid_for_glyph(g)) {
      auto found = p.glyph_for_cid(*cid);
      check(found && *found <= g, "a glyph's CID finds a later glyph");
    }
  }
  for (uint32_t code = 0; code < 256; ++code) {
    (void)p.glyph_for_code(code);
    (void)p.builtin_code_name(code);
  }
  for (char32_t c : {U' ', U'A', U'd', U'\u00C4', U'\uD55C', U'\uF041', U'\U0001F600'}) {
    check(p.has_glyph_for_char(c) == p.glyph_for_char(c).has_value(), "has_glyph_for_char disagrees");
    check(font->has_glyph(c) == (font->glyph_for_char(c) != 0), "has_glyph disagrees");
  }
  check(std::isfinite(font->text_width(kText)), "text width not finite");
  (void)font->digest();

  const std::string wrapped = font->wrap_text(kText, 10, width, width * 0.5f, data[0] & 0x80);
  // Breaks only add line feeds and drop spaces; the carriage return before
  // a line feed goes.
  check(without(without(wrapped, '\n'), ' ') == without(without(without(kText, '\n'), ' '), '\r'),
        "wrapping lost or changed text");
  return 0;
}
