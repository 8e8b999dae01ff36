/*
 * Fits values to masks and returns them with the mask's punctuation filled in. A mask may hold
 * several alternatives separated by "||"; a value that already matches one is kept, otherwise its
 * significant characters are poured into the first alternative that accepts them. The special
 * kinds first reduce the value to digits and choose a built-in mask by kind and digit count. Where
 * nothing fits, the formatting functions hand back the value as it was.
 */
#include "kx/annot/value_masks.h"

#include <algorithm>
#include <vector>

#include "kx/annot/form_text.h"
#include "kx/text/text_unicode.h"

namespace kx {

namespace {

// The star is left out because it takes a run of characters rather than one; fill treats it
// separately.
bool is_placeholder(char32_t m) { return m == U'9' || m == U'A' || m == U'O' || m == U'X'; }

// Whether value character `c` fits mask character `m` (anything else than
// a placeholder stands for itself).
bool fits(char32_t m, char32_t c) {
  switch (m) {
    case U'9':
      return is_ascii_digit(c);
    case U'A':
      return is_form_letter(c);
    case U'O':
      return is_form_letter_or_digit(c);
    case U'X':
      return true;
    default:
      // A star ends up here too, so in an exact match it equals only a literal star.
      return m == c;
  }
}

std::vector<std::u32string> alternatives_of(std::u32string_view mask) {
  std::vector<std::u32string> out;
  for (size_t from = 0;;) {
    const size_t bar = mask.find(U"||", from);
    const std::u32string_view alt = mask.substr(from, bar == std::u32string_view::npos ? bar : bar - from);
    // Empty alternatives are dropped: "||99" yields just "99", and an empty mask yields none.
    if (!alt.empty()) out.emplace_back(alt);
    if (bar == std::u32string_view::npos) return out;
    from = bar + 2;
  }
}

bool matches_exactly(std::u32string_view alt, std::u32string_view value) {
  if (alt.size() != value.size()) return false;
  for (size_t i = 0; i < alt.size(); ++i) {
    if (!fits(alt[i], value[i])) return false;
  }
  return true;
}

// The alternative filled with the significant characters, or none.
std::optional<std::u32string> fill(std::u32string_view alt, std::u32string_view significant) {
  const size_t placeholders = static_cast<size_t>(std::count_if(alt.begin(), alt.end(), is_placeholder));
  const size_t star = alt.find(U'*');
  // Without a star the counts must be equal: "999-9999" takes exactly seven characters. With one,
  // the placeholders are a minimum and the star takes the surplus.
  if (star == std::u32string_view::npos ? significant.size() != placeholders : significant.size() < placeholders) {
    return std::nullopt;
  }
  // The star takes every character left, so a placeholder after it never
  // fills; refused up front, a long mask of such alternatives does not copy
  // the value once for each.
  if (star != std::u32string_view::npos && std::any_of(alt.begin() + star, alt.end(), is_placeholder)) {
    return std::nullopt;
  }
  std::u32string out;
  size_t next = 0;
  for (char32_t m : alt) {
    if (is_placeholder(m)) {
      if (next >= significant.size() || !fits(m, significant[next])) return std::nullopt;
      out += significant[next++];
    } else if (m == U'*') {
      // A second star appends nothing, since next then equals the size and the remainder is empty.
      out.append(significant.substr(next));
      next = significant.size();
    } else {
      out += m;
    }
  }
  if (next != significant.size()) return std::nullopt;
  return out;
}

}  // namespace

// Drops the listed punctuation and keeps the digits; any other character refuses the whole value.
// Text without digits gives an empty string, not a failure.
std::optional<std::string> special_digits(std::string_view text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if (c != ' ' && c != '(' && c != ')' && c != '+' && c != '-' && c != '.') {
      return std::nullopt;
    }
  }
  return digits;
}

// All alternatives are tried for an exact match before any is filled, and their order decides
// between several that fit. With "999-9999||(999) 999-9999", the value "5551234567" has too many
// digits for the first and becomes "(555) 123-4567" through the second.
std::optional<std::string> apply_mask(std::string_view value, std::string_view mask) {
  const std::u32string mask_chars = utf8_scalars(mask);
  const std::vector<std::u32string> alternatives = alternatives_of(mask_chars);
  if (alternatives.empty()) return std::nullopt;
  const std::u32string chars = utf8_scalars(value);
  for (const std::u32string& alt : alternatives) {
    if (matches_exactly(alt, chars)) return std::string(value);
  }
  // Punctuation counts once the mask takes any character.
  const bool takes_any = mask_chars.find_first_of(U"X*") != std::u32string::npos;
  std::u32string significant;
  for (char32_t c : chars) {
    // For a mask of only "9" placeholders "12-34" shrinks to "1234"; an "X" or "*" in any
    // alternative keeps the hyphen for all of them.
    if (takes_any ? !text::is_unicode_white_space(c) : is_form_letter_or_digit(c)) significant += c;
  }
  for (const std::u32string& alt : alternatives) {
    if (std::optional<std::u32string> out = fill(alt, significant)) return scalars_utf8(*out);
  }
  return std::nullopt;
}

// Any kind other than 1 to 3 gets the five-digit mask, so range checks belong to the caller.
std::string_view special_kind_mask(uint8_t kind) {
  switch (kind) {
    case 1:
      return "99999-9999";
    case 2:
      return "(999) 999-9999";
    case 3:
      return "999-99-9999";
    default:
      return "99999";
  }
}

std::optional<std::string_view> special_mask(uint8_t kind, size_t digit_count) {
  if (kind > kMaxSpecialKind) return std::nullopt;
  // Kind 2 has a second, shorter form, chosen by the count before the general comparison would
  // refuse seven digits.
  if (kind == 2 && digit_count == 7) return "999-9999";
  const std::string_view mask = special_kind_mask(kind);
  if (static_cast<size_t>(std::count(mask.begin(), mask.end(), '9')) != digit_count) return std::nullopt;
  // The view points into a string literal and so stays valid after the return.
  return mask;
}

FormattedValue format_special_value(uint8_t kind, std::string_view value) {
  if (is_blank(value)) return {};
  const std::optional<std::string> digits = special_digits(value);
  if (!digits) return {std::string(value), false};
  const std::optional<std::string_view> mask = special_mask(kind, digits->size());
  if (!mask) return {std::string(value), false};
  // For kind 3, "123 45 6789" arrives here as "123456789" and comes out as "123-45-6789".
  std::optional<std::string> shown = apply_mask(*digits, *mask);
  return {shown ? std::move(*shown) : std::string(value), false};
}

FormattedValue format_mask_value(std::string_view mask, std::string_view value) {
  if (is_blank(value)) return {};
  std::optional<std::string> shown = apply_mask(value, mask);
  return {shown ? std::move(*shown) : std::string(value), false};
}

}  // namespace kx
