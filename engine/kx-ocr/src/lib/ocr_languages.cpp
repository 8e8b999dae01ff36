/*
 * Splits a language list such as "eng+deu" into checked names, and provides the trimming and
 * quoting used for OCR text and messages. Names may hold only ASCII letters, digits, "-" and "_",
 * which keeps dots and path separators out of the model file names built from them.
 */
#include "kx/ocr/ocr_languages.h"

#include <cstdio>
#include <string>

#include "kx/core/text_string.h"

namespace kx::ocr {
namespace {

// The UTF-8 forms of the White_Space characters. None begins with a
// continuation byte, so a match at either end of valid UTF-8 is a whole
// character.
constexpr std::string_view kWhiteSpace[] = {
    "\t", "\n", "\v", "\f", "\r", " ", "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80",
    "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86",
    "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF",
    "\xE2\x81\x9F", "\xE3\x80\x80"};

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

bool is_valid_name(std::string_view name) {
  if (name.empty() || name.size() > kMaxOcrLanguageLength) return false;
  for (char c : name) {
    if (!is_name_char(c)) return false;
  }
  return true;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
  // Runs until a whole pass removes nothing, since one pass follows the table's order: from a
  // space, a tab and "x", the first pass takes the space and the second the tab.
  for (bool trimmed = true; trimmed && !text.empty();) {
    trimmed = false;
    for (std::string_view space : kWhiteSpace) {
      if (text.starts_with(space)) {
        text.remove_prefix(space.size());
        trimmed = true;
      }
      if (text.ends_with(space)) {
        text.remove_suffix(space.size());
        trimmed = true;
      }
    }
  }
  return text;
}

std::string quoted_text(std::string_view text) {
  std::string out = "\"";
  for (char32_t c : utf8_scalars(text)) {
    switch (c) {
      case U'"': out += "\\\""; break;
      case U'\\': out += "\\\\"; break;
      case U'\n': out += "\\n"; break;
      case U'\r': out += "\\r"; break;
      case U'\t': out += "\\t"; break;
      case U'\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char hex[16];
          std::snprintf(hex, sizeof hex, "\\u{%x}", static_cast<unsigned>(c));
          out += hex;
        } else {
          append_utf8(out, c);
        }
    }
  }
  out += '"';
  return out;
}

// The names returned are views into text, so it must outlive them.
Result<std::vector<std::string_view>> parse_ocr_languages(std::string_view text) {
  const std::string_view list = trim_white_space(text);
  if (list.empty()) return Error::invalid_argument("empty OCR language");
  std::vector<std::string_view> names;
  for (size_t at = 0;;) {
    const size_t plus = list.find('+', at);
    // An empty piece is kept as a name: "eng+" gives "eng" and "", and the check below refuses the
    // second.
    names.push_back(list.substr(at, plus == std::string_view::npos ? std::string_view::npos : plus - at));
    // Counted before any name is looked at, so an over-long list is
    // reported as such whatever its names are.
    if (names.size() > kMaxOcrLanguages) {
      return Error::invalid_argument("too many OCR languages (max " + std::to_string(kMaxOcrLanguages) + ")");
    }
    if (plus == std::string_view::npos) break;
    at = plus + 1;
  }
  for (std::string_view name : names) {
    // White space is trimmed only around the whole list, so "eng + deu" fails at "eng " with its
    // trailing space.
    if (!is_valid_name(name)) {
      return Error::invalid_argument("invalid OCR language " + quoted_text(name) + " in " + quoted_text(list));
    }
  }
  return names;
}

}  // namespace kx::ocr
