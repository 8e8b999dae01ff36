/*
 * Checks how a '+'-joined list of OCR languages is trimmed, split and refused. A table pairs each
 * text with either the names expected or the exact error message, and one loop parses the text and
 * compares. An empty error marks a row that must succeed. The largest accepted count, 16, is
 * checked on its own after the loop, next to the refusal of 17 in the table.
 */
#include "kx/ocr/ocr_languages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kx::ocr {
namespace {

// Joins l0, l1 and so on with '+'; a non-empty odd replaces the last name. For example,
// names_joined(3, "b@d") gives "l0+l1+b@d".
std::string names_joined(int count, const std::string& odd = {}) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    if (i > 0) out += '+';
    out += i == count - 1 && !odd.empty() ? odd : "l" + std::to_string(i);
  }
  return out;
}

TEST(OcrLanguages, AcceptsTrimmedListsAndNamesTheFirstBadPiece) {
  // 64 characters is the longest name accepted; the next string, one longer, must be refused.
  const std::string max_name(64, 'a');
  const std::string long_name(65, 'a');
  struct Case {
    std::string text;
    std::vector<std::string> names;  // empty when refused
    std::string error;
  };
  // White space is trimmed only at the ends of the whole list, so "eng kor" stays one bad piece.
  // Messages quote the trimmed list with quotes and control characters escaped.
  const Case cases[] = {
      {" eng ", {"eng"}, ""},
      {"\t\xE3\x80\x80kor+eng\xC2\xA0\n", {"kor", "eng"}, ""},  // ideographic and no-break spaces
      {"eng+eng", {"eng", "eng"}, ""},
      {"chi_sim+Fraktur-2", {"chi_sim", "Fraktur-2"}, ""},
      {max_name, {max_name}, ""},
      {"", {}, "invalid argument: empty OCR language"},
      {" \u2003 ", {}, "invalid argument: empty OCR language"},
      {"eng+", {}, "invalid argument: invalid OCR language \"\" in \"eng+\""},
      {"+eng", {}, "invalid argument: invalid OCR language \"\" in \"+eng\""},
      {"eng++kor", {}, "invalid argument: invalid OCR language \"\" in \"eng++kor\""},
      {"eng kor", {}, "invalid argument: invalid OCR language \"eng kor\" in \"eng kor\""},
      {" eng+k\"r\n", {}, "invalid argument: invalid OCR language \"k\\\"r\" in \"eng+k\\\"r\""},
      {"eng+ko\x01r", {}, "invalid argument: invalid OCR language \"ko\\u{1}r\" in \"eng+ko\\u{1}r\""},
      {"eng+한국", {}, "invalid argument: invalid OCR language \"한국\" in \"eng+한국\""},
      {long_name, {}, "invalid argument: invalid OCR language \"" + long_name + "\" in \"" + long_name + "\""},
      {names_joined(17), {}, "invalid argument: too many OCR languages (max 16)"},
      // The count is checked before the names.
      {names_joined(17, "b@d"), {}, "invalid argument: too many OCR languages (max 16)"},
  };
  for (const Case& c : cases) {
    const Result<std::vector<std::string_view>> names = parse_ocr_languages(c.text);
    if (c.error.empty()) {
      ASSERT_TRUE(names.ok()) << c.text << ": " << names.error().to_string();
      // The names are views, so they are copied into strings to compare with the expected list.
      // The text they were parsed from lives in the table and outlasts them.
      EXPECT_EQ(std::vector<std::string>(names->begin(), names->end()), c.names) << c.text;
    } else {
      ASSERT_FALSE(names.ok()) << c.text;
      EXPECT_EQ(names.error().kind(), ErrorKind::InvalidArgument) << c.text;
      EXPECT_EQ(names.error().to_string(), c.error) << c.text;
    }
  }
  // Only the count is checked below: the joined text is a temporary that ends with this statement,
  // so the views must not be read.
  const Result<std::vector<std::string_view>> sixteen = parse_ocr_languages(names_joined(16));
  ASSERT_TRUE(sixteen.ok());
  EXPECT_EQ(sixteen->size(), 16u);
}

}  // namespace
}  // namespace kx::ocr
