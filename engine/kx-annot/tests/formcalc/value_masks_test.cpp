#include "kx/annot/value_masks.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kx {
namespace {

TEST(SpecialDigits, DropsPunctuationAndRefusesOtherCharacters) {
  const struct {
    const char* text;
    std::optional<std::string> digits;
  } cases[] = {
      {"(555) 123-4567", "5551234567"},
      {"+1 555.123.4567", "15551234567"},
      {"555-12a4", std::nullopt},
      {"   ", ""},
      {"\t", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(special_digits(c.text), c.digits) << c.text;
}

TEST(ApplyMask, ExactMatchThenReformatting) {
  const struct {
    const char* value;
    const char* mask;
    std::optional<std::string> fitted;
  } cases[] = {
      {"123-45-6789", "999-99-9999", "123-45-6789"},
      {"123456789", "999-99-9999", "123-45-6789"},
      {"123 45 6789", "999-99-9999", "123-45-6789"},
      {"12345678", "999-99-9999", std::nullopt},
      {"A1B2", "AAAA", std::nullopt},
      {"A1B2", "OOOO", "A1B2"},
      {"A1B2", "X-X-X-X", "A-1-B-2"},
      {"12345", "99999||99999-9999", "12345"},
      {"123456789", "99999||99999-9999", "12345-6789"},
      {"12345", "||99999||", "12345"},
      {"1234", "||99999||", std::nullopt},
      {"AB12345", "AA-*", "AB-12345"},
      {"AB12345", "AA-9*", "AB-12345"},
      {"A", "AA-*", std::nullopt},
      {"12-34", "9999||XX", std::nullopt},  // the X makes "-" significant
      {"\xED\x95\x9C" "1", "AO", "\xED\x95\x9C" "1"},      // Hangul is a letter
      {"\xE2\x85\xA0" "2", "O9", "\xE2\x85\xA0" "2"},      // U+2160 is numeric (Nl)
      {"abc", "", std::nullopt},
      {"abc", "||", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(apply_mask(c.value, c.mask), c.fitted) << c.value << " / " << c.mask;
}

// A placeholder after the star never fills. A long mask of such
// alternatives before one that fits is tried without copying a long value
// once for each (minutes for this one when each copied it).
TEST(ApplyMask, PlaceholdersAfterTheStarNeverFill) {
  EXPECT_EQ(apply_mask("AB12345", "AA*9"), std::nullopt);
  EXPECT_EQ(apply_mask("AB12345", "*9||A*"), "AB12345");
  std::string mask;
  for (int i = 0; i < (1 << 16); ++i) mask += "*9||";
  const std::string value = "k" + std::string(1 << 20, '5');
  EXPECT_EQ(apply_mask(value, mask + "A*"), value);
}

TEST(FormatSpecialValue, DigitCountsChooseTheMask) {
  const struct {
    uint8_t kind;
    const char* value;
    const char* shown;
  } cases[] = {
      {2, "555.1234", "555-1234"},
      {2, "555.123.4567", "(555) 123-4567"},
      {2, "1234567890", "(123) 456-7890"},
      {0, "12.345", "12345"},
      {2, "12.345", "12.345"},  // five digits suit no phone mask
      {1, "123456789", "12345-6789"},
      {3, "111111111", "111-11-1111"},
      {3, "abc", "abc"},
      {0, "  ", ""},
      {9, "12345", "12345"},  // no such kind
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_special_value(c.kind, c.value), (FormattedValue{c.shown, false})) << int(c.kind) << " " << c.value;
  }
  EXPECT_EQ(format_mask_value("999-9999", "5551234").text, "555-1234");
  EXPECT_EQ(format_mask_value("999-9999", "55512345").text, "55512345");
  EXPECT_EQ(format_mask_value("999-9999", " ").text, "");
}

}  // namespace
}  // namespace kx
