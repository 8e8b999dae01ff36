/*
 * Checks how PDF mask streams become coverage, one byte per output pixel, where 255 paints and 0
 * leaves out. Stencil decoding takes its size and inversion as arguments, while the soft mask
 * reader finds them in the stream's dictionary. The two numbers before the limits are the size the
 * mask is drawn at: 0 and 0 give full-size output here, and a small draw of a huge mask gives
 * block averages. Each test builds its own empty document to resolve streams against.
 */
#include "kx/render/image_masks.h"

#include <gtest/gtest.h>

#include "image_fixture.h"
#include "kx/testing/deflate_zeros.h"

using namespace std::string_literals;

namespace kx {
namespace {

using image_test::empty_document;
using image_test::flate_stream;
using image_test::raw_stream;

TEST(StencilMaskTest, SampleZeroPaintsUnlessInverted) {
  auto doc = empty_document();
  // 10 x 2: rows of 2 bytes.
  const Stream s = raw_stream("<< >>", std::string("\xA0\x40\x00\xC0", 4));
  auto plain = decode_stencil_mask(*doc, s, 10, 2, false, 0, 0, Limits{});
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(plain->width, 10u);
  // A0 40 is 1010 0000 01, so columns 0, 2 and 9 hold sample 1 and stay unpainted. Rows start on a
  // byte boundary: the low six bits of the second byte are padding, and row 1 begins at the third
  // byte.
  EXPECT_EQ(plain->bytes, (std::vector<uint8_t>{0, 255, 0, 255, 255, 255, 255, 255, 255, 0,  //
                                                255, 255, 255, 255, 255, 255, 255, 255, 0, 0}));
  auto inverted = decode_stencil_mask(*doc, s, 10, 2, true, 0, 0, Limits{});
  ASSERT_TRUE(inverted.ok());
  EXPECT_EQ(inverted->bytes[0], 255);
  EXPECT_EQ(inverted->bytes[1], 0);
}

TEST(StencilMaskTest, ShortDataOnTheWholeRoadLeavesTheTailAsSampleOne) {
  auto doc = empty_document();
  // [1 0]: sample 1 paints; the missing second row counts as sample 1, so it paints.
  const Stream s = raw_stream("<< /Filter /ASCIIHexDecode >>", "00>");
  auto mask = decode_stencil_mask(*doc, s, 8, 2, true, 0, 0, Limits{});
  ASSERT_TRUE(mask.ok());
  EXPECT_EQ(mask->bytes, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255}));
}

TEST(StencilMaskTest, HugeFlateStencilIsStreamedAndAveraged) {
  auto doc = empty_document();
  // 30000 x 30000 1-bit, first row all ones, the rest zero; drawn at 1500 x 1500: factor 8.
  std::string head(30000 / 8, '\xFF');
  // Inflated, this is 30000 rows of 3750 bytes, over 112 MB.
  const std::string z = testing::deflate_then_zeros(head, uint64_t{30000 / 8} * 29999);
  // The data is already compressed, so the stream is built directly; flate_stream would deflate it
  // a second time.
  Stream s{image_test::dict_of("<< /Filter /FlateDecode >>"), SharedBytes::copy_of(z)};
  auto mask = decode_stencil_mask(*doc, s, 30000, 30000, false, 1500, 1500, Limits{});
  ASSERT_TRUE(mask.ok()) << mask.error().to_string();
  EXPECT_EQ(mask->width, 3750u);
  EXPECT_EQ(mask->height, 3750u);
  // Block rows 0..7: one row of eight unpainted over 64 bits -> 255 x 56 / 64 rounded.
  EXPECT_EQ(mask->bytes[0], (255 * 56 + 32) / 64);
  // First pixel of the second output row: source rows 8 to 15 are all sample 0, so it is fully
  // painted.
  EXPECT_EQ(mask->bytes[3750], 255);
}

TEST(StencilMaskTest, ImageMaskStreamsAreStencilsUnderTheSoftMaskReader) {
  auto doc = empty_document();
  const Stream s = raw_stream("<< /Width 4 /Height 1 /ImageMask true /BitsPerComponent 8 >>", std::string("\x0F", 1));
  // ImageMask wins over both the false stencil argument and the 8-bit depth: the top four bits of
  // 0F are sample 0, so all four pixels paint. Read as 8-bit gray, the first pixel would be 15.
  auto m = load_soft_mask(*doc, s, false, 0, 0, Limits{});
  ASSERT_TRUE(m.ok());
  EXPECT_EQ(m->coverage, (std::vector<uint8_t>{255, 255, 255, 255}));
}

