// The fax decoder on hand-made streams: end patterns, damaged rows, fill
// bits, clamping, padding and the errors.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "kx/codecs/ccitt.h"

namespace kx {
namespace {
namespace ccitt_decode_test {

using Bytes = std::vector<uint8_t>;

// Bits written as text, '0' and '1'; spaces are ignored. The last byte is
// padded with zeros.
Bytes bits(const std::string& text) {
  Bytes out;
  unsigned n = 0;
  for (char c : text) {
    if (c != '0' && c != '1') continue;
    if (n % 8 == 0) out.push_back(0);
    if (c == '1') out.back() |= 0x80 >> (n % 8);
    ++n;
  }
  return out;
}

const std::string kEol = "000000000001 ";
// Columns = 8, one-dimensional: "white 8", "white 2 black 3 white 3",
// "black 8" (white 0 first).
const std::string kWhite8 = "10011 ";
const std::string kMixed = "0111 10 1000 ";
const std::string kBlack8 = "00110101 000101 ";

CcittParams params8(int32_t k, uint32_t rows = 0) {
  CcittParams p;
  p.k = k;
  p.columns = 8;
  p.rows = rows;
  return p;
}

Result<CodecRaster> decode(const std::string& text, const CcittParams& p) { return decode_ccitt(bits(text), p, Limits{}); }

TEST(CcittDecode, EmptyData) {
  Result<CodecRaster> none = decode("", params8(0));
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().message(), "CCITT: no rows decoded");
  Result<CodecRaster> five = decode("", params8(0, 5));
  ASSERT_TRUE(five);
  EXPECT_EQ(five->height, 5u);
  EXPECT_EQ(five->pixels, Bytes(5, 0xFF));
  EXPECT_EQ(five->bits_per_component, 1);
  EXPECT_EQ(five->components, 1);
}

TEST(CcittDecode, OneDimensionalRowsWithAndWithoutEols) {
  const Bytes want{0xFF, 0xC7, 0x00};
  for (const std::string& text : {kWhite8 + kMixed + kBlack8, kEol + kWhite8 + kEol + kMixed + kEol + kBlack8}) {
    Result<CodecRaster> r = decode(text, params8(0));
    ASSERT_TRUE(r) << r.error().message();
    EXPECT_EQ(r->pixels, want) << text;
  }
  CcittParams black1 = params8(0);
  black1.black_is_1 = true;
  Result<CodecRaster> inverted = decode(kWhite8 + kMixed + kBlack8, black1);
  ASSERT_TRUE(inverted);
  EXPECT_EQ(inverted->pixels, (Bytes{0x00, 0x38, 0xFF}));
}

TEST(CcittDecode, DamagedGroup3RowsAreRepaired) {
  // Row 2 holds a code no table has; it becomes a copy of row 1.
  const std::string bad = "000000001 ";
  Result<CodecRaster> r = decode(kEol + kMixed + kEol + bad + kEol + kBlack8 + kEol + kWhite8, params8(0));
  ASSERT_TRUE(r) << r.error().message();
  EXPECT_EQ(r->pixels, (Bytes{0xC7, 0xC7, 0x00, 0xFF}));
  // A damaged first row becomes white.
  Result<CodecRaster> first = decode(kEol + bad + kEol + kBlack8, params8(0));
  ASSERT_TRUE(first) << first.error().message();
  EXPECT_EQ(first->pixels, (Bytes{0xFF, 0x00}));
  // With nothing decoded and no EOL to resume at, the error stands.
  Result<CodecRaster> lost = decode(bad, params8(0));
  ASSERT_FALSE(lost);
  EXPECT_EQ(lost.error().kind(), ErrorKind::Codec);
}

TEST(CcittDecode, EndPatternsStopTheData) {
  const std::string after = kEol + kBlack8 + kEol + kBlack8;
  std::string rtc;
  for (int i = 0; i < 6; ++i) rtc += kEol;
  Result<CodecRaster> g3 = decode(kEol + kMixed + rtc + after, params8(0));
  ASSERT_TRUE(g3);
  EXPECT_EQ(g3->pixels, Bytes{0xC7});
  // K > 0: tag bit 1 before each one-dimensional row; six EOL + 1.
  std::string tagged_rtc;
  for (int i = 0; i < 6; ++i) tagged_rtc += kEol + "1 ";
  Result<CodecRaster> mixed = decode(kEol + "1 " + kMixed + tagged_rtc + after, params8(2));
  ASSERT_TRUE(mixed);
  EXPECT_EQ(mixed->pixels, Bytes{0xC7});
  // Group 4: V0 V0 copies of an all-white reference are "1" per row; an
  // EOFB ends the data and nothing after it is read.
  Result<CodecRaster> g4 = decode("1 1 " + kEol + kEol + "001 0111 10 1", params8(-1));
  ASSERT_TRUE(g4);
  EXPECT_EQ(g4->pixels, (Bytes{0xFF, 0xFF}));
  // Eleven zero bits where a row starts end the image.
  Result<CodecRaster> zeros = decode(kMixed + "00000000000 " + kBlack8, params8(0));
  ASSERT_TRUE(zeros);
  EXPECT_EQ(zeros->pixels, Bytes{0xC7});
}

TEST(CcittDecode, FillBitsBeforeEolWithEndOfLine) {
  CcittParams p = params8(0);
  p.end_of_line = true;
  const std::string fill20 = "00000000000000000000 ";
  Result<CodecRaster> r = decode(kEol + kMixed + fill20 + kEol + kBlack8, p);
  ASSERT_TRUE(r) << r.error().message();
  EXPECT_EQ(r->pixels, (Bytes{0xC7, 0x00}));
  // 32 zero bits are no EOL: the row after them reads eleven zeros and
  // ends the image.
  Result<CodecRaster> ended = decode(kEol + kMixed + "00000000000000000000000000000000 1" + kBlack8, p);
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->pixels, Bytes{0xC7});
}

TEST(CcittDecode, TwoDimensionalModesAndClamping) {
  // Row 1: horizontal (white 2, black 3), V0 to the end.
  // Row 2: V0 (a1 = 2), VR3 (a1 = 5 + 3 = 8): all black from 2.
  // Row 3: pass over row 2 (b2 = 8): all white.
  // Row 4: horizontal with a white run of 9, longer than the row: cut at 8.
  const std::string text = "001 0111 10 1 " "1 0000011 " "0001 " "001 10100 0000110111 ";
  Result<CodecRaster> r = decode(text, params8(-1, 0));
  ASSERT_TRUE(r) << r.error().message();
  EXPECT_EQ(r->pixels, (Bytes{0xC7, 0xC0, 0xFF, 0xFF}));
  // VL3 from b1 = 8, then V0 to the end.
  Result<CodecRaster> left = decode("0000010 1", params8(-1, 1));
  ASSERT_TRUE(left) << left.error().message();
  EXPECT_EQ(left->pixels, Bytes{0xF8});
}

TEST(CcittDecode, TruncatedGroup4KeepsTheRowsDecoded) {
  // Nine rows "white 2 black 3 white 3" (V0 copies after the first), then
  // a horizontal code cut short.
  std::string text = "001 0111 10 1 ";
  for (int i = 0; i < 8; ++i) text += "1 1 1 ";
  const Bytes full = bits(text + "001 01");
  Result<CodecRaster> r = decode_ccitt(full, params8(-1, 0), Limits{});
  ASSERT_TRUE(r) << r.error().message();
  EXPECT_EQ(r->height, 9u);
  EXPECT_EQ(r->pixels, Bytes(9, 0xC7));
  Result<CodecRaster> padded = decode_ccitt(full, params8(-1, 20), Limits{});
  ASSERT_TRUE(padded);
  Bytes want(9, 0xC7);
  want.resize(20, 0xFF);
  EXPECT_EQ(padded->pixels, want);
}

TEST(CcittDecode, RowsCutsTheImageAndColumnOneIsATopBit) {
  Result<CodecRaster> cut = decode(kWhite8 + kMixed + kBlack8, params8(0, 2));
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->pixels, (Bytes{0xFF, 0xC7}));
  CcittParams one = params8(0);
  one.columns = 1;
  Result<CodecRaster> r = decode("00110101 010 " "000111 ", one);  // black 1, then white 1
  ASSERT_TRUE(r) << r.error().message();
  EXPECT_EQ(r->pixels, (Bytes{0x7F, 0xFF}));
  CcittParams wide;
  wide.rows = 1;
  Result<CodecRaster> blank = decode("", wide);
  ASSERT_TRUE(blank);
  EXPECT_EQ(blank->pixels, Bytes(216, 0xFF));
}

