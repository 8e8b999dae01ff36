// Tile-by-tile decoding: agreement with the whole-image decode, the tiles
// kept before a broken one, and the sample copy.
#include <gtest/gtest.h>

#include "../../src/jpx/openjpeg_backend.h"
#include "../../src/jpx/openjpeg_tiles.h"
#include "jpx_fixtures.h"

namespace kx::jpx {
namespace {

using jpx_test::Bytes;
using jpx_test::JpxDir;

TEST(JpxTilesTest, TileByTileAgreesWithOpjDecompress) {
  if (!jpx_test::tools_present()) GTEST_SKIP() << "opj_compress missing";
  JpxDir dir;
  const auto picture = jpx_test::make_picture(130, 97, 3, 3);
  const auto file = dir.compress(picture, {"-r", "20", "-t", "32,32"}, "tiled");
  for (uint8_t reduction : {0, 1, 2}) {
    SCOPED_TRACE(int(reduction));
    auto image = openjpeg_decode(file, {}, reduction, true);
    ASSERT_TRUE(image) << image.error().to_string();
    EXPECT_EQ(jpx_test::to_planar(image->pixels, 3), dir.decompress(file, reduction, "tiled"));
  }
}

// 4x4 tiles over 2x2-subsampled chroma: at reduction 2 some tiles hold no
// chroma column, which the tile loop cannot place; the whole-image decode
// takes such data instead.
TEST(JpxTilesTest, TileComponentWithoutColumnsIsRefusedTileByTile) {
  if (!jpx_test::tools_present()) GTEST_SKIP() << "opj_compress missing";
  JpxDir dir;
  const auto picture = jpx_test::make_picture(16, 16, 3, 4);
  const auto file = dir.compress(picture, {"-t", "4,4", "-n", "3"}, "narrow", "j2k", "1x1:2x2:2x2");
  auto tiles = openjpeg_decode(file, {}, 2, true);
  ASSERT_FALSE(tiles);
  EXPECT_EQ(tiles.error().to_string(), "codec error: JPX: unsupported tile layout (tile-component without columns)");
  JpxParams params;
  params.reduction = 2;
  auto whole = decode_jpx(file, params);
  ASSERT_TRUE(whole) << whole.error().to_string();
  EXPECT_EQ(whole->width, 4u);
}

// Finds the offset of the n-th SOT marker of a codestream made by
// opj_compress (one tile-part per tile, chained by Psot).
size_t nth_sot(const std::vector<uint8_t>& cs, int n) {
  size_t pos = 2;
  while (!(cs[pos] == 0xFF && cs[pos + 1] == 0x90)) pos += 2 + (cs[pos + 2] << 8 | cs[pos + 3]);
  for (int i = 0; i < n; ++i) {
    pos += uint32_t{cs[pos + 6]} << 24 | uint32_t{cs[pos + 7]} << 16 | uint32_t{cs[pos + 8]} << 8 | cs[pos + 9];
  }
  return pos;
}

TEST(JpxTilesTest, TilesBeforeABrokenOneStand) {
  if (!jpx_test::tools_present()) GTEST_SKIP() << "opj_compress missing";
  JpxDir dir;
  const auto picture = jpx_test::make_picture(128, 128, 1, 9);
  auto file = dir.compress(picture, {"-t", "32,32", "-n", "3"}, "grid");
  // The sixth tile-part claims a length of 10, less than its own header.
  const size_t sixth = nth_sot(file, 5);
  file[sixth + 6] = 0, file[sixth + 7] = 0, file[sixth + 8] = 0, file[sixth + 9] = 10;
  auto image = decode_jpx(file, {});
  ASSERT_TRUE(image) << image.error().to_string();
  ASSERT_EQ(image->width, 128u);
  size_t wrong = 0;
  for (uint32_t y = 0; y < 128; ++y) {
    for (uint32_t x = 0; x < 128; ++x) {
      const uint32_t tile = y / 32 * 4 + x / 32;
      const uint8_t expected = tile < 5 ? picture.bytes[y * 128 + x] : 0;
      wrong += image->pixels[y * 128 + x] != expected;
    }
  }
  EXPECT_EQ(wrong, 0u);
}

// A damaged codestream that runs into a second one is refused, as other
// readers refuse it, instead of taking the second one's bytes for its tiles;
// a whole codestream followed by another decodes as the first.
TEST(JpxTilesTest, DamagedCodestreamFollowedByASecondOneIsRefused) {
  if (!jpx_test::tools_present()) GTEST_SKIP() << "opj_compress missing";
  JpxDir dir;
  const auto picture = jpx_test::make_picture(64, 64, 1, 3);
  const Bytes a = dir.compress(picture, {"-t", "32,32"}, "first");
  const Bytes b = dir.compress(jpx_test::make_picture(48, 48, 3, 4), {}, "second");
  const auto join = [](Bytes head, const Bytes& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  Bytes short_psot = a;
  const size_t third = nth_sot(short_psot, 2);
  short_psot[third + 8] = 0, short_psot[third + 9] = 20;  // the third tile-part ends inside its own data
  struct Case {
    Bytes data;
    bool refused;
    const char* why;
  };
  const Case cases[] = {
      {join(Bytes(a.begin(), a.begin() + static_cast<long>(a.size() / 2)), b), true, "cut in its tiles"},
      {join(Bytes(a.begin(), a.begin() + static_cast<long>(nth_sot(a, 1) + 20)), b), true, "cut in its second tile-part"},
      {join(short_psot, b), true, "a tile-part length that breaks the chain"},
      {join(a, b), false, "whole, then another"},
  };
  for (const Case& c : cases) {
    const Result<JpxImage> r = decode_jpx(c.data, {});
    if (c.refused) {
      ASSERT_FALSE(r) << c.why;
      EXPECT_EQ(r.error().to_string(), "codec error: JPX: damaged codestream followed by a second one") << c.why;
    } else {
      ASSERT_TRUE(r) << c.why << ": " << r.error().to_string();
      EXPECT_EQ(r->width, 64u);
      EXPECT_EQ(r->pixels, picture.bytes);
    }
  }
}

// OpenJPEG 2.5.0 reads outside its buffers decoding at a reduction when a
// tile-part claims more than the data holds: such data is decoded at full
// resolution, the tiles keeping what they have.
TEST(JpxTilesTest, TilePartPastTheDataEndDecodesAtFullResolution) {
  if (!jpx_test::tools_present()) GTEST_SKIP() << "opj_compress missing";
  JpxDir dir;
  const Bytes whole = dir.compress(jpx_test::make_picture(64, 64, 1, 6), {}, "cut");
  const Bytes cut(whole.begin(), whole.end() - 64);
  for (uint8_t reduction : {0, 1, 2}) {
    JpxParams params;
    params.reduction = reduction;
    const Result<JpxImage> r = decode_jpx(cut, params);
    ASSERT_TRUE(r) << int(reduction) << ": " << r.error().to_string();
    EXPECT_EQ(r->width, 64u) << int(reduction);
  }
}

// A main-header COD whose transformation byte is 2 decodes as if it were 0.
TEST(JpxOpenJpegTest, CodTransformationAboveOneReadAsNone) {
  if (!jpx_test::tools_present()) GTEST_SKIP() << "opj_compress missing";
  JpxDir dir;
  auto file = dir.compress(jpx_test::make_picture(40, 30, 3, 2), {"-n", "3"}, "cod");
  size_t pos = 2;
  while (!(file[pos] == 0xFF && file[pos + 1] == 0x52)) pos += 2 + (file[pos + 2] << 8 | file[pos + 3]);
  const CodestreamSurvey before = survey_main_header(file);
  EXPECT_FALSE(before.mct_patch_offset);
  auto none = file, two = file;
  none[pos + 8] = 0;
  two[pos + 8] = 2;
  EXPECT_EQ(survey_main_header(two).mct_patch_offset, pos + 8);
  auto a = decode_jpx(none, {}), b = decode_jpx(two, {});
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->pixels, b->pixels);
}

TEST(JpxOpenJpegTest, MessageCollectorStopsPast512Bytes) {
  MessageCollector m;
  for (int i = 0; i < 100; ++i) m.add("123456789 \n");
  EXPECT_EQ(m.last, "123456789");
  // 43 messages of 9 bytes joined by "; " first reach 512 bytes (9 + 42 x 11 = 471 < 512 < 482).
  EXPECT_GE(m.all.size(), 512u);
  EXPECT_LT(m.all.size(), 512u + 11);
}

TEST(JpxTilesTest, CopyTileRowsExtendsBySignedness) {
  const std::vector<uint8_t> two_bytes{0xFF, 0xFF, 0x34, 0x12};
  std::vector<int32_t> plane(4, 7);
  copy_tile_rows(two_bytes.data(), 2, 1, 2, true, plane.data(), 2, 0, 1, 2, 1);
  EXPECT_EQ(plane, (std::vector<int32_t>{7, 7, -1, 0x1234}));
  copy_tile_rows(two_bytes.data(), 2, 1, 2, false, plane.data(), 2, 0, 0, 2, 1);
  EXPECT_EQ(plane[0], 0xFFFF);
  const std::vector<uint8_t> one_byte{0x80};
  copy_tile_rows(one_byte.data(), 1, 1, 1, true, plane.data(), 2, 1, 0, 1, 1);
  EXPECT_EQ(plane[1], -128);
}

}  // namespace
}  // namespace kx::jpx
