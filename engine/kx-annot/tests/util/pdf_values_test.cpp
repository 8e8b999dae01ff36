/*
 * Converts C++ values to PDF objects and back, comparing either the objects themselves or the text
 * that write_pdf_object makes of them. Text strings and dates are also read back to show that the
 * two directions agree, and compressed data is unpacked with zlib itself.
 */
#include "kx/annot/pdf_values.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "kx/writer/object_writer.h"

namespace kx {
namespace {

// Uses EXPECT because a gtest ASSERT cannot return from a function with a result; after a failed
// write the caller still compares whatever was put out.
std::string written(const Object& value) {
  std::string out;
  EXPECT_TRUE(write_pdf_object(out, value).ok());
  return out;
}

// Each pass wraps the value once more: depth 0 is the bare 1, depth 2 is [[1]].
Object nested_arrays(int depth) {
  Object value = Object::from_int(1);
  for (int i = 0; i < depth; ++i) value = Object::from_array({value});
  return value;
}

TEST(PdfValues, ObjectsUseTheWritersSyntax) {
  // A space appears only where two tokens would otherwise merge; / and ( already start a new one.
  EXPECT_EQ(written(Object::from_array({Object::from_int(1), Object::from_real(2.5), Object::new_name("A"),
                                        Object::new_string("x")})),
            "[1 2.5/A(x)]");
  // Small reals keep their value rather than collapsing to 0.
  EXPECT_EQ(written(Object::from_real(1e-6)), "0.000001");
  EXPECT_EQ(written(Object::from_real(3.0)), "3");
  // The length is explicit because the bytes contain a NUL, which would end a C string early.
  EXPECT_EQ(written(Object::new_string(std::string("\xFE\xFF\x00\x41", 4))), "<FEFF0041>");
  EXPECT_EQ(written(Object::new_string("a\tb")), "(a\tb)");
  // A null entry is left out, as PDF treats it like an absent key.
  EXPECT_EQ(written(dict_object_from_entries({{"A", Object::null()}, {"B", Object::from_ref(12, 0)}})),
            "<</B 12 0 R>>");
}

TEST(PdfValues, StreamsCarryTheirLengthAndData) {
  Stream stream;
  // The wrong Length of 99 must give way to the real size of the data, 3 bytes.
  stream.dict = dict_from_entries({{"Length", Object::from_int(99)}, {"Type", Object::new_name("XObject")}});
  stream.data = SharedBytes::copy_of(as_bytes(std::string_view("q Q")));
  EXPECT_EQ(written(Object::from_stream(stream)), "<</Length 3/Type/XObject>>\nstream\nq Q\nendstream");
}

TEST(PdfValues, DeepValuesFailWithTheWritersLimitError) {
  std::string out;
  EXPECT_TRUE(write_pdf_object(out, nested_arrays(kMaxWriteNesting)).ok());
  out.clear();
  const Status deep = write_pdf_object(out, nested_arrays(kMaxWriteNesting + 2));
  ASSERT_FALSE(deep.ok());
  EXPECT_EQ(deep.error(), nesting_error());
}

// ASCII stays as it is; other text becomes UTF-16BE after the mark FE FF. U+1F600 lies beyond 16
// bits and needs the surrogate pair D83D DE00.
TEST(PdfValues, TextStrings) {
  struct Case {
    std::string text;
    std::string bytes;
  };
  const Case cases[] = {
      {"", ""},
      {"abc", "abc"},
      {"\xC3\xA9", std::string("\xFE\xFF\x00\xE9", 4)},
      {"\xF0\x9F\x98\x80", std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6)},
      // Invalid UTF-8 becomes U+FFFD, one per bad byte.
      {"a\xFF", std::string("\xFE\xFF\x00\x61\xFF\xFD", 6)},
  };
  for (const Case& c : cases) {
    const Object s = encode_text_string(c.text);
    ASSERT_TRUE(s.as_string());
    EXPECT_EQ(*s.as_string(), c.bytes) << c.text;
    EXPECT_EQ(object_text(s), c.text == "a\xFF" ? "a\xEF\xBF\xBD" : c.text);
  }
}

// Second -1 must fall on the day before the epoch, not wrap within it. The last case adds 400
// Gregorian years (146097 days) to the year 10000, so only the year changes, to 9999, while month
// and day stay.
TEST(PdfValues, DatesAreWrittenInUtc) {
  struct Case {
    int64_t seconds;
    const char* text;
  };
  const Case cases[] = {
      {0, "D:19700101000000Z"},
      {-1, "D:19691231235959Z"},
      {951782400, "D:20000229000000Z"},
      {253402300799, "D:99991231235959Z"},
      {253402300800 + int64_t{146097} * 86400, "D:99990101000000Z"},  // beyond 9999: the year is clamped
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pdf_date(c.seconds), c.text) << c.seconds;
    // Where the year is not clamped the reader gives the time back.
    if (c.seconds <= 253402300799) {
      EXPECT_EQ(parse_pdf_date(c.text), c.seconds);
    }
  }
}

