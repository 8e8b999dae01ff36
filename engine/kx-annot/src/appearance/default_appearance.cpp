/*
 * Converts between a default appearance string such as "/Helv 12 Tf 0 g" and its parts: font name,
 * size and fill colour. Parsing cuts the string into tokens, stacks the operands and lets each
 * operator it knows consume them; formatting writes font and size first, then the colour. Neither
 * direction reports errors: a part that cannot be read keeps its earlier value or becomes 0.
 */
#include "kx/annot/default_appearance.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "kx/annot/pdf_values.h"
#include "kx/writer/object_writer.h"

namespace kx {
namespace {

bool is_unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The views point into `text`, which must outlive them. Decoding moves `i` past the scalar, so
// `at` keeps its first byte and a multi-byte space is cut off whole.
std::vector<std::string_view> tokens_of(std::string_view text) {
  std::vector<std::string_view> tokens;
  size_t start = std::string_view::npos;
  for (size_t i = 0; i < text.size();) {
    const size_t at = i;
    if (is_unicode_space(next_utf8_scalar(text, i))) {
      if (start != std::string_view::npos) tokens.push_back(text.substr(start, at - start));
      start = std::string_view::npos;
    } else if (start == std::string_view::npos) {
      start = at;
    }
  }
  if (start != std::string_view::npos) tokens.push_back(text.substr(start));
  return tokens;
}

// A whole token as a finite number, else 0.
float number_of(std::string_view token) {
  // from_chars does not accept a leading plus sign.
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  double v = 0;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
  // A number with a tail, such as "12pt", gives 0 rather than 12.
  if (ec != std::errc() || end != token.data() + token.size() || !std::isfinite(v)) return 0;
  // The clamp comes before the cast because converting a double outside the range of float is
  // undefined.
  return static_cast<float>(std::clamp(v, -1e30, 1e30));
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The name's bytes with #xx escapes undone (a "#" not followed by two hex digits stays).
std::string unescape_name(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    // "A#20B" becomes "A B"; both digits must lie inside the name.
    if (name[i] == '#' && i + 2 < name.size() && hex_value(name[i + 1]) >= 0 && hex_value(name[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(name[i + 1]) * 16 + hex_value(name[i + 2]));
      i += 2;
    } else {
      out += name[i];
    }
  }
  return out;
}

bool is_ignored_operator(std::string_view t) {
  for (std::string_view op : {"G", "RG", "K", "Tc", "Tw", "Tz", "TL", "Ts", "Tr"}) {
    if (t == op) return true;
  }
  return false;
}

}  // namespace

DefaultAppearance default_appearance_default() { return DefaultAppearance{}; }

DefaultAppearance parse_default_appearance(std::string_view da) {
  DefaultAppearance out = default_appearance_default();
  std::vector<std::string_view> stack;
  for (const std::string_view token : tokens_of(da)) {
    size_t components = 0;
    if (token == "g") components = 1;
    if (token == "rg") components = 3;
    if (token == "k") components = 4;
    if (token == "Tf") {
      if (stack.size() >= 2) {
        out.size = number_of(stack.back());
        // The name lies just below the size. Its slashes go before the escapes are undone, so a
        // slash written as #2F survives.
        std::string_view font = stack[stack.size() - 2];
        while (!font.empty() && font.front() == '/') font.remove_prefix(1);
        out.font = unescape_name(font);
      }
    } else if (components > 0) {
      if (stack.size() >= components) {
        out.color.clear();
        // Only the topmost operands count: "9 1 0 0 rg" gives {1, 0, 0}.
        for (size_t i = stack.size() - components; i < stack.size(); ++i) {
          out.color.push_back(std::clamp(number_of(stack[i]), 0.0f, 1.0f));
        }
      }
    } else if (!is_ignored_operator(token)) {
      stack.push_back(token);
      continue;
    }
    // An operator uses up all waiting operands, even when there were too few for it.
    stack.clear();
  }
  // A negative size also ends as 0, which read_caption takes as "use the default size".
  if (!(out.size > 0) || !std::isfinite(out.size)) out.size = 0;
  return out;
}

std::string format_default_appearance(const DefaultAppearance& da) {
  std::string out;
  write_name(out, da.font);
  out += ' ';
  append_content_number(out, da.size);
  out += " Tf";
  const size_t n = da.color.size();
  if (n == 1 || n == 3 || n == 4) {
    for (float c : da.color) {
      out += ' ';
      append_content_number(out, c);
    }
    out += n == 1 ? " g" : n == 3 ? " rg" : " k";
  } else if (n != 0) {
    // A colour with any other number of components is written as black; an empty one writes no
    // colour operator.
    out += " 0 g";
  }
  return out;
}

}  // namespace kx
