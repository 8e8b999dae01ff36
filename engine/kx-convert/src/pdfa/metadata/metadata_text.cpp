// The text forms of metadata: information entries read as text, text
// written back as PDF strings, and text made fit for XML.
#include <string>

#include "kx/convert/pdfa/pdfa_metadata.h"
#include "kx/core/text_string.h"
#include "unicode_space.h"

namespace kx::conversion {
namespace {

// XML 1.0 cannot carry these at all, not even as character references.
bool is_unwritable_control(unsigned char c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; }

void append_utf16be(std::string& out, char32_t unit) {
  out += static_cast<char>(unit >> 8 & 0xFF);
  out += static_cast<char>(unit & 0xFF);
}

}  // namespace

std::string clean_metadata_text(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (is_unwritable_control(static_cast<unsigned char>(c))) c = ' ';
  }
  return out;
}

std::string xml_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Byte by byte: every byte of a multi-byte UTF-8 sequence is 0x80 or more.
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += is_unwritable_control(static_cast<unsigned char>(c)) ? ' ' : c;
    }
  }
  return out;
}

Object text_string_object(std::string_view utf8) {
  bool ascii = true;
  for (char c : utf8) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return Object::new_string(utf8);

  std::string bytes = "\xFE\xFF";
  for (char32_t c : utf8_scalars(utf8)) {
    if (c < 0x10000) {
      append_utf16be(bytes, c);
    } else {
      const char32_t v = c - 0x10000;
      append_utf16be(bytes, 0xD800 + (v >> 10));
      append_utf16be(bytes, 0xDC00 + (v & 0x3FF));
    }
  }
  return Object::new_string(bytes);
}

std::optional<std::string> info_text(const Dict& info, const Document& doc, std::string_view key) {
  const Object* entry = info.get(key);
  if (!entry) return std::nullopt;
  const Result<Object> value = doc.resolve(*entry);
  if (!value) return std::nullopt;
  const std::optional<std::string_view> bytes = value->as_string();
  if (!bytes) return std::nullopt;

  std::string text = decode_text_string(*bytes);
  // Writers often end UTF-16 strings with a NUL, as in C.
  const size_t first = text.find_first_not_of('\0');
  if (first == std::string::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of('\0') - first + 1);

  if (trim_unicode_space(utf8_scalars(text)).empty()) return std::nullopt;
  return text;
}

}  // namespace kx::conversion
