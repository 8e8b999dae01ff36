#include "kx/writer/png_row_runs.h"

#include <gtest/gtest.h>
#include <libdeflate.h>

#include "kx/writer/deflate_segment.h"
#include "png_test_util.h"

namespace kx {
namespace {

using Bytes8 = std::vector<uint8_t>;
using Kind = RowSegment::Kind;

// A gray layout over `rows`, one row per element.
struct GrayImage {
  Pixmap pixmap;
  PngLayout layout;
  GrayImage(uint32_t width, const std::vector<uint8_t>& row_values) {
    pixmap = *Pixmap::create(width, static_cast<uint32_t>(row_values.size()), ColorKind::gray(), false);
    for (uint32_t y = 0; y < pixmap.height; ++y)
      for (uint32_t x = 0; x < width; ++x) pixmap.data[y * pixmap.stride + x] = static_cast<uint8_t>(row_values[y] + x);
    layout = *plan_png(pixmap, PngOptions::from_compression(PngCompression::default_choice()));
  }
};

TEST(PngRowRuns, RunsOfThreeOrMoreRepeatedRowsBecomeRepeatSegments) {
  std::vector<uint8_t> hundred(100, 5);
  GrayImage same(8, hundred);
  EXPECT_EQ(find_row_runs(same.layout, 0, 100, 6),
            (std::vector<RowSegment>{{Kind::Normal, 0, 1}, {Kind::Repeat, 1, 100}}));
  // Two repeats stay Normal; three form a Repeat segment.
  GrayImage two(8, {1, 2, 2, 2, 3});
  EXPECT_EQ(find_row_runs(two.layout, 0, 5, 6), (std::vector<RowSegment>{{Kind::Normal, 0, 5}}));
  GrayImage three(8, {1, 2, 2, 2, 2, 3});
  EXPECT_EQ(find_row_runs(three.layout, 0, 6, 6),
            (std::vector<RowSegment>{{Kind::Normal, 0, 2}, {Kind::Repeat, 2, 5}, {Kind::Normal, 5, 6}}));
  // A piece starting inside a run compares with the row above it.
  EXPECT_EQ(find_row_runs(same.layout, 40, 60, 6), (std::vector<RowSegment>{{Kind::Repeat, 40, 60}}));
  // Level 0 searches nothing.
  EXPECT_EQ(find_row_runs(same.layout, 0, 100, 0), (std::vector<RowSegment>{{Kind::Normal, 0, 100}}));
}

// Every row size of the token rules (literals, 258-matches, the split of a
// remainder of 1 or 2) inflates to the Up byte and zeros for each row.
TEST(PngRowRuns, RepeatBlocksInflateToUpFilteredZeroRows) {
  for (uint32_t rb : {1u, 2u, 3u, 4u, 259u, 260u, 261u, 262u, 517u, 518u, 1000u}) {
    for (bool final : {true, false}) {
      GrayImage image(rb, std::vector<uint8_t>(9, 4));
      DeflateSlot slot(2);
      Bytes8 out;
      uint32_t adler = 1;
      uint64_t raw = 0;
      ASSERT_TRUE(write_repeat_block(image.layout, {Kind::Repeat, 2, 9}, final, out, adler, raw, slot).ok());
      Bytes8 expected;
      for (int r = 0; r < 7; ++r) {
        expected.push_back(2);
        expected.insert(expected.end(), rb, 0);
      }
      EXPECT_EQ(raw, expected.size());
      EXPECT_EQ(adler, libdeflate_adler32(1, expected.data(), expected.size()));
      if (!final) {
        // Non-final: byte-aligned, ending with an empty stored block.
        ASSERT_GE(out.size(), 4u);
        EXPECT_EQ(Bytes8(out.end() - 4, out.end()), (Bytes8{0, 0, 0xFF, 0xFF}));
        out.push_back(0x03);
        out.push_back(0x00);
      }
      bool ok = false;
      EXPECT_EQ(png_test::inflate_all(out, true, ok), expected) << "rb " << rb;
      EXPECT_TRUE(ok) << "rb " << rb << (final ? " final" : " non-final");
      // Matches carry the zeros: far fewer bytes than the rows.
      if (rb >= 259) {
        EXPECT_LT(out.size(), 60u + 7 * rb / 100);
      }
    }
  }
}

TEST(PngRowRuns, HuffmanLengthsBreakTiesByNodeNumberAndRespectTheLimit) {
  const std::vector<uint64_t> freq = {5, 0, 5, 5, 5};
  const auto lengths = huffman_code_lengths(freq, 15);
  ASSERT_TRUE(lengths.has_value());
  EXPECT_EQ(*lengths, (std::vector<uint8_t>{2, 0, 2, 2, 2}));
  EXPECT_FALSE(huffman_code_lengths(std::vector<uint64_t>{0, 7, 0}, 15).has_value());
  // Fibonacci weights make a chain deeper than 7.
  std::vector<uint64_t> fib = {1, 1};
  while (fib.size() < 12) fib.push_back(fib[fib.size() - 1] + fib[fib.size() - 2]);
  EXPECT_FALSE(huffman_code_lengths(fib, 7).has_value());
  EXPECT_TRUE(huffman_code_lengths(fib, 15).has_value());
}

TEST(PngRowRuns, CanonicalCodesFollowTheDeflateRules) {
  // RFC 1951 3.2.2: lengths (3,3,3,3,3,2,4,4) give 010 011 100 101 110 00 1110 1111.
  const std::vector<uint8_t> lengths = {3, 3, 3, 3, 3, 2, 4, 4};
  const std::vector<uint32_t> codes = canonical_codes(lengths);
  const uint32_t plain[8] = {0b010, 0b011, 0b100, 0b101, 0b110, 0b00, 0b1110, 0b1111};
  for (size_t i = 0; i < 8; ++i) {
    uint32_t reversed = 0;
    for (uint32_t b = 0; b < lengths[i]; ++b) reversed |= ((plain[i] >> b) & 1u) << (lengths[i] - 1 - b);
    EXPECT_EQ(codes[i], reversed) << i;
  }
}

}  // namespace
}  // namespace kx
