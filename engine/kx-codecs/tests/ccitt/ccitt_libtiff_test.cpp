// Fax data made by libtiff's encoder (tiffcp -c g3 / g4) decodes exactly as
// libtiff decodes it (tiffcp -c none): Group 3 one- and two-dimensional
// with and without byte-aligned EOLs, Group 4, EncodedByteAlign rows,
// BlackIs1 both ways, damaged and truncated data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../src/ccitt/ccitt_decoder.h"
#include "kx/codecs/ccitt.h"
#include "tiff_fixture.h"

namespace kx {
namespace {

using fax_test::Bilevel;
using fax_test::Bytes;
using fax_test::TiffDir;
using fax_test::TiffStrips;

struct Encoded {
  Bytes data;     // the coded rows, strips joined
  Bytes decoded;  // libtiff's decoding, 1 = black
};

// The page coded by tiffcp with `codec`, `rows_per_strip` rows a strip,
// and libtiff's decoding of that file.
Encoded encode(TiffDir& dir, const Bilevel& page, const std::string& codec, uint32_t rows_per_strip) {
  dir.write_bilevel("page.tif", page);
  Encoded e;
  if (!dir.tiffcp({"-c", codec, "-r", std::to_string(rows_per_strip)}, "page.tif", "coded.tif")) return e;
  if (!dir.tiffcp({"-c", "none", "-r", std::to_string(page.height)}, "coded.tif", "back.tif")) return e;
  e.data = dir.read("coded.tif").joined();
  e.decoded = dir.read("back.tif").joined();
  return e;
}

Bytes inverted(Bytes b) {
  for (uint8_t& v : b) v = static_cast<uint8_t>(~v);
  return b;
}

// Both polarities of the decode against libtiff's rows.
void expect_as_libtiff(const Bytes& data, CcittParams p, const Bytes& want, const std::string& what) {
  p.black_is_1 = true;
  Result<CodecRaster> black1 = decode_ccitt(data, p, Limits{});
  ASSERT_TRUE(black1) << what << ": " << black1.error().message();
  EXPECT_EQ(black1->width, p.columns);
  EXPECT_TRUE(black1->pixels == want) << what;
  p.black_is_1 = false;
  Result<CodecRaster> black0 = decode_ccitt(data, p, Limits{});
  ASSERT_TRUE(black0) << what;
  EXPECT_TRUE(black0->pixels == inverted(want)) << what;
}

// Where each row's coded bits end, as the decoder reads them.
std::vector<uint64_t> row_ends(const Bytes& data, CcittParams p, uint32_t rows) {
  ccitt::CcittDecoder decoder(data, p.columns);
  Result<ccitt::CcittOutput> out = ccitt::CcittOutput::create(p.columns, p.columns, 0, 1, Limits{});
  std::vector<uint64_t> ends;
  for (uint32_t r = 1; r <= rows; ++r) {
    p.rows = r;
    if (!decoder.decode_rows(p, *out).ok()) break;
    ends.push_back(decoder.reader().consumed());
  }
  return ends;
}

uint8_t bit_at(const Bytes& b, uint64_t i) { return (b[i / 8] >> (7 - i % 8)) & 1; }

TEST(CcittLibtiff, CodingsAndSizesDecodeAsLibtiff) {
  if (!TiffDir::tools_present()) GTEST_SKIP() << "tiffcp missing";
  struct Coding {
    const char* codec;
    int32_t k;
    bool end_of_line;
    bool byte_align;
  };
  const Coding codings[] = {{"g4", -1, false, false},       {"g3", 0, true, false},
                            {"g3", 0, false, false},        {"g3:2d", 1, true, false},
                            {"g3:fill", 0, true, true},     {"g3:2d:fill", 4, true, true}};
  struct Size {
    uint32_t width, height;
  };
  TiffDir dir;
  for (const Size size : {Size{997, 150}, Size{1728, 120}, Size{5900, 40}, Size{1, 9}}) {
    const Bilevel page = fax_test::text_page(size.width, size.height, size.width);
    for (const Coding& c : codings) {
      const std::string what = std::string(c.codec) + " " + std::to_string(size.width) + "x" +
                               std::to_string(size.height) + (c.end_of_line ? " EndOfLine" : "");
      const Encoded e = encode(dir, page, c.codec, size.height);
      ASSERT_FALSE(e.data.empty()) << what;
      ASSERT_EQ(e.decoded, page.bits) << what << ": libtiff does not round-trip";
      CcittParams p;
      p.k = c.k;
      p.columns = size.width;
      p.end_of_line = c.end_of_line;
      p.encoded_byte_align = c.byte_align;
      expect_as_libtiff(e.data, p, e.decoded, what);
      p.rows = size.height;
      expect_as_libtiff(e.data, p, e.decoded, what + " Rows");
    }
  }
}

// The rows of `data` (ending at `ends`, each after `skip` bits of EOL)
// moved to byte boundaries, each after a byte-aligned EOL when `eol`.
Bytes byte_aligned(const Bytes& data, const std::vector<uint64_t>& ends, unsigned skip, bool eol) {
  Bytes out;
  uint64_t from = 0;
  for (uint64_t end : ends) {
    if (eol) out.insert(out.end(), {0x00, 0x10});
    for (uint64_t i = from + skip, n = 0; i < end; ++i, ++n) {
      if (n % 8 == 0) out.push_back(0);
      out.back() |= static_cast<uint8_t>(bit_at(data, i) << (7 - n % 8));
    }
    from = end;
  }
  return out;
}

TEST(CcittLibtiff, EncodedByteAlignRows) {
  if (!TiffDir::tools_present()) GTEST_SKIP() << "tiffcp missing";
  TiffDir dir;
  const Bilevel page = fax_test::text_page(1000, 80, 3);
  // Group 3 without EndOfLine: each EOL starts a byte and so does the row
  // after it.
  const Encoded g3 = encode(dir, page, "g3", page.height);
  ASSERT_FALSE(g3.data.empty());
  CcittParams p;
  p.k = 0;
  p.columns = page.width;
  const std::vector<uint64_t> g3_ends = row_ends(g3.data, p, page.height);
  ASSERT_EQ(g3_ends.size(), page.height);
  p.encoded_byte_align = true;
  expect_as_libtiff(byte_aligned(g3.data, g3_ends, 12, true), p, g3.decoded, "g3 aligned EOLs and rows");

  // Group 4: every row starts a byte.
  const Encoded g4 = encode(dir, page, "g4", page.height);
  CcittParams g4p;
  g4p.k = -1;
  g4p.columns = page.width;
  const std::vector<uint64_t> ends = row_ends(g4.data, g4p, page.height);
  ASSERT_EQ(ends.size(), page.height);
  g4p.encoded_byte_align = true;
  expect_as_libtiff(byte_aligned(g4.data, ends, 0, false), g4p, g4.decoded, "g4 aligned rows");
}

TEST(CcittLibtiff, DamagedAndTruncatedData) {
  if (!TiffDir::tools_present()) GTEST_SKIP() << "tiffcp missing";
  TiffDir dir;
  const Bilevel page = fax_test::text_page(800, 60, 11);
  const uint32_t row_bytes = page.row_bytes();

  // Group 3: the first bits of row 5 (after its EOL) made into a code no
  // table has; the row becomes a copy of row 4, the rest decode as libtiff.
  Encoded g3 = encode(dir, page, "g3", page.height);
  CcittParams p;
  p.k = 0;
  p.columns = page.width;
  const std::vector<uint64_t> ends = row_ends(g3.data, p, 4);
  ASSERT_EQ(ends.size(), 4u);
  const uint64_t at = ends[3] + 12;
  for (uint64_t i = 0; i < 9; ++i) {
    const uint8_t mask = static_cast<uint8_t>(0x80 >> ((at + i) % 8));
    g3.data[(at + i) / 8] = static_cast<uint8_t>(i == 8 ? g3.data[(at + i) / 8] | mask : g3.data[(at + i) / 8] & ~mask);
  }
  Bytes want = g3.decoded;
  std::copy(want.begin() + 3 * row_bytes, want.begin() + 4 * row_bytes, want.begin() + 4 * row_bytes);
  expect_as_libtiff(g3.data, p, want, "g3 damaged row 5");

  // Group 4 cut inside row 10: nine rows, or Rows with white below.
  const Encoded g4 = encode(dir, page, "g4", page.height);
  CcittParams g4p;
  g4p.k = -1;
  g4p.columns = page.width;
  const std::vector<uint64_t> g4_ends = row_ends(g4.data, g4p, 10);
  ASSERT_EQ(g4_ends.size(), 10u);
  ASSERT_LT(g4_ends[8] / 8 + 1, g4_ends[9] / 8) << "row 10 too short to cut";
  const Bytes cut(g4.data.begin(), g4.data.begin() + static_cast<long>(g4_ends[8] / 8 + 1));
  const Bytes nine(g4.decoded.begin(), g4.decoded.begin() + 9 * row_bytes);
  expect_as_libtiff(cut, g4p, nine, "g4 cut in row 10");
  g4p.rows = 20;
  Bytes twenty = nine;
  twenty.resize(20 * row_bytes, 0x00);
  expect_as_libtiff(cut, g4p, twenty, "g4 cut in row 10, Rows 20");
}

}  // namespace
}  // namespace kx
