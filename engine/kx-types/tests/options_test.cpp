/*
 * Checks how option text such as "a=1,b" is parsed into ordered key and value entries, and how the
 * typed getters read those values. Parsing either yields a whole list or fails with a message
 * naming the trouble. Values are kept as text, so a wrong number or yes/no word is refused only
 * when a getter asks for that type. The getter tests go through the parser too, wrapping each
 * value in quotes to keep it intact.
 */
#include "kx/options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace kx {

// GoogleTest finds this by argument-dependent lookup, so it must stay in kx, the namespace of
// OptionList, and outside the unnamed one below. The angle brackets make empty values and stray
// white space visible in failure output.
void PrintTo(const OptionList::Entry& e, std::ostream* os) { *os << e.key << "=<" << e.value << ">"; }

namespace {

using Entries = std::vector<OptionList::Entry>;

TEST(OptionListParseTest, Accepted) {
  struct Case {
    const char* name;
    std::string text;
    Entries entries;
  };
  // The first equals sign ends the key, and a quote opens a quoted value only as the first
  // character after any white space; elsewhere both are plain text. A repeated key overwrites the
  // value but keeps its place: "a=1,a=2,b=3" gives a=2, then b=3. Inside quotes a backslash yields
  // the next character itself, so \x is x, and that character may be several bytes long.
  const Case cases[] = {
      {"empty text", "", {}},
      {"only commas", ",,", {}},
      {"white space and a comma", " , ", {}},
      {"trimmed keys and values", " a = 1 , b=two words ,", {{"a", "1"}, {"b", "two words"}}},
      {"bare key means yes", "incremental", {{"incremental", "yes"}}},
      {"bare key before a comma", "x,y=2", {{"x", "yes"}, {"y", "2"}}},
      {"last value wins in the first position", "a=1,a=2,b=3", {{"a", "2"}, {"b", "3"}}},
      {"case matters in keys", "A=1,a=2", {{"A", "1"}, {"a", "2"}}},
      {"empty value", "a=", {{"a", ""}}},
      {"empty value before a comma", "a= ,b", {{"a", ""}, {"b", "yes"}}},
      {"equals signs in a plain value", "a=b=c", {{"a", "b=c"}}},
      {"quote inside a plain value", "a=x\"y", {{"a", "x\"y"}}},
      {"quoted value keeps its white space and commas", "t=\" x , y \"", {{"t", " x , y "}}},
      {"white space before the opening quote", "t=   \"q\"", {{"t", "q"}}},
      {"escaped quote", R"(t="a\"b")", {{"t", "a\"b"}}},
      {"escaped backslash", R"(t="a\\b")", {{"t", "a\\b"}}},
      {"backslash before an ordinary character", R"(t="\x")", {{"t", "x"}}},
      {"white space after the closing quote", "t=\"v\"   , u=1", {{"t", "v"}, {"u", "1"}}},
      {"quotes and backslashes in keys are plain", "\"k\\=1", {{"\"k\\", "1"}}},
      {"Unicode white space is trimmed",
       "\u00a0\u3000key\u2003=\u0085value\u202f\u205f,\u1680\u2028k2\u2029\u200a",
       {{"key", "value"}, {"k2", "yes"}}},
      {"other non-ASCII text is kept", "n\u00e4me = \u00e9t\u00e9\u00a0", {{"n\u00e4me", "\u00e9t\u00e9"}}},
      {"non-breaking space inside a value stays", "a=x\u00a0y", {{"a", "x\u00a0y"}}},
      {"escaped multi-byte character", "t=\"\\\u00e9\"", {{"t", "\u00e9"}}},
      {"invalid UTF-8 is kept as it is", "a=\xff\xc2", {{"a", "\xff\xc2"}}},
  };
  for (const Case& c : cases) {
    Result<OptionList> list = OptionList::parse(c.text);
    // Stops the test on a refusal, since the entries below can be read only from a successful
    // result.
    ASSERT_TRUE(list.ok()) << c.name << ": " << list.error().to_string();
    EXPECT_EQ(list->entries(), c.entries) << c.name;
  }
}

