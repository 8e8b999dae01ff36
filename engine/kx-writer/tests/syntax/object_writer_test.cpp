/*
 * Checks the exact text that the object writer emits for each kind of value, and that the
 * project's Parser reads it back as the same value. text_of, name and str keep the tables short.
 * Where references are renumbered or dropped, a RefMapper takes part in the writing. Other tests
 * cover the nesting limit and the separate, coarser number format for content streams.
 */
#include "kx/writer/object_writer.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "kx/core/parser.h"

namespace kx {
namespace {

// A failure is recorded and an empty string returned, so a table goes on to its next row.
std::string text_of(const Object& value) {
  Result<std::string> text = serialize_object(value);
  EXPECT_TRUE(text.ok());
  return text.ok() ? *text : std::string();
}

Object name(std::string_view n) { return Object::new_name(n); }
Object str(std::string_view s) { return Object::new_string(s); }

TEST(ObjectWriter, WritesEachKindInCompactForm) {
  Dict page;
  page.set("Type", name("Page"));
  page.set("Parent", Object::from_ref(3, 0));
  page.set("MediaBox", Object::from_array({Object::from_int(0), Object::from_int(0), Object::from_int(612),
                                           Object::from_int(792)}));
  struct Case {
    Object value;
    std::string_view text;
    const char* why;
  };
  // Whole reals lose their fraction while they fit a 64-bit integer; larger ones keep .0 so that
  // they read back as reals. Strings turn to hex when too many bytes need an octal escape: one in
  // three stays literal, one in two does not. An empty name needs a space before a number or
  // keyword, since /0 would be a name, but not before another name, which brings its own slash.
  const Case cases[] = {
      {Object::null(), "null", "null"},
      {Object::from_bool(false), "false", "boolean"},
      {Object::from_int(-42), "-42", "negative integer"},
      {Object::from_real(3.0), "3", "whole real as integer"},
      {Object::from_real(-0.0), "0", "negative zero"},
      {Object::from_real(2.5), "2.5", "plain real"},
      {Object::from_real(0.1), "0.1", "shortest round trip"},
      {Object::from_real(1e-7), "0.0000001", "small real without exponent"},
      {Object::from_real(1e15), "1000000000000000", "1e15 in full digits"},
      {Object::from_real(1e20), "100000000000000000000.0", "1e20 in full digits, still a real past 64-bit integers"},
      {Object::from_real(3.4e38), "339999999999999996123846586046231871488.0", "FLT_MAX-sized, still a real"},
      {Object::from_real(std::nan("")), "0", "NaN"},
      {Object::from_real(std::numeric_limits<double>::infinity()), "0", "infinity"},
      {str(""), "()", "empty string"},
      {str("a\nb"), "(a\\nb)", "line feed escaped"},
      {str("(x)\\\r"), "(\\(x\\)\\\\\\r)", "delimiters escaped"},
      {str(std::string("\x01" "ab", 3)), "(\\001ab)", "one control byte in three escaped in octal"},
      {str("Caf\xE9 au lait\x7F"), "(Caf\\351 au lait\\177)", "bytes past ASCII escaped in octal"},
      {str(std::string("\x01" "a", 2)), "<0161>", "one control byte in two goes hex"},
      {str(std::string("\x01\x02" "A", 3)), "<010241>", "mostly binary"},
      {str("tab\there"), "(tab\there)", "tab copied"},
      {name("A B#"), "/A#20B#23", "space and hash escaped"},
      {name(""), "/", "empty name"},
      {name("a/b(c)"), "/a#2Fb#28c#29", "delimiters in names"},
      {name("\xE9"), "/#E9", "high byte"},
      {Object::from_array({name("A"), Object::from_int(1)}), "[/A 1]", "name then number"},
      {Object::from_array({name(""), Object::from_int(0), name(""), Object::from_bool(true), name(""), name("")}),
       "[/ 0/ true//]", "empty name then number or keyword"},
      {Object::from_array({Object::from_int(1), Object::from_int(2), name("X"), str("s")}), "[1 2/X(s)]", "separation"},
      {Object::from_array({Object::from_ref(0, 0), Object::from_ref(5, 2)}), "[null 5 2 R]", "reference to 0 is null"},
      {Object::from_dict(page), "<</Type/Page/Parent 3 0 R/MediaBox[0 0 612 792]>>", "page dictionary"},
  };
  for (const Case& c : cases) EXPECT_EQ(text_of(c.value), c.text) << c.why;
}

TEST(ObjectWriter, DictionariesLeaveOutNullsAndDroppedReferences) {
  Dict d;
  // Object number 0 cannot be a real target, so this counts as null. In a dictionary a null value
  // means the same as no entry, and A is left out.
  d.set("A", Object::from_ref(0, 0));
  d.set("W", Object::from_real(2.5));
  d.set("X", name("Y"));
  d.set("R", Object::from_ref(7, 0));
  // A mapper that writes nothing but object 7, renumbered as 1.
  RefMapper only_seven{nullptr, [](const void*, ObjRef r) -> std::optional<ObjRef> {
                         // No result from the mapper means that the target is not written, and the
                         // reference has to disappear with it.
                         if (r.num != 7) return std::nullopt;
                         return ObjRef{1, 0};
                       }};
  std::string out;
  ASSERT_TRUE(write_dict(out, d, only_seven, 1));
  EXPECT_EQ(out, "<</W 2.5/X/Y/R 1 0 R>>");
  // The writers append to out, so it is emptied between the two checks.
  out.clear();
  // In an array a dropped reference becomes null instead of vanishing, because removing it would
  // shift the elements after it.
  ASSERT_TRUE(write_object(out, Object::from_array({Object::from_ref(9, 0)}), only_seven, 0));
  EXPECT_EQ(out, "[null]");
}

TEST(ObjectWriter, RefusesValuesNestedBeyondTheLimit) {
  // Wraps the number 1 in the given count of arrays: 2 levels give [[1]].
  auto nested = [](uint32_t levels) {
    Object v = Object::from_int(1);
    for (uint32_t i = 0; i < levels; ++i) v = Object::from_array({v});
    return v;
  };
  // The limit itself is still allowed; one level more is refused with an error.
  EXPECT_TRUE(serialize_object(nested(kMaxWriteNesting)).ok());
  Result<std::string> deep = serialize_object(nested(kMaxWriteNesting + 1));
  ASSERT_FALSE(deep.ok());
  EXPECT_EQ(deep.error().kind(), ErrorKind::LimitExceeded);
}

// What the writer emits reads back as the same value.
TEST(ObjectWriter, OutputReadsBackIdentically) {
  std::vector<Object> values;
  // Includes the smallest and the largest positive double, and 0.30000000000000004, which needs 17
  // digits to stay apart from 0.3.
  for (double r : {0.1, 1.0 / 3, -123.456, 6.02214076e23, 5e-324, 1.7976931348623157e308, 0.30000000000000004}) {
    values.push_back(Object::from_real(r));
  }
  std::string all_bytes;
  // The counter is an int because an 8-bit one could never reach 256 and the loop would not end.
  for (int b = 0; b < 256; ++b) all_bytes += static_cast<char>(b);
  values.push_back(str(all_bytes));
  values.push_back(str("plain text with (parens) and \\ backslash\r\n"));
  // Skips byte 0, which a PDF name cannot contain.
  values.push_back(name(all_bytes.substr(1)));
  values.push_back(Object::from_array({name(""), Object::from_int(0), name(""), Object::from_bool(true), name("")}));
  Dict d;
  // 4294967296 is 2 to the 32nd, so the value is lost if either side cuts integers to 32 bits.
  d.set("K", Object::from_array({Object::from_int(-2147483648LL), Object::from_int(4294967296LL), Object::from_bool(true)}));
  values.push_back(Object::from_dict(d));
  for (const Object& v : values) {
    const std::string text = text_of(v);
    Parser parser(text, 0);
    Result<Object> back = parser.parse_object();
    ASSERT_TRUE(back.ok()) << text;
    if (v.is_real()) {
      // Reals are checked against the exact conversion of the C++ library.
      double exact = 0;
      // If the conversion fails, exact stays 0, and none of the reals above is 0, so the
      // comparison still fails.
      std::from_chars(text.data(), text.data() + text.size(), exact);
      EXPECT_EQ(exact, *v.as_real()) << text;
    } else {
      EXPECT_EQ(*back, v) << text;
    }
  }
}

TEST(ObjectWriter, ContentNumbers) {
  struct Case {
    float value;
    std::string_view text;
  };
  // Content numbers are rounded to three decimals and trailing zeros are dropped: 1.0006 becomes
  // 1.001, and 0.0004 becomes 0. A negative value that rounds to zero loses its sign, and NaN is
  // written as 0.
  const Case cases[] = {{12.5f, "12.5"}, {0.0004f, "0"}, {2.0f, "2"}, {-0.25f, "-0.25"}, {-0.0004f, "0"},
                        {1.0006f, "1.001"}, {std::nanf(""), "0"}, {-3.1f, "-3.1"}};
  for (const Case& c : cases) {
    // format_content_number appends to its argument, so each row starts with a new string.
    std::string out;
    format_content_number(out, c.value);
    EXPECT_EQ(out, c.text) << c.value;
  }
}

}  // namespace
}  // namespace kx
