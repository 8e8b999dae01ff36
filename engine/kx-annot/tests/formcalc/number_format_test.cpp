/*
 * Checks the path from field text to a number and back to displayed text. White space trimming and
 * UTF-8 decoding come first, then strict literal conversion, the lenient reader for values with
 * signs, currency and separators, and the rounding and grouping of a double. The number and
 * percent formatters at the end join these steps: they take the field's text and give the text to
 * show with a flag. The tests share no state and run as tables, and a failing row prints its input
 * and lets the rows after it run.
 */
#include "kx/annot/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "kx/annot/form_text.h"

namespace kx {
namespace {

TEST(FormText, TrimsUnicodeWhiteSpaceOnly) {
  const struct {
    std::string text;
    std::string trimmed;
  } cases[] = {
      {"\t a b \n", "a b"},
      {"\xE3\x80\x80x\xE3\x80\x80", "x"},         // ideographic space
      {"\xC2\xA0\xC2\x85", ""},                   // no-break space, next line
      {"a\xE2\x80\xAF\xE2\x80\xA8", "a"},         // narrow no-break, line separator
      {"\xE2\x80\x8B" "a", "\xE2\x80\x8B" "a"},   // a zero-width space is not white space
      {"\xFF ", "\xFF"},                          // a stray byte stays
      {" \xE3\x80", "\xE3\x80"},                  // so does a cut sequence
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(trim_white_space(c.text), c.trimmed) << c.text;
  EXPECT_TRUE(is_blank(" \t\xE3\x80\x80"));
  // Blank means nothing but white space, so a zero with spaces around it still counts as a value.
  EXPECT_FALSE(is_blank(" 0 "));
  // Scalars and back; an ill-formed byte is one replacement character.
  EXPECT_EQ(utf8_scalars("a\xEC\x9B\x90\xFF"), (std::u32string{U'a', U'\uC6D0', U'\uFFFD'}));
  EXPECT_EQ(scalars_utf8(U"a\uC6D0"), "a\xEC\x9B\x90");
}

// Past the float's range the nearest value is infinity or zero, whether the
// literal has an exponent or only many digits.
TEST(NearestDouble, PlainLiteralsOnly) {
  const struct {
    std::string literal;
    // An empty optional means the text is not a plain literal, which differs from overflow:
    // "1e999" has a value, infinity, while "1e" has none because its exponent lacks digits.
    std::optional<double> value;
  } cases[] = {
      {".5", 0.5},           {"5.", 5},
      {"1.5e3", 1500},       {"1e999", HUGE_VAL},
      {"1e-999", 0},         {"1" + std::string(400, '0'), HUGE_VAL},
      {"0." + std::string(400, '0') + "1", 0},
      {"-1", std::nullopt},  {"inf", std::nullopt},
      {"1.2.3", std::nullopt}, {"1e", std::nullopt},
      {"", std::nullopt},
  };
  // The message is cut to 12 characters because some literals run to over 400 digits.
  for (const auto& c : cases) EXPECT_EQ(nearest_double(c.literal), c.value) << c.literal.substr(0, 12);
}

// With a decimal point, one comma is read by what follows it: "1,234" has three digits behind the
// comma and is 1234, while "1,5" has one and is 1.5. Parentheses and a minus each negate, so
// "(-5)" gives 5. A percent sign divides by 100.
TEST(ParseAfNumber, ReadsWhatValuesCarryAroundTheirNumber) {
  const struct {
    const char* text;
    bool decimal_comma;
    std::optional<double> number;
  } cases[] = {
      {"(1,234.50)", false, -1234.5},
      {"1.234,50", false, 1234.5},
      {"1,234", false, 1234},
      {"12,345.6", false, 12345.6},
      {"1,5", false, 1.5},
      {"12,34,56", false, std::nullopt},
      {"1,2,3", false, std::nullopt},
      {"1.2.3", false, std::nullopt},
      {"50%", false, 0.5},
      {"5-", false, -5},
      {"(-5)", false, 5},
      {"+7", false, 7},
      {"$ 1 000", false, 1000},
      {"KRW 12,000\xEC\x9B\x90", false, 12000},
      {"\xE2\x82\xA9" "1'234", false, 1234},
      {"5.", false, 5},
      {".5", false, 0.5},
      {"1e5", false, std::nullopt},
      {"12abc", false, std::nullopt},
      {"()", false, std::nullopt},
      {"-", false, std::nullopt},
      {"", false, std::nullopt},
      {" \t\xE3\x80\x80", false, std::nullopt},
      // A decimal comma: points group the whole part in threes, nothing else.
      {"1,5", true, 1.5},
      {"1.234,5", true, 1234.5},
      {"1.234.567,89", true, 1234567.89},
      {"1234", true, 1234},
      {"1.5", true, std::nullopt},
      {"12.34,5", true, std::nullopt},
      {"1,5.3", true, std::nullopt},
      {"1,2,3", true, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_af_number(c.text, c.decimal_comma), c.number) << '"' << c.text << "\" comma " << c.decimal_comma;
  }
}

// Ties go to the even digit: 2.5 gives 2 and 3.5 gives 4, and 0.125, which a double holds exactly,
// gives 0.12.
TEST(FormatGroupedNumber, RoundsTheExactValueAndGroups) {
  const struct {
    // The sign is left out of the result, so -5 gives "5.00" and the caller has to add a minus or
    // parentheses.
    double x;
    uint32_t decimals;
    uint8_t style;
    const char* text;
  } cases[] = {
      {2.5, 0, 1, "2"},
      {3.5, 0, 1, "4"},
      {0.5, 0, 1, "0"},
      {0.125, 2, 1, "0.12"},
      {0.135, 2, 1, "0.14"},  // stored slightly above
      {1234567, 0, 4, "1'234'567"},
      {1234567.891, 2, 0, "1,234,567.89"},
      {1234567.891, 2, 1, "1234567.89"},
      {1234567.891, 2, 2, "1.234.567,89"},
      {1234567.891, 2, 3, "1234567,89"},
      {1234567.891, 2, 4, "1'234'567.89"},
      {-5, 2, 0, "5.00"},
      {123, 0, 0, "123"},
      {1234, 0, 0, "1,234"},
      {1e20, 0, 1, "100000000000000000000"},
      {1234.5, 1, 9, "1,234.5"},  // an unknown style reads as 0
  };
  for (const auto& c : cases) {
    // The style is cast to int because a uint8_t would be streamed as a character.
    EXPECT_EQ(format_grouped_number(c.x, c.decimals, c.style), c.text) << c.x << " " << c.decimals << " " << int(c.style);
  }
  // The digit "1" and the point account for the 2; a request for 100,000 decimals is cut to
  // 65,535.
  EXPECT_EQ(format_grouped_number(1, 65535, 1).size(), 2u + 65535u);
  EXPECT_EQ(format_grouped_number(1, 100000, 1).size(), 2u + 65535u);
}

TEST(FormatNumberValue, CurrencySignsAndNegativeStyles) {
  // The separator style stays 0 here, so the rows vary the decimals, the negative style and the
  // currency.
  auto number = [](uint32_t decimals, uint8_t negative, std::string currency = "", bool before = true) {
    return NumberFormat{decimals, 0, negative, std::move(currency), before};
  };
  const struct {
    NumberFormat format;
    const char* value;
    // The flag is set for negative styles 1 and 3, and judged after rounding: -0.001 at two
    // decimals becomes "0.00" with no flag. Text that is no number comes back unchanged, trailing
    // space included.
    FormattedValue shown;
  } cases[] = {
      {NumberFormat{}, "1234.5", {"1,234.50", false}},
      {number(2, 0, "\xE2\x82\xAC ", false), "1234.5", {"1,234.50\xE2\x82\xAC ", false}},
      {number(2, 0, "$"), "-1234.5", {"-$1,234.50", false}},
      {number(2, 2, "$"), "-1234.5", {"($1,234.50)", false}},
      {number(2, 1), "-5", {"5.00", true}},
      {number(0, 3), "-12", {"(12)", true}},
      {number(2, 1), "-0.001", {"0.00", false}},
      {number(2, 0), "  ", {"", false}},
      {number(2, 0), "abc ", {"abc ", false}},
      {number(0, 0), "(1,234.50)", {"-1,234", false}},
  };
  for (const auto& c : cases) EXPECT_EQ(format_number_value(c.format, c.value), c.shown) << c.value;
}

// The value is multiplied by 100 before rounding, so -0.004 becomes -0.4, rounds to 0 and loses
// its minus.
TEST(FormatPercentValue, SignBeforeTheWholeText) {
  const struct {
    PercentFormat format;
    const char* value;
    const char* text;
  } cases[] = {
      {{1, 0, true}, "0.125", "%12.5"},
      {{1, 0, true}, "-0.125", "-%12.5"},
      {{0, 0, false}, "0.5", "50%"},
      {{0, 0, false}, "0.004", "0%"},
      {{0, 0, false}, "-0.004", "0%"},
      {{2, 2, false}, "123.456", "12.345,60%"},
      {{0, 0, false}, "x", "x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_percent_value(c.format, c.value), (FormattedValue{c.text, false})) << c.value;
  }
}

}  // namespace
}  // namespace kx