TEST(OptionListParseTest, Refused) {
  struct Case {
    const char* name;
    std::string text;
    const char* error;
  };
  // In the third row the backslash escapes the last quote, so nothing closes the value. The last
  // row fixes the order of checks: the value is parsed before the key is tested for being empty,
  // so "=\"open" reports the quote and names the key as ''.
  const Case cases[] = {
      {"unterminated quote", "t=\"abc", "invalid argument: unterminated quote in option 't'"},
      {"text ends after a backslash", "t=\"abc\\", "invalid argument: unterminated quote in option 't'"},
      {"escaped closing quote", R"(t="abc\")", "invalid argument: unterminated quote in option 't'"},
      {"text after the closing quote", "t=\"v\" x", "invalid argument: unexpected text after quoted value of 't'"},
      {"second quoted part", "t=\"v\"\"w\"", "invalid argument: unexpected text after quoted value of 't'"},
      {"empty key", "=5", "invalid argument: option with empty key"},
      {"white-space key", "a=1,  =5", "invalid argument: option with empty key"},
      {"value error before empty key", "=\"open", "invalid argument: unterminated quote in option ''"},
  };
  for (const Case& c : cases) {
    Result<OptionList> list = OptionList::parse(c.text);
    ASSERT_FALSE(list.ok()) << c.name;
    EXPECT_EQ(list.error().to_string(), c.error) << c.name;
  }
}

TEST(OptionListTest, LookupAndUnknownKeys) {
  Result<OptionList> list = OptionList::parse("a=1,zz=2,b");
  ASSERT_TRUE(list.ok());
  // A bare key is stored with the value "yes", so looking it up differs from looking up an absent
  // key, which gives nullopt.
  EXPECT_EQ(list->get("zz"), "2");
  EXPECT_EQ(list->get("b"), "yes");
  EXPECT_EQ(list->get("c"), std::nullopt);
  EXPECT_TRUE(list->has("a"));
  EXPECT_FALSE(list->has("A"));
  // The argument lists the known keys in any order; what remains comes back in the order of the
  // text. With no known keys, all three are returned.
  EXPECT_EQ(list->unknown_keys({"a", "b"}), (std::vector<std::string>{"zz"}));
  EXPECT_TRUE(list->unknown_keys({"b", "zz", "a"}).empty());
  EXPECT_EQ(list->unknown_keys({}), (std::vector<std::string>{"a", "zz", "b"}));
}

// One value per key, so a single list serves the getter tables below.
class OptionGetterTest : public ::testing::Test {
 protected:
  // The quotes let values such as " 5", "1 " and "1,5" reach the getter unchanged; unquoted, they
  // would be trimmed or split at the comma. A value holding a quote or backslash would need
  // escaping first.
  static OptionList list_with(const std::string& value) {
    Result<OptionList> list = OptionList::parse("k=\"" + value + "\"");
    EXPECT_TRUE(list.ok()) << value;
    return std::move(list).value();
  }
};

TEST_F(OptionGetterTest, Bool) {
  struct Case {
    const char* value;
    std::optional<bool> out;  // nullopt: refused
  };
  // Whole words match in any letter case, but nothing is trimmed or shortened: "truE " fails for
  // its trailing space and "y" for being only a part.
  const Case cases[] = {
      {"1", true},         {"yes", true},        {"YES", true},        {"On", true},
      {"true", true},      {"0", false},         {"no", false},        {"off", false},
      {"FALSE", false},    {"2", std::nullopt},  {"y", std::nullopt},  {"", std::nullopt},
      {" yes", std::nullopt}, {"yess", std::nullopt}, {"truE ", std::nullopt},
  };
  for (const Case& c : cases) {
    const OptionList list = list_with(c.value);
    Result<std::optional<bool>> got = list.get_bool("k");
    if (c.out) {
      ASSERT_TRUE(got.ok()) << c.value;
      // One dereference opens the Result; the optional inside is then compared with the expected
      // optional.
      EXPECT_EQ(*got, c.out) << c.value;
    } else {
      ASSERT_FALSE(got.ok()) << c.value;
      EXPECT_EQ(got.error().to_string(), "invalid argument: option k=" + std::string(c.value) + ": expected yes/no");
    }
  }
}

