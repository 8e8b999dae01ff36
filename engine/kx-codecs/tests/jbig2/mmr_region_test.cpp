// MMR generic regions: T.6 data from libtiff's encoder decodes as libtiff
// decodes it, 1 = black; the end-of-block code is counted in the bytes
// used; damage after some rows keeps those rows and leaves white below.
#include <gtest/gtest.h>

#include "../../src/ccitt/ccitt_decoder.h"
#include "../../src/jbig2/generic_region.h"
#include "../ccitt/tiff_fixture.h"

namespace kx::jbig2 {
namespace {
namespace mmr_region_test {

using fax_test::Bilevel;
using fax_test::Bytes;
using fax_test::TiffDir;

Result<MmrRegion> decode(const Bytes& data, uint32_t w, uint32_t h) {
  Jbig2Work work(UINT64_MAX);
  return decode_mmr_region(data, w, h, Limits{}, work);
}

struct G4 {
  Bytes coded, decoded;
};

G4 libtiff_g4(const Bilevel& page) {
  TiffDir dir;
  dir.write_bilevel("page.tif", page);
  G4 g;
  if (!dir.tiffcp({"-c", "g4", "-r", std::to_string(page.height)}, "page.tif", "g4.tif")) return g;
  if (!dir.tiffcp({"-c", "none", "-r", std::to_string(page.height)}, "g4.tif", "back.tif")) return g;
  g.coded = dir.read("g4.tif").joined();
  g.decoded = dir.read("back.tif").joined();
  return g;
}

TEST(MmrRegion, DecodesAsLibtiffAndCountsTheEndOfBlock) {
  if (!TiffDir::tools_present()) GTEST_SKIP() << "tiffcp missing";
  for (auto [w, h] : {std::pair<uint32_t, uint32_t>{997, 120}, {64, 64}, {1, 9}}) {
    const Bilevel page = fax_test::text_page(w, h, w);
    const G4 g = libtiff_g4(page);
    ASSERT_FALSE(g.coded.empty());
    Result<MmrRegion> got = decode(g.coded, w, h);
    ASSERT_TRUE(got) << w << "x" << h << ": " << got.error().message();
    EXPECT_TRUE(got->bitmap.data == g.decoded) << w << "x" << h;
    EXPECT_EQ(got->bytes_used, g.coded.size()) << "libtiff ends the strip with an end-of-block code";
    // Data after the region is not read.
    Bytes more = g.coded;
    more.insert(more.end(), {0x12, 0x34, 0x56});
    Result<MmrRegion> followed = decode(more, w, h);
    ASSERT_TRUE(followed);
    EXPECT_EQ(followed->bytes_used, g.coded.size());
  }
}

TEST(MmrRegion, EndOfBlockAloneAndWhiteRows) {
  // Eight white rows are eight V0 codes, then the end-of-block code.
  const Bytes coded{0xFF, 0x00, 0x10, 0x01, 0xAA};
  Result<MmrRegion> got = decode(coded, 20, 8);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->bytes_used, 4u);
  EXPECT_EQ(got->bitmap.data, Bytes(3 * 8, 0));
  // Rows the data does not reach are white; empty regions read nothing.
  Result<MmrRegion> tall = decode(coded, 20, 30);
  ASSERT_TRUE(tall);
  EXPECT_EQ(tall->bitmap.height, 30u);
  EXPECT_EQ(tall->bitmap.data, Bytes(3 * 30, 0));
  Result<MmrRegion> empty = decode(coded, 0, 30);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->bytes_used, 0u);
}

TEST(MmrRegion, DamageAfterFiveRowsKeepsThemAndWhiteBelow) {
  if (!TiffDir::tools_present()) GTEST_SKIP() << "tiffcp missing";
  const Bilevel page = fax_test::text_page(300, 40, 8);
  const G4 g = libtiff_g4(page);
  ASSERT_FALSE(g.coded.empty());
  // Where row 5 ends in the coded bits.
  ccitt::CcittDecoder rows(g.coded, 300);
  Result<ccitt::CcittOutput> out = ccitt::CcittOutput::create(300, 300, 0, 0, Limits{});
  CcittParams p;
  p.k = -1;
  p.columns = 300;
  p.rows = 5;
  ASSERT_TRUE(rows.decode_rows(p, *out).ok());
  const uint64_t end = rows.reader().consumed();
  // From there: 0000001 (an extension code, which the decoder refuses), then ones.
  Bytes damaged = g.coded;
  for (uint64_t bit = end; bit < end + 64 && bit / 8 < damaged.size(); ++bit) {
    const uint8_t mask = static_cast<uint8_t>(0x80 >> (bit % 8));
    const bool one = bit - end >= 6;
    damaged[bit / 8] = static_cast<uint8_t>(one ? damaged[bit / 8] | mask : damaged[bit / 8] & ~mask);
  }
  Result<MmrRegion> got = decode(damaged, 300, 40);
  ASSERT_TRUE(got) << got.error().message();
  const size_t row = 38;
  EXPECT_TRUE(std::equal(g.decoded.begin(), g.decoded.begin() + 5 * row, got->bitmap.data.begin()));
  EXPECT_TRUE(std::all_of(got->bitmap.data.begin() + 5 * row, got->bitmap.data.end(), [](uint8_t v) { return v == 0; }));
  // Damage before any row is an error.
  Result<MmrRegion> bad = decode(Bytes{0x03, 0xFF, 0xFF}, 300, 40);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().kind(), ErrorKind::Codec);
}

TEST(MmrRegion, LimitsAndBudget) {
  Limits small;
  small.pixel_limit = 99;
  Jbig2Work work(UINT64_MAX);
  Result<MmrRegion> big = decode_mmr_region(Bytes{0xFF}, 10, 10, small, work);
  ASSERT_FALSE(big);
  EXPECT_EQ(big.error().kind(), ErrorKind::LimitExceeded);
  Jbig2Work tight(99);
  Result<MmrRegion> over = decode_mmr_region(Bytes{0xFF}, 10, 10, Limits{}, tight);
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().message(), "JBIG2: work limit exceeded");
}

}  // namespace mmr_region_test
}  // namespace
}  // namespace kx::jbig2
