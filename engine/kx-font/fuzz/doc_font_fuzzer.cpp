// Font dictionaries of arbitrary documents: every font-like dictionary among
// the first objects is analysed, and its codes, widths, text and encoding
// are asked for. Checks the promises callers build on: code bytes read back
// to their code, and an encoded character reads back to its non-zero glyph.
//
// Input: a PDF file (damaged ones are repaired on opening).
#include <cstdio>
#include <cstdlib>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/font/doc_font.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "doc_font_fuzzer: %s\n", what);
    std::abort();
  }
}

bool font_like(const kx::Dict& dict) {
  return dict.get_type() == "Font" || dict.get("Subtype") || dict.get("DescendantFonts");
}

void exercise(const kx::DocFont& font) {
  for (uint32_t code : {0u, 1u, 0x20u, 0x41u, 0xFFu, 0x100u, 0x3042u, 0x8140u, 0xFFFFu, 0x10000u, 0x12345678u}) {
    if (auto bytes = font.code_bytes(code)) {
      const kx::CodeRead read = font.decode_code(bytes->bytes());
      check(read.code == code && read.bytes == bytes->length, "code bytes do not read back to their code");
    }
    (void)font.code_advance(code);
    (void)font.unicode_for_code(code, code);
    (void)font.glyph_for(code, code);
  }
  for (char32_t u : {U'A', U' ', U'\u20AC', U'\u3042', U'\uAC00', U'\uFFFD', char32_t(0x1F600), char32_t(0xD800)}) {
    auto encoded = font.encode(u);
    if (!encoded || !font.program()) continue;
    const kx::CodeRead read = font.decode_code(encoded->code.bytes());
    check(read.bytes == encoded->code.length, "an encoded code is not read whole");
    check(encoded->glyph != 0 && font.glyph_for(read.code, read.cid) == encoded->glyph,
          "an encoded character does not read back to its glyph");
  }
  for (uint32_t glyph : {0u, 1u, 3u, 36u}) {
    for (const kx::CodeBytes& bytes : font.codes_for_glyph(glyph)) {
      check(bytes.length >= 1 && bytes.length <= 4, "code of a glyph without bytes");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (256u << 10)) return 0;
  auto source = kx::Source::open(kx::FileData::from_bytes(kx::Bytes(data, size)), "", kx::Limits{}, false);
  if (!source) return 0;
  kx::DocPtr doc = kx::Document::from_source(std::move(source).value());
  const uint32_t last = std::min<uint32_t>(doc->object_count(), 64);
  for (uint32_t num = 1; num <= last; ++num) {
    auto object = doc->object(num);
    if (!object || !object->dict_like() || !font_like(*object->dict_like())) continue;
    auto font = kx::DocFont::from_dict(*doc, *object->dict_like());
    if (!font) continue;
    exercise(*font);
    (void)font->to_font();
  }
  return 0;
}