TEST_F(OptionGetterTest, Integer) {
  struct Case {
    const char* value;
    std::optional<int64_t> out;
  };
  // One sign and at least one decimal digit are needed, with nothing before or after. The
  // magnitude 2^63 fits only as a negative number, so 9223372036854775808 is refused with no sign
  // and accepted with a minus. Leading zeros do not mean octal: "0042" is 42.
  const Case cases[] = {
      {"+7", 7},
      {"-0", 0},
      {"0042", 42},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"", std::nullopt},
      {"1.0", std::nullopt},
      {"+-5", std::nullopt},
      {" 5", std::nullopt},
      {"5x", std::nullopt},
      {"0x10", std::nullopt},
  };
  for (const Case& c : cases) {
    const OptionList list = list_with(c.value);
    Result<std::optional<int64_t>> got = list.get_i64("k");
    if (c.out) {
      ASSERT_TRUE(got.ok()) << c.value;
      EXPECT_EQ(*got, c.out) << c.value;
    } else {
      ASSERT_FALSE(got.ok()) << c.value;
      EXPECT_EQ(got.error().to_string(), "invalid argument: option k=" + std::string(c.value) + ": expected integer");
    }
  }
}

TEST_F(OptionGetterTest, Float) {
  struct Case {
    const char* value;
    std::optional<float> out;
  };
  // Too large is refused while too small becomes zero. The test is on the value, not on the
  // exponent as written: 0.0001e43 is 1e39 and exceeds the float range, yet 0e999999999999 is
  // simply 0. Digits may be missing on one side of the point but not on both, and an exponent mark
  // must be followed by digits.
  const Case cases[] = {
      {"1e3", 1000.0f},
      {"-.5", -0.5f},
      {"2.", 2.0f},
      {"+1.25E-2", 0.0125f},
      {"0.1", 0.1f},  // rounded once, to the nearest float
      {"3.4028235e38", 3.4028235e38f},
      {"1e-50", 0.0f},  // rounds to zero, which is finite
      {"0e999999999999", 0.0f},
      {"1e39", std::nullopt},
      {"0.0001e43", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"infinity", std::nullopt},
      {"0x1p3", std::nullopt},
      {".", std::nullopt},
      {"e5", std::nullopt},
      {"1e", std::nullopt},
      {"1e+", std::nullopt},
      {"1 ", std::nullopt},
      {"1,5", std::nullopt},
      {"--1", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    const OptionList list = list_with(c.value);
    Result<std::optional<float>> got = list.get_f32("k");
    if (c.out) {
      ASSERT_TRUE(got.ok()) << c.value << ": " << got.error().to_string();
      EXPECT_EQ(*got, c.out) << c.value;
    } else {
      ASSERT_FALSE(got.ok()) << c.value;
      EXPECT_EQ(got.error().to_string(), "invalid argument: option k=" + std::string(c.value) + ": expected number");
    }
  }
  Result<std::optional<float>> negative_zero = list_with("-1e-60").get_f32("k");
  ASSERT_TRUE(negative_zero.ok());
  // Negative zero compares equal to zero, so only the sign bit shows that the minus survived
  // rounding. The first star opens the Result, the second the optional.
  EXPECT_TRUE(std::signbit(**negative_zero));
}

TEST_F(OptionGetterTest, AbsentKeysGiveNothingAndRefusalsChangeNothing) {
  const OptionList list = list_with("oops");
  // An absent key is a success holding an empty optional, so callers can tell "not given" from
  // "given but malformed", which is an error.
  EXPECT_EQ(*list.get_bool("missing"), std::nullopt);
  EXPECT_EQ(*list.get_i64("missing"), std::nullopt);
  EXPECT_EQ(*list.get_f32("missing"), std::nullopt);
  EXPECT_FALSE(list.get_i64("k").ok());
  // The raw text can still be read after a typed getter has refused it.
  EXPECT_EQ(list.get("k"), "oops");
}

}  // namespace
}  // namespace kx
