// Whether a page shows text: a glyph whose character is not white space.
// The page's content is interpreted afresh, with caches of its own, and its
// annotations are not looked at.
#include <string_view>

#include "common/frame.h"
#include "common/handle.h"
#include "kx/render/renderer.h"

namespace {

using kx::Result;
using kx::capi::DocPage;
using kx::capi::Frame;

// White space as Unicode defines it.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// True when the UTF-8 text holds a character other than white space (bytes
// that decode to nothing count as such a character).
bool has_visible_character(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    size_t length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    if (i + length > text.size()) return true;
    char32_t c = length == 1 ? b : b & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    if (!is_white_space(c)) return true;
    i += length;
  }
  return false;
}

Result<bool> page_has_text(const DocPage& p) {
  bool found = false;
  KX_TRY(kx::page_text_probe(p.handle->document, p.index, [&](std::string_view text) {
    found = found || has_visible_character(text);
  }));
  return found;
}

}  // namespace

extern "C" {

KX_API int kx_doc_page_has_text(KxDocument* doc, int page) {
  return kx::capi::count_call([&](Frame& frame) -> Result<uint64_t> {
    KX_TRY_ASSIGN(DocPage p, frame.doc_page(doc, page));
    KX_TRY_ASSIGN(const bool text, page_has_text(p));
    return text ? 1 : 0;
  });
}

}  // extern "C"
