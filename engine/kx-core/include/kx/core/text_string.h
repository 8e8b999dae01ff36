// PDF text strings (document information, outlines, annotation contents)
// decoded to UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace kx {

// UTF-16BE after FE FF, UTF-8 after EF BB BF, otherwise PDFDocEncoding.
// Never fails: what cannot be decoded becomes U+FFFD.
std::string decode_text_string(std::string_view bytes);

// The bytes as UTF-8, each invalid sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// True when the bytes are valid UTF-8 (no surrogates, no overlong forms).
bool is_valid_utf8(std::string_view bytes);

}  // namespace kx
