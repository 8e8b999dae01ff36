/*
 * Checks the undoing of PNG and TIFF predictors and the clamping of their parameters. Parameters
 * go through PredictorParams::clamped, which puts them into range, and the row and pixel sizes
 * derived from them decide how the data is split. Small rows are checked against bytes worked out
 * by hand, and then noise is sent through forward filters and back for each bit depth. The last
 * test covers the allocation limit and parameters that were set without clamping.
 */
#include <gtest/gtest.h>

#include "filter_test_util.h"
#include "kx/core/predictor.h"

namespace kx {
namespace {

using filter_test::ByteVec;
using filter_test::hex;
using filter_test::png_filter;
using filter_test::tiff_filter;

PredictorParams params(int64_t predictor, int64_t colors, int64_t bpc, int64_t columns) {
  return PredictorParams::clamped(predictor, colors, bpc, columns);
}

// A failure is recorded here and an empty vector returned, so the caller's comparison can go on
// without reading a missing result.
ByteVec undo(ByteVec data, const PredictorParams& p, const Limits& limits = {}) {
  Result<std::vector<uint8_t>> out = apply_predictor(std::move(data), p, limits);
  EXPECT_TRUE(out.ok());
  return out.ok() ? *out : ByteVec{};
}

TEST(PredictorParamsTest, ClampingAndDerivedSizes) {
  struct Case {
    const char* name;
    int64_t colors, bpc, columns;
    uint64_t want_colors, want_bpc, want_columns, bytes_per_pixel, row_length;
  };
  // Sizes round up to whole bytes. Nine 1-bit columns take 2 bytes per row, and a 1-bit pixel
  // still counts as 1 byte. The largest row is 32 x 16 x 2^24 bits, which is 2^30 bytes, so
  // lengths need more than 32 bits while they are still counted in bits.
  const Case cases[] = {
      {"defaults", 1, 8, 1, 1, 8, 1, 1, 1},
      {"bits per component 3 is taken as 8", 1, 3, 10, 1, 8, 10, 1, 10},
      {"colors 40 is taken as 32", 40, 8, 1, 32, 8, 1, 32, 32},
      {"columns 0 is taken as 1", 1, 8, 0, 1, 8, 1, 1, 1},
      {"negative colors and columns", -3, 8, -5, 1, 8, 1, 1, 1},
      {"columns above 2^24", 1, 8, int64_t{1} << 30, 1, 8, uint64_t{1} << 24, 1, uint64_t{1} << 24},
      {"one bit, rows round up", 1, 1, 9, 1, 1, 9, 1, 2},
      {"RGB 16-bit", 3, 16, 5, 3, 16, 5, 6, 30},
      {"two-bit CMYK", 4, 2, 3, 4, 2, 3, 1, 3},
      {"largest row", 32, 16, int64_t{1} << 24, 32, 16, uint64_t{1} << 24, 64, uint64_t{1} << 30},
  };
  for (const Case& c : cases) {
    const PredictorParams p = params(12, c.colors, c.bpc, c.columns);
    EXPECT_EQ(p.colors, c.want_colors) << c.name;
    EXPECT_EQ(p.bits_per_component, c.want_bpc) << c.name;
    EXPECT_EQ(p.columns, c.want_columns) << c.name;
    EXPECT_EQ(p.bytes_per_pixel(), c.bytes_per_pixel) << c.name;
    EXPECT_EQ(p.row_length(), c.row_length) << c.name;
  }
}

TEST(PredictorTest, HandWorkedRows) {
  struct Case {
    const char* name;
    PredictorParams p;
    ByteVec input, expected;
  };
  // In the Paeth row the second byte has left 0F, above 14 and above-left 0A; the estimate 0F + 14
  // - 0A = 19 is nearest to 14, and 14 + 07 = 1B. In the 9-bit Average row C8 + 64 is 300, half of
  // it 150 or 96 hex; a sum kept in 8 bits would give 16. In the 1-bit row B0 is 10110000, and its
  // running sum modulo 2 is 11011111 or DF.
  const Case cases[] = {
      {"PNG Sub row then Up row", params(15, 1, 8, 3), hex("01 01 01 01 02 01 01 01"), hex("01 02 03 02 03 04")},
      {"PNG Paeth picks the byte above", params(10, 1, 8, 2), hex("00 0A 14 04 05 07"), hex("0A 14 0F 1B")},
      {"PNG Average", params(11, 1, 8, 2), hex("00 0A 14 03 05 07"), hex("0A 14 0A 16")},
      {"PNG Average sums in 9 bits", params(12, 1, 8, 2), hex("00 00 64 03 C8 00"), hex("00 64 C8 96")},
      {"PNG unknown row type leaves the row", params(12, 1, 8, 2), hex("00 01 02 07 05 05"), hex("01 02 05 05")},
      {"PNG short last row", params(12, 1, 8, 3), hex("00 01 02 03 02 01"), hex("01 02 03 02")},
      {"PNG type byte with no row after it", params(12, 1, 8, 2), hex("00 01 02 02"), hex("01 02")},
      {"PNG 16-bit Sub uses two bytes per pixel", params(12, 1, 16, 2), hex("01 01 02 03 04"), hex("01 02 04 06")},
      {"PNG empty data", params(12, 1, 8, 2), {}, {}},
      {"TIFF RGB row", params(2, 3, 8, 2), hex("0A 14 1E 01 01 01"), hex("0A 14 1E 0B 15 1F")},
      {"TIFF one pixel per row stays", params(2, 3, 8, 1), hex("0A 14 1E 01 01 01"), hex("0A 14 1E 01 01 01")},
      {"TIFF short last row", params(2, 1, 8, 3), hex("01 01 01 05 01"), hex("01 02 03 05 06")},
      {"TIFF 16-bit carries into the high byte", params(2, 1, 16, 2), hex("00 FF 00 01"), hex("00 FF 01 00")},
      {"TIFF 16-bit half sample at the end stays", params(2, 1, 16, 3), hex("00 01 00 01 07"), hex("00 01 00 02 07")},
      {"TIFF 1-bit samples wrap modulo 2", params(2, 1, 1, 8), hex("B0"), hex("DF")},
      {"TIFF 4-bit padding bits untouched", params(2, 1, 4, 3), hex("F1 1F F1 1F"), hex("F0 1F F0 1F")},
      {"predictor 1 leaves the data", params(1, 1, 8, 1), hex("01 02 03"), hex("01 02 03")},
      {"predictor 5 leaves the data", params(5, 1, 8, 1), hex("01 02 03"), hex("01 02 03")},
  };
  for (const Case& c : cases) EXPECT_EQ(undo(c.input, c.p), c.expected) << c.name;
}

// Every bit depth with PNG rows of all five types and with TIFF, against forward filters.
TEST(PredictorTest, RoundTripsEveryBitDepth) {
  for (int64_t bits : {1, 2, 4, 8, 16}) {
    for (int64_t colors : {1, 3, 4}) {
      for (int64_t columns : {1, 5, 17}) {
        // Picks a predictor from 10 to 15 by the combination. The type byte in front of each row
        // decides the filter, so the number must make no difference.
        const PredictorParams png = params(10 + (bits + colors + columns) % 6, colors, bits, columns);
        const size_t row_len = static_cast<size_t>(png.row_length());
        // Seven rows and a half, so that a short last row is part of the round trip wherever a row
        // is longer than one byte.
        const ByteVec raw = filter_test::sample_noise(row_len * 7 + row_len / 2, static_cast<uint32_t>(bits * 100 + colors * 10 + columns));
        const std::string where = "bits " + std::to_string(bits) + " colors " + std::to_string(colors) +
                                  " columns " + std::to_string(columns);

        const ByteVec png_data = png_filter(raw, row_len, static_cast<size_t>(png.bytes_per_pixel()), {0, 1, 2, 3, 4});
        EXPECT_EQ(undo(png_data, png), raw) << "PNG " << where;

        // Padding bits at the end of TIFF rows pass through both directions unchanged.
        const PredictorParams tiff = params(2, colors, bits, columns);
        const ByteVec tiff_data = tiff_filter(raw, row_len, static_cast<unsigned>(colors),
                                              static_cast<unsigned>(bits), static_cast<size_t>(columns));
        // With one column there is no pixel to the left and the filter changes nothing. Otherwise
        // the data must differ, or a forward filter that does nothing would let the round trip
        // pass.
        if (columns > 1) {
          EXPECT_NE(tiff_data, raw) << "TIFF " << where;
        }
        EXPECT_EQ(undo(tiff_data, tiff), raw) << "TIFF " << where;
      }
    }
  }
}

TEST(PredictorTest, LimitsAndOutOfRangeParameters) {
  Limits small;
  small.alloc_limit = 10;
  // The 11 input bytes are measured against the limit of 10; exactly 10 are accepted below.
  Result<std::vector<uint8_t>> refused = apply_predictor(ByteVec(11, 0), params(12, 1, 8, 1), small);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().to_string(), "limit exceeded: allocation of 11 bytes exceeds limit 10");
  EXPECT_TRUE(apply_predictor(ByteVec(10, 0), params(12, 1, 8, 1), small).ok());
  EXPECT_FALSE(apply_predictor(ByteVec(11, 0), params(7, 1, 8, 1), small).ok()) << "3 to 9 are checked too";
  EXPECT_TRUE(apply_predictor(ByteVec(11, 0), params(1, 1, 8, 1), small).ok()) << "no predictor, no check";

  // Hand-made parameters outside the ranges are clamped, not trusted.
  PredictorParams wild;
  wild.predictor = 2;
  wild.colors = 0;
  wild.bits_per_component = 3;
  wild.columns = UINT64_MAX;
  // Colors become 1, bits 8 and columns 2^24, so the three bytes are one short row and add up from
  // the left: 1, 1 + 2 = 3, 3 + 3 = 6.
  EXPECT_EQ(undo(hex("01 02 03"), wild), hex("01 03 06"));
  wild.predictor = 14;
  // With predictor 14 the first byte is the row type. Type 1 is Sub, which gives the same sums as
  // the TIFF row.
  EXPECT_EQ(undo(hex("01 01 02 03"), wild), hex("01 03 06"));
}

}  // namespace
}  // namespace kx