TEST(CcittDecode, Errors) {
  CcittParams bad = params8(0);
  bad.columns = 0;
  Result<CodecRaster> r = decode(kWhite8, bad);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "CCITT: bad /Columns 0");
  Limits small;
  small.pixel_limit = 8 * 3;
  Result<CodecRaster> limit = decode_ccitt(bits(kWhite8 + kWhite8 + kWhite8 + kWhite8), params8(0), small);
  ASSERT_FALSE(limit);
  EXPECT_EQ(limit.error().kind(), ErrorKind::LimitExceeded);
  EXPECT_EQ(limit.error().message(), "CCITT: image exceeds limits");
  struct Case {
    std::string text;
    int32_t k;
    const char* message;
  };
  for (const Case& c : {Case{"0000001 1", -1, "CCITT: invalid mode code"},
                        Case{"10000001", 0, "CCITT: unexpected end of data"},
                        Case{"010 00000000000 1", -1, "CCITT: EOL inside a line"},
                        Case{"000000001", 0, "CCITT: invalid run code"}}) {
    Result<CodecRaster> e = decode(c.text, params8(c.k));
    ASSERT_FALSE(e) << c.text;
    EXPECT_EQ(e.error().message(), c.message) << c.text;
  }
  std::atomic<bool> stop{true};
  CcittParams cancel = params8(0);
  cancel.cancel = &stop;
  EXPECT_FALSE(decode(kWhite8, cancel));
}