// Missing fields default to the start of the year, and the D: prefix is optional. The offset is
// subtracted to reach UTC, so +09'00' gives an earlier time and -01'30' adds 5400 seconds. Second
// 60 carries into the next minute.
TEST(PdfValues, DatesAreRead) {
  constexpr int64_t k2024 = 1704067200;  // 2024-01-01 00:00:00 UTC
  struct Case {
    const char* text;
    std::optional<int64_t> seconds;
  };
  const Case cases[] = {
      {"D:2024", k2024},
      {"20240101", k2024},
      {"D:202413", k2024 + 335 * 86400},  // month clamped to December
      {"D:20240131235960+09'00'", k2024 + 30 * 86400 + 86400 - 9 * 3600},
      {"D:20240101000000-01'30'", k2024 + 5400},
      {"D:20240101000000Z", k2024},
      {"D:", std::nullopt},
      {"D:20x4", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_pdf_date(c.text), c.seconds) << c.text;
}

// Rounding to four decimals comes before the choice of kind, so 2.00004 becomes the integer 2. The
// whole number 1e9 is still expected as a real.
TEST(PdfValues, NumberObjects) {
  struct Case {
    float x;
    Object expected;
  };
  const Case cases[] = {
      {2.00004f, Object::from_int(2)},
      {2.00005f, Object::from_real(2.0001)},
      {0.123456f, Object::from_real(0.1235)},
      {1e9f, Object::from_real(1e9)},
      {-3.0f, Object::from_int(-3)},
      {std::nanf(""), Object::from_int(0)},
      {std::numeric_limits<float>::infinity(), Object::from_int(0)},
  };
  for (const Case& c : cases) EXPECT_EQ(number_object(c.x), c.expected) << c.x;
  // Corners keep their order even with x1 below x0, unlike the content writer's rectangle, which
  // turns that into width 0.
  EXPECT_EQ(written(rect_to_array(Rect{1.5f, 2, 0, 4})), "[1.5 2 0 4]");
  EXPECT_EQ(written(matrix_to_array(Matrix{1, 0, 0, 1, 0, 0})), "[1 0 0 1 0 0]");
}

TEST(PdfValues, ArraysToFloatsKeepOnlyFiniteNumbers) {
  const Object items = Object::from_array({Object::from_int(1), Object::new_name("A"), Object::from_real(2.5),
                                           Object::from_ref(3, 0), Object::from_real(1e300),
                                           Object::from_real(std::nan(""))});
  // 1e300 is finite as a double but not as a float, so it is dropped too. The reference is
  // skipped, not resolved, and later numbers move up: 2.5 goes from index 2 to index 1.
  EXPECT_EQ(array_to_floats(items), (std::vector<float>{1, 2.5f}));
  EXPECT_TRUE(array_to_floats(Object::from_int(4)).empty());
}

TEST(PdfValues, FlateCompressionIsZlibAtLevelOne) {
  const std::string text(1000, 'a');
  const std::vector<uint8_t> z = flate_compress(as_bytes(std::string_view(text)));
  ASSERT_GE(z.size(), 2u);
  EXPECT_EQ(z[0], 0x78);
  EXPECT_EQ(z[1], 0x01);
  std::vector<uint8_t> back(text.size());
  // uncompress takes the buffer's capacity in len and replaces it with the number of bytes
  // unpacked.
  uLongf len = back.size();
  ASSERT_EQ(uncompress(back.data(), &len, z.data(), z.size()), Z_OK);
  EXPECT_EQ(std::string(back.begin(), back.begin() + static_cast<long>(len)), text);
}

}  // namespace
}  // namespace kx
