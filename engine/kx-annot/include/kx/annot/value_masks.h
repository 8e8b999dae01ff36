// Values described by the shape of their characters: the digits of a zip
// code, phone or social security number, and a value fitted to a mask of
// placeholders ("9" digit, "A" letter, "O" letter or digit, "X" any, "*"
// the rest) with "||" between alternatives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kx/annot/number_format.h"

namespace kx {

// Special kinds: 0 zip code, 1 zip code + 4, 2 phone number, 3 social
// security number.
inline constexpr uint8_t kMaxSpecialKind = 3;

// The ASCII digits of the text with spaces, parentheses, plus and minus
// signs and points dropped; none when any other character is there.
std::optional<std::string> special_digits(std::string_view text);

// The value unchanged when it matches an alternative exactly, else its
// significant characters placed into the first alternative they fit;
// none when none fits.
std::optional<std::string> apply_mask(std::string_view value, std::string_view mask);

// The mask a special kind is described by (a phone number's is the long
// one), and the mask it writes `digit_count` digits with, or none when the
// count does not suit the kind.
std::string_view special_kind_mask(uint8_t kind);
std::optional<std::string_view> special_mask(uint8_t kind, size_t digit_count);

// The value as a special format shows it: blank as empty text, one whose
// digits suit no mask of the kind unchanged.
FormattedValue format_special_value(uint8_t kind, std::string_view value);
// The value as a mask format shows it, unchanged when it does not fit.
FormattedValue format_mask_value(std::string_view mask, std::string_view value);

}  // namespace kx