// A polled stop (a render's monitor) is asked between rows: 200 rows of G4
// "vertical 0" decode when it never says yes, and end at its first yes.
TEST(CcittDecode, PolledStopIsAskedBetweenRows) {
  CcittParams p = params8(-1, 200);
  const std::string rows(200, '1');
  struct Asker {
    int asked = 0;
    int yes_at = 0;  // 0: never
  };
  const auto ask = [](void* context) {
    auto* a = static_cast<Asker*>(context);
    return ++a->asked == a->yes_at;
  };
  Asker never;
  p.cancel = CancelFlag(ask, &never);
  Result<CodecRaster> all = decode(rows, p);
  ASSERT_TRUE(all) << all.error().message();
  EXPECT_EQ(all->height, 200u);
  EXPECT_EQ(never.asked, 200);
  Asker midway{0, 50};
  p.cancel = CancelFlag(ask, &midway);
  Result<CodecRaster> stopped = decode(rows, p);
  ASSERT_FALSE(stopped);
  EXPECT_EQ(stopped.error().message(), "CCITT: decode stopped by the caller");
  EXPECT_EQ(midway.asked, 50);
}

// The image's declared size bounds what is kept: columns right of it are
// decoded (the runs need them) but not stored, and the decode ends at its
// last row, with /Rows or without.
TEST(CcittDecode, DeclaredSizeCutsColumnsAndEndsTheRows) {
  const std::string three = kMixed + kMixed + kMixed;  // white 2, black 3, white 3
  struct Case {
    DeclaredSize declared;
    uint32_t rows;
    Bytes want;
    uint32_t coded_height;
  };
  const Case cases[] = {
      {{4, 2}, 3, {0xCF, 0xCF}, 3},      // four columns kept, the rest of the byte white
      {{4, 2}, 0, {0xCF, 0xCF}, 2},      // no /Rows: ends after the second row
      {{8, 5}, 0, {0xC7, 0xC7, 0xC7}, 3},  // the data ends first
      {{8, 5}, 6, {0xC7, 0xC7, 0xC7, 0xFF, 0xFF}, 6},  // /Rows padded white, cut to five
      {{0, 0}, 3, {0xC7, 0xC7, 0xC7}, 3},
      {{100, 100}, 3, {0xC7, 0xC7, 0xC7}, 3},
  };
  for (const Case& c : cases) {
    CcittParams p = params8(0, c.rows);
    p.declared = c.declared;
    const std::string what = std::to_string(c.declared.width) + "x" + std::to_string(c.declared.height) + " rows " +
                             std::to_string(c.rows);
    Result<CodecRaster> r = decode(three, p);
    ASSERT_TRUE(r) << what << ": " << r.error().message();
    EXPECT_EQ(r->pixels, c.want) << what;
    EXPECT_EQ(r->width, c.declared.cap_width(8)) << what;
    EXPECT_EQ(r->height, c.want.size()) << what;
    EXPECT_EQ(r->coded_width, 8u) << what;
    EXPECT_EQ(r->coded_height, c.coded_height) << what;
  }
}

// /Columns and /Rows of 32768 under a 64 x 64 image: 64 rows of 8 bytes are
// kept and the decode is asked whether to stop once a row, 64 times.
TEST(CcittDecode, HugeColumnsUnderASmallImage) {
  CcittParams p;
  p.k = -1;
  p.columns = 32768;
  p.rows = 32768;
  p.declared = DeclaredSize{64, 64};
  struct Asker {
    int asked = 0;
  } asker;
  p.cancel = CancelFlag([](void* a) { return ++static_cast<Asker*>(a)->asked < 0; }, &asker);
  const Bytes white(600, 0xFF);  // 4800 rows of "vertical 0"
  Result<CodecRaster> r = decode_ccitt(white, p, Limits{});
  ASSERT_TRUE(r) << r.error().message();
  EXPECT_EQ(r->width, 64u);
  EXPECT_EQ(r->height, 64u);
  EXPECT_EQ(r->pixels, Bytes(8 * 64, 0xFF));
  EXPECT_EQ(r->coded_width, 32768u);
  EXPECT_EQ(r->coded_height, 32768u);
  EXPECT_EQ(asker.asked, 64);
}

}  // namespace ccitt_decode_test
}  // namespace
}  // namespace kx
