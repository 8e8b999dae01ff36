/*
 * Runs small encoded inputs through the filter layer and compares the decoded bytes, the parsed
 * parameters or the error text with fixed values. Apart from the last test, the work is done by
 * tables whose row name is printed on a mismatch. run_filter takes a byte cap and reports a cut
 * through the truncated flag, while decode_filter takes its bound from Limits and fails when the
 * output is too large.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "filter_test_util.h"
#include "kx/core/filters.h"
#include "kx/core/object.h"
#include "kx/core/predictor.h"

namespace kx {
namespace {

using filter_test::bytes;
using filter_test::ByteVec;
using filter_test::hex;

Dict dict_of(std::initializer_list<std::pair<const char*, Object>> entries) {
  Dict d;
  for (const auto& [key, value] : entries) d.set(key, value);
  return d;
}

TEST(FilterNamesTest, KindsAbbreviationsAndImageFilters) {
  struct Case {
    const char* name;
    FilterKind kind;
    bool image;
    const char* expanded;
  };
  // An abbreviation and its long form share a kind and expand to the long form. Matching is exact:
  // lower case, a trailing space or an unlisted short form such as JPX gives Unknown and the name
  // back unchanged.
  const Case cases[] = {
      {"FlateDecode", FilterKind::Flate, false, "FlateDecode"},
      {"Fl", FilterKind::Flate, false, "FlateDecode"},
      {"LZWDecode", FilterKind::Lzw, false, "LZWDecode"},
      {"LZW", FilterKind::Lzw, false, "LZWDecode"},
      {"ASCIIHexDecode", FilterKind::AsciiHex, false, "ASCIIHexDecode"},
      {"AHx", FilterKind::AsciiHex, false, "ASCIIHexDecode"},
      {"ASCII85Decode", FilterKind::Ascii85, false, "ASCII85Decode"},
      {"A85", FilterKind::Ascii85, false, "ASCII85Decode"},
      {"RunLengthDecode", FilterKind::RunLength, false, "RunLengthDecode"},
      {"RL", FilterKind::RunLength, false, "RunLengthDecode"},
      {"Crypt", FilterKind::Crypt, false, "Crypt"},
      {"DCTDecode", FilterKind::Dct, true, "DCTDecode"},
      {"DCT", FilterKind::Dct, true, "DCTDecode"},
      {"JPXDecode", FilterKind::Jpx, true, "JPXDecode"},
      {"JBIG2Decode", FilterKind::Jbig2, true, "JBIG2Decode"},
      {"CCITTFaxDecode", FilterKind::CcittFax, true, "CCITTFaxDecode"},
      {"CCF", FilterKind::CcittFax, true, "CCITTFaxDecode"},
      {"flatedecode", FilterKind::Unknown, false, "flatedecode"},
      {"FlateDecode ", FilterKind::Unknown, false, "FlateDecode "},
      {"JPX", FilterKind::Unknown, false, "JPX"},
      {"", FilterKind::Unknown, false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(filter_kind(c.name), c.kind) << c.name;
    EXPECT_EQ(is_image_filter(c.name), c.image) << c.name;
    EXPECT_EQ(expand_filter_abbreviation(c.name), c.expanded) << c.name;
  }
}

TEST(PredictorParamsTest, FromDictReadsNumbersWithoutResolving) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    Dict parms;
    PredictorParams expected;
  };
  // Reals are truncated first, then the limits apply. 1e300 saturates at INT64_MAX for Predictor,
  // but for Columns it ends at 1 << 24, which is 16777216. Infinity does not saturate; like NaN it
  // gives the default. 40 colors drop to 32 and 0 columns rise to 1, while 3 bits per component
  // becomes 8.
  const Case cases[] = {
      {"empty dictionary gives the defaults", Dict(), {1, 1, 8, 1}},
      {"integers", dict_of({{"Predictor", Object::from_int(12)}, {"Colors", Object::from_int(3)},
                            {"BitsPerComponent", Object::from_int(16)}, {"Columns", Object::from_int(100)}}),
       {12, 3, 16, 100}},
      {"reals truncate toward zero", dict_of({{"Predictor", Object::from_real(12.9)}, {"Columns", Object::from_real(7.99)}}),
       {12, 1, 8, 7}},
      {"negative real predictor", dict_of({{"Predictor", Object::from_real(-2.5)}}), {-2, 1, 8, 1}},
      {"huge real saturates", dict_of({{"Predictor", Object::from_real(1e300)}, {"Columns", Object::from_real(1e300)}}),
       {INT64_MAX, 1, 8, 1 << 24}},
      {"NaN and infinity give defaults", dict_of({{"Predictor", Object::from_real(nan)}, {"Colors", Object::from_real(inf)}}),
       {1, 1, 8, 1}},
      {"a reference is not resolved", dict_of({{"Predictor", Object::from_ref(5, 0)}, {"Columns", Object::from_int(4)}}),
       {1, 1, 8, 4}},
      {"other kinds give defaults", dict_of({{"Predictor", Object::new_name("Twelve")}, {"Colors", Object::from_bool(true)}}),
       {1, 1, 8, 1}},
      {"clamping applies", dict_of({{"Colors", Object::from_int(40)}, {"BitsPerComponent", Object::from_int(3)},
                                    {"Columns", Object::from_int(0)}}),
       {1, 32, 8, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(PredictorParams::from_dict(c.parms), c.expected) << c.name;
}

TEST(LzwEarlyChangeTest, FromDecodeParameters) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::optional<Object> value;  // nullopt: key absent
    int expected;
  };
  // Only a value that is zero after truncation turns early change off. 0.7 and -0.9 both truncate
  // to 0 and give 0, 2.0 gives 1, and a value without a usable number, such as NaN or a name,
  // gives 1.
  const Case cases[] = {
      {"absent", std::nullopt, 1},
      {"integer 0", Object::from_int(0), 0},
      {"integer 1", Object::from_int(1), 1},
      {"other integers count as 1", Object::from_int(-7), 1},
      {"real 0.7 truncates to 0", Object::from_real(0.7), 0},
      {"real -0.9 truncates to 0", Object::from_real(-0.9), 0},
      {"real 2.0", Object::from_real(2.0), 1},
      {"NaN counts as 1", Object::from_real(nan), 1},
      {"a name counts as 1", Object::new_name("No"), 1},
  };
  EXPECT_EQ(lzw_early_change(nullptr), 1) << "no parameters";
  for (const Case& c : cases) {
    Dict parms;
    // The nullopt row passes an empty dictionary, which is a different input from the null pointer
    // checked above: parameters exist, but without this key.
    if (c.value) parms.set("EarlyChange", *c.value);
    EXPECT_EQ(lzw_early_change(&parms), c.expected) << c.name;
  }
}

TEST(RunFilterTest, DispatchByName) {
  const ByteVec text = filter_test::sample_text(3000);
  const ByteVec zlib = filter_test::deflate_bytes(text);
  // Colors and BitsPerComponent stay at 1 and 8, so a row is one tag byte followed by three data
  // bytes.
  const Dict png_parms = dict_of({{"Predictor", Object::from_int(12)}, {"Columns", Object::from_int(3)}});
  // Tag 02 means Up: a byte is added to the one above it. The first row has zeros above it and
  // gives 01 02 03; the second adds 01 01 01 to that and gives 02 03 04.
  const ByteVec png_rows = hex("02 01 02 03 02 01 01 01");
  const Dict early_zero = dict_of({{"EarlyChange", Object::from_int(0)}});
  // The first code adds no table entry and the next 254 fill 258 to 511, so with EarlyChange 0 the
  // width grows to 10 bits only after the 255th code. With 1 it would grow one code sooner, and
  // the last x, packed in 9 bits, would be misread.
  std::vector<std::pair<unsigned, unsigned>> early_zero_codes(255, {'x', 9});
  early_zero_codes.push_back({257, 10});
  struct Case {
    const char* name;
    const char* filter;
    // Points at one of the dictionaries above, which must therefore outlive the table; null means
    // no parameters.
    const Dict* parms;
    ByteVec input;
    uint64_t cap;
    ByteVec expected;
    bool truncated;
  };
  // The cap counts bytes before the predictor runs. A cap of 6 leaves 02 01 02 03 02 01 of
  // png_rows: one whole row, then a tag and a single byte, 01 + 01 = 02, so four bytes come out. A
  // cap can also fall inside a group: zz stands for eight zero bytes, and a cap of 5 keeps five.
  const Case cases[] = {
      {"FlateDecode", "FlateDecode", nullptr, zlib, UINT64_MAX, text, false},
      {"Fl abbreviation", "Fl", nullptr, zlib, UINT64_MAX, text, false},
      {"Fl with PNG predictor", "Fl", &png_parms, filter_test::deflate_bytes(png_rows), UINT64_MAX,
       hex("01 02 03 02 03 04"), false},
      {"predictor after the cut", "FlateDecode", &png_parms, filter_test::deflate_bytes(png_rows), 6,
       hex("01 02 03 02"), true},
      {"LZW", "LZW", nullptr, hex("80 0B 60 50 22 0C 0C 85 01"), UINT64_MAX, hex("2D 2D 2D 2D 2D 41 2D 2D 2D 42"),
       false},
      {"LZWDecode with EarlyChange 0", "LZWDecode", &early_zero, filter_test::pack_codes(early_zero_codes), UINT64_MAX,
       ByteVec(255, 'x'), false},
      {"LZW with predictor", "LZW", &png_parms, filter_test::lzw_encode(png_rows), UINT64_MAX,
       hex("01 02 03 02 03 04"), false},
      {"AHx", "AHx", nullptr, bytes("616 2>"), UINT64_MAX, hex("61 62"), false},
      {"ASCIIHexDecode cut at the cap", "ASCIIHexDecode", nullptr, bytes("616263"), 2, hex("61 62"), true},
      {"ASCIIHexDecode ignores predictor parameters", "ASCIIHexDecode", &png_parms, bytes("0102"), UINT64_MAX,
       hex("01 02"), false},
      {"A85", "A85", nullptr, bytes("<~87cURD]j7BEbo80~>"), UINT64_MAX, bytes("Hello world!"), false},
      {"ASCII85Decode z cut at the cap", "ASCII85Decode", nullptr, bytes("zz"), 5, ByteVec(5, 0), true},
      {"RL", "RL", nullptr, hex("02 41 42 43 FE 44 80"), UINT64_MAX, hex("41 42 43 44 44 44"), false},
      {"RunLengthDecode cut at the cap", "RunLengthDecode", nullptr, hex("FE 44"), 2, hex("44 44"), true},
      {"Crypt passes data through", "Crypt", nullptr, bytes("as stored"), UINT64_MAX, bytes("as stored"), false},
      {"Crypt cut at the cap", "Crypt", nullptr, bytes("as stored"), 2, bytes("as"), true},
  };
  for (const Case& c : cases) {
    Result<FilterOutput> out = run_filter(c.filter, c.parms, c.input, Limits{}, c.cap);
    ASSERT_TRUE(out.ok()) << c.name << ": " << out.error().to_string();
    EXPECT_TRUE(out->data == c.expected) << c.name;
    EXPECT_EQ(out->truncated, c.truncated) << c.name;
  }
}

TEST(RunFilterTest, Errors) {
  const ByteVec data = bytes("data");
  struct Case {
    const char* name;
    std::string filter;
    std::string message;
  };
  // The message quotes the name as written, so CCF is not expanded. The byte ff cannot occur in
  // UTF-8 and shows up as EF BF BD, the encoding of U+FFFD, which keeps the message valid text.
  const Case cases[] = {
      {"unknown name", "BrotliDecode", "unsupported: unknown filter BrotliDecode"},
      {"invalid UTF-8 is replaced", "Bad\xff", "unsupported: unknown filter Bad\xEF\xBF\xBD"},
      {"DCT", "DCTDecode", "unsupported: image filter DCTDecode must be decoded by kx-codecs"},
      {"abbreviation named as written", "CCF", "unsupported: image filter CCF must be decoded by kx-codecs"},
      {"JBIG2", "JBIG2Decode", "unsupported: image filter JBIG2Decode must be decoded by kx-codecs"},
  };
  for (const Case& c : cases) {
    Result<FilterOutput> out = run_filter(c.filter, nullptr, data, Limits{}, UINT64_MAX);
    ASSERT_FALSE(out.ok()) << c.name;
    EXPECT_EQ(out.error().to_string(), c.message) << c.name;
    Result<std::vector<uint8_t>> one = decode_filter(c.filter, nullptr, data, Limits{});
    ASSERT_FALSE(one.ok()) << c.name;
    EXPECT_EQ(one.error().to_string(), c.message) << c.name;
  }

  // A predictor error comes back unchanged.
  Limits tight;
  tight.alloc_limit = 4;
  const Dict parms = dict_of({{"Predictor", Object::from_int(2)}});
  Result<FilterOutput> refused = run_filter("AHx", &parms, bytes("0102"), tight, UINT64_MAX);
  EXPECT_TRUE(refused.ok()) << "ASCIIHex has no predictor";
  // Five inflated bytes need an allocation of 5, one more than alloc_limit allows.
  refused = run_filter("Fl", &parms, filter_test::deflate_bytes(ByteVec(5, 1)), tight, UINT64_MAX);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().to_string(), "limit exceeded: allocation of 5 bytes exceeds limit 4");
}

TEST(DecodeFilterTest, CapsAtTheByteLimit) {
  Limits limits;
  limits.byte_limit = 100;
  const ByteVec hundred = filter_test::deflate_bytes(ByteVec(100, 'a'));
  Result<std::vector<uint8_t>> fits = decode_filter("FlateDecode", nullptr, hundred, limits);
  ASSERT_TRUE(fits.ok());
  EXPECT_EQ(fits->size(), 100u);

  const ByteVec more = filter_test::deflate_bytes(ByteVec(101, 'a'));
  // One byte over is an error, not a shortened result: the bare byte vector has no truncated flag
  // to warn the caller.
  Result<std::vector<uint8_t>> refused = decode_filter("FlateDecode", nullptr, more, limits);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().to_string(), "limit exceeded: decoded stream too large");

  // The xref-stream case: deflate with a PNG Up predictor, five columns.
  const Dict parms = dict_of({{"Predictor", Object::from_int(12)}, {"Columns", Object::from_int(5)}});
  // Two rows of one tag and five bytes. The second adds 00 00 15 00 00 to 01 00 10 00 00, and 10 +
  // 15 in hex gives the 25 in the expected output.
  const ByteVec rows = hex("02 01 00 10 00 00 02 00 00 15 00 00");
  Result<std::vector<uint8_t>> xref = decode_filter("FlateDecode", &parms, filter_test::deflate_bytes(rows), Limits{});
  ASSERT_TRUE(xref.ok());
  EXPECT_EQ(*xref, hex("01 00 10 00 00 01 00 25 00 00"));
}

}  // namespace
}  // namespace kx
