// PDF text strings (document information, outlines, annotation contents)
// decoded to UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace kx {

// UTF-16BE after FE FF, UTF-16LE after FF FE, UTF-8 after EF BB BF,
// otherwise PDFDocEncoding. Never fails: what cannot be decoded becomes
// U+FFFD.
std::string decode_text_string(std::string_view bytes);

// The bytes of a PDF text string for UTF-8 text: PDFDocEncoding when every
// character has a code there (U+0001..U+0017 and U+0020..U+007F as
// themselves, the others by the lowest byte from 0x18 up that decodes to
// them; U+FFFD is 0x9F; U+0018..U+001F have none) unless those bytes would
// begin like one of the marks above, else FE FF and UTF-16BE with surrogate
// pairs. Empty text gives no bytes.
// Invalid UTF-8 is read lossily (U+FFFD per bad sequence); never fails.
std::string encode_pdfdoc_text_string(std::string_view utf8);

// The bytes as UTF-8, each invalid sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);
// The scalar values of the bytes read the same way.
std::u32string utf8_scalars(std::string_view bytes);

// True when the bytes are valid UTF-8 (no surrogates, no overlong forms).
bool is_valid_utf8(std::string_view bytes);

// Appends the UTF-8 form of a Unicode scalar value.
void append_utf8(std::string& out, char32_t scalar);

}  // namespace kx