TEST(SoftMaskTest, DepthsDecodeAndMatte) {
  auto doc = empty_document();
  // Data containing a zero byte needs the s suffix, because a std::string made from a plain
  // literal ends at the first zero. Four-bit samples scale by 17 (8 gives 136), and missing
  // samples end as 0, unlike a stencil's, which count as 1.
  struct Case {
    const char* dict;
    std::string data;
    std::vector<uint8_t> want;
  } cases[] = {
      {"<< /Width 4 /Height 1 >>", "\x00\x40\x80\xFF"s, {0, 64, 128, 255}},
      {"<< /Width 4 /Height 1 /Decode [1 0] >>", "\x00\x40\x80\xFF"s, {255, 191, 127, 0}},
      {"<< /Width 4 /Height 1 /BitsPerComponent 1 >>", "\xA0", {255, 0, 255, 0}},
      {"<< /Width 4 /Height 1 /BitsPerComponent 0 >>", "\xA0", {255, 0, 255, 0}},  // below 2 is 1
      {"<< /Width 3 /Height 1 /BitsPerComponent 4 >>", "\xF8\x10", {255, 136, 17}},
      {"<< /Width 2 /Height 1 /BitsPerComponent 16 >>", "\x80\xFF\x01\x00"s, {128, 1}},
      {"<< /Width 2 /Height 2 >>", "\x10\x20\x30", {16, 32, 48, 0}},  // short: zeros
  };
  for (const Case& c : cases) {
    const Stream s = raw_stream(c.dict, c.data);
    auto m = load_soft_mask(*doc, s, false, 0, 0, Limits{});
    ASSERT_TRUE(m.ok()) << c.dict;
    EXPECT_EQ(m->coverage, c.want) << c.dict;
    EXPECT_FALSE(m->matte);
  }
  const Stream matte = raw_stream("<< /Width 1 /Height 1 /Matte [1 0.5 0] >>", "\x80");
  auto m = load_soft_mask(*doc, matte, false, 0, 0, Limits{});
  ASSERT_TRUE(m.ok());
  EXPECT_EQ(m->matte, (std::vector<float>{1, 0.5f, 0}));
  // A /Mask stream (as stencil) passes its Matte on too.
  const Stream stencil = raw_stream("<< /Width 8 /Height 1 /Matte [0] /Decode [1 0] >>", "\x0F");
  // The true argument makes this a stencil without any ImageMask entry, read at one bit per pixel.
  auto st = load_soft_mask(*doc, stencil, true, 0, 0, Limits{});
  ASSERT_TRUE(st.ok());
  EXPECT_EQ(st->coverage, (std::vector<uint8_t>{0, 0, 0, 0, 255, 255, 255, 255}));
  EXPECT_EQ(st->matte, (std::vector<float>{0}));
}

TEST(SoftMaskTest, BadSizesFail) {
  auto doc = empty_document();
  for (const char* dict : {"<< /Width 0 /Height 4 >>", "<< /Height 4 >>", "<< /Width 4 /Height 16777217 >>",
                           "<< /Width 4.5 /Height -1 >>"}) {
    auto m = load_soft_mask(*doc, raw_stream(dict, "\x00"), false, 0, 0, Limits{});
    ASSERT_FALSE(m.ok()) << dict;
    EXPECT_EQ(m.error().message(), "bad mask size");
  }
  Limits tight;
  tight.pixel_limit = 100;
  // 400 pixels against a limit of 100 give a different error kind from a malformed size.
  auto big = load_soft_mask(*doc, raw_stream("<< /Width 20 /Height 20 >>", ""), false, 0, 0, tight);
  ASSERT_FALSE(big.ok());
  EXPECT_EQ(big.error().kind(), ErrorKind::LimitExceeded);
}

TEST(SoftMaskTest, HugeSoftMaskIsStreamedAndReduced) {
  auto doc = empty_document();
  // 10000 x 10000 8-bit, all 200 in the first 8 rows: drawn at 250 x 250 reduces by 16 (twice the size: 20).
  const std::string head(10000 * 8, '\xC8');
  const std::string z = testing::deflate_then_zeros(head, uint64_t{10000} * 9992);
  Stream s{image_test::dict_of("<< /Width 10000 /Height 10000 /Filter /FlateDecode >>"), SharedBytes::copy_of(z)};
  auto m = load_soft_mask(*doc, s, false, 250, 250, Limits{});
  ASSERT_TRUE(m.ok()) << m.error().to_string();
  EXPECT_EQ(m->width, 625u);
  EXPECT_EQ(m->height, 625u);
  // Rows 0, 2, ..., 14 of the first block: four of them hold 200.
  EXPECT_EQ(m->coverage[0], 100);
  // The second output row covers source rows 16 to 31, all zero.
  EXPECT_EQ(m->coverage[625], 0);
}

}  // namespace
}  // namespace kx
