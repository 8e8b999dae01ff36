// Numbers as form fields show and read them: a value text read as a number
// the way the standard form functions read it (currency signs, grouping,
// parentheses and percent), a number written with a separator style, and
// the number and percent formats of a field's format trigger.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kx {

// A field value as shown: the text, and whether it is drawn in red.
struct FormattedValue {
  std::string text;
  bool red = false;
  bool operator==(const FormattedValue&) const = default;
};

// Separator styles: 0 "1,234.5", 1 "1234.5", 2 "1.234,5", 3 "1234,5",
// 4 "1'234.5".
inline constexpr uint8_t kMaxSeparatorStyle = 4;
// Negative styles of a number format: 0 minus sign, 1 red, 2 parentheses,
// 3 parentheses and red.
inline constexpr uint8_t kMaxNegativeStyle = 3;
inline constexpr uint32_t kMaxFormatDecimals = 15;

struct NumberFormat {
  uint32_t decimals = 2;
  uint8_t separator_style = 0;
  uint8_t negative_style = 0;
  std::string currency;
  bool currency_before = true;
};

struct PercentFormat {
  uint32_t decimals = 2;
  uint8_t separator_style = 0;
  bool percent_before = false;
};

// The nearest double of a decimal literal without a sign (digits with at
// most one point, then an optional exponent), infinity or zero past the
// float's range; none for any other text.
std::optional<double> nearest_double(std::string_view literal);

// The number a value text stands for, or none. With `decimal_comma` the
// comma is the decimal mark and points may only group the whole part in
// threes ("1.234,5" is 1234.5; "1.5" is none rather than 15).
std::optional<double> parse_af_number(std::string_view text, bool decimal_comma);

// |x| with exactly `decimals` digits after the mark (at most 65,535),
// rounded from the float's exact value with ties to even, grouped and
// marked as the separator style says (styles past 4 read as 0).
std::string format_grouped_number(double x, uint32_t decimals, uint8_t separator_style);

// A number written with no decimal count given: plain notation, at most ten
// decimals (trailing zeros dropped), "." as the mark, no grouping; empty
// for NaN or an infinity.
std::string format_general_number(double x);

// The value as the format shows it; a value that is blank shows as empty
// text, one that does not read as a number shows unchanged.
FormattedValue format_number_value(const NumberFormat& format, std::string_view value);
FormattedValue format_percent_value(const PercentFormat& format, std::string_view value);

}  // namespace kx
