/*
 * Checks the row-level sample work behind image drawing, from packed samples to premultiplied
 * RGBA. Data moves in a fixed order: build_decode_tables makes one lookup table per component,
 * apply_decode_tables turns packed rows into one byte a sample, and convert_rows_to_rgb takes
 * bytes of that kind. Colour keys branch off earlier, since color_key_mask compares the raw
 * samples. The tests use tiny hand-computed images, so the expected bytes can be followed on
 * paper, and they share nothing but constant colour spaces and small builders.
 */
#include "kx/render/image_rows.h"

#include <gtest/gtest.h>

#include "image_fixture.h"
#include "kx/core/worker_pool.h"

namespace kx {
namespace {
namespace image_rows_test {

using image_test::empty_document;
using image_test::object_of;

const ColorSpace kGray{DeviceGraySpace{}};
const ColorSpace kRgb{DeviceRgbSpace{}};
const ColorSpace kCmyk{DeviceCmykSpace{}};

// Both ranges span 255 units, so one step of an 8-bit sample is one unit: byte b stands for b -
// 128, and byte 128 is the neutral 0. Other ranges would break the identity entries expected in
// the Lab tests.
ColorSpace lab_space() {
  LabSpace lab;
  lab.amin = -128;
  lab.amax = 127;
  lab.bmin = -128;
  lab.bmax = 127;
  return ColorSpace(lab);
}

// The palette holds hival + 1 RGB triples of (i, 255 - i, i * 7), so an entry can be recognised by
// its first byte. The third byte wraps at 256: entry 37 gives 259, stored as 3.
ColorSpace indexed_space(uint32_t hival) {
  IndexedSpace ix;
  ix.hival = hival;
  for (uint32_t i = 0; i <= hival; ++i) {
    ix.palette.push_back(static_cast<uint8_t>(i));
    ix.palette.push_back(static_cast<uint8_t>(255 - i));
    ix.palette.push_back(static_cast<uint8_t>(i * 7));
  }
  return ColorSpace(ix);
}

// Falls back to gray after a failed parse, so the caller gets a usable space while the EXPECT has
// already marked the test as failed. The document is empty and local, so the text must be
// self-contained: an indirect reference would find no object here, which is why the DeviceN case
// below works on a document of its own.
ColorSpace parsed(std::string_view text) {
  auto doc = empty_document();
  auto cs = ColorSpace::parse(*doc, object_of(text), nullptr);
  EXPECT_TRUE(cs.ok()) << text;
  return cs.ok() ? *cs : ColorSpace(DeviceGraySpace{});
}

TEST(PackedSampleTest, EveryDepthReadsMostSignificantFirstAndZeroBeyond) {
  // Read two bits at a time the first byte is 10 11 00 10, hence 2, 3, 0, 2. The 16-bit sample 1
  // would cover bytes 2 and 3, of which just byte 2 exists. A partly present sample reads as 0,
  // not as 0x3400.
  const std::vector<uint8_t> row{0b10110010, 0x12, 0x34};
  struct Case {
    uint32_t bits;
    uint64_t index;
    uint32_t want;
  } cases[] = {
      {1, 0, 1}, {1, 1, 0}, {1, 6, 1}, {1, 7, 0}, {1, 24, 0},  // beyond the row
      {2, 0, 2}, {2, 1, 3}, {2, 3, 2}, {4, 0, 0xB}, {4, 1, 2}, {4, 2, 1},
      {8, 1, 0x12}, {8, 3, 0}, {16, 0, 0xB212}, {16, 1, 0}, {3, 0, 0},  // other depths read 0
  };
  for (const Case& c : cases) EXPECT_EQ(packed_sample(row, c.index, c.bits), c.want) << c.bits << "/" << c.index;
  EXPECT_EQ(sample_index(row, 0, 16), 0xB2u);  // tables see the high byte
}

TEST(DecodeTablesTest, DefaultsStretchEveryDepthToBytes) {
  struct Case {
    uint32_t bits;
    // Pairs of table index and expected byte. The default maps sample s of n bits to s * 255 /
    // (2^n - 1): at 2 bits sample 1 gives 85, at 4 bits sample 8 gives 8 * 17 = 136.
    std::vector<std::pair<uint32_t, uint8_t>> entries;
  } cases[] = {
      {1, {{0, 0}, {1, 255}}},
      {2, {{0, 0}, {1, 85}, {2, 170}, {3, 255}}},
      {4, {{0, 0}, {8, 136}, {15, 255}}},
      {8, {{0, 0}, {77, 77}, {255, 255}}},
      {16, {{0, 0}, {0x80, 128}, {255, 255}}},  // 16-bit 0x80FF indexes its high byte
  };
  // The three device spaces share one set of expectations because their components all default to
  // the range 0 to 1.
  for (const ColorSpace* cs : {&kGray, &kRgb, &kCmyk}) {
    for (const Case& c : cases) {
      const auto t = build_decode_tables(*cs, cs->component_count(), c.bits, std::nullopt);
      ASSERT_EQ(t.size(), cs->component_count());
      for (size_t k = 0; k < t.size(); ++k)
        for (auto [i, v] : c.entries) EXPECT_EQ(t[k][i], v) << "bits " << c.bits << " entry " << i;
    }
  }
}

TEST(DecodeTablesTest, DecodeArraysInvertAndRemap) {
  // Gray 1-bit [1 0]: sample 0 is white, sample 1 black.
  auto inv = build_decode_tables(kGray, 1, 1, std::vector<float>{1, 0});
  EXPECT_EQ(inv[0][0], 255);
  EXPECT_EQ(inv[0][1], 0);
  // 8-bit [1 0] inverts each level; [0.5 1] compresses to the upper half.
  inv = build_decode_tables(kGray, 1, 8, std::vector<float>{1, 0});
  EXPECT_EQ(inv[0][0], 255);
  // The inverted level is 255 - 200 = 55.
  EXPECT_EQ(inv[0][200], 55);
  const auto half = build_decode_tables(kGray, 1, 8, std::vector<float>{0.5f, 1});
  EXPECT_EQ(half[0][0], 128);  // 127.5 rounds away from zero
  EXPECT_EQ(half[0][255], 255);
  // Too few numbers: built as without a Decode.
  const auto few = build_decode_tables(kRgb, 3, 8, std::vector<float>{1, 0, 1, 0});
  // Three components need six numbers and four are given. Had the first pair been used on its own,
  // entry 0 would be 255, so 0 shows that the whole array is dropped, not just the missing part.
  EXPECT_EQ(few[0][0], 0);
  // Per-component pairs for CMYK.
  const auto cmyk = build_decode_tables(kCmyk, 4, 8, std::vector<float>{1, 0, 0, 1, 1, 0, 0, 1});
  EXPECT_EQ(cmyk[0][0], 255);
  EXPECT_EQ(cmyk[1][0], 0);
  // Components 0 and 2 carry the pair [1 0], so entry 10 becomes 255 - 10 = 245, while components
  // 1 and 3 keep 10.
  EXPECT_EQ(cmyk[2][10], 245);
  EXPECT_EQ(cmyk[3][10], 10);
}

TEST(DecodeTablesTest, IndexedTablesGiveIndices) {
  // The highest index is 15, yet the 8-bit tables below still reach 255. Tables do not limit an
  // index to the palette; convert_rows_to_rgb does that later, so code that reads these tables
  // directly has to expect indices past the end.
  const ColorSpace ix = indexed_space(15);
  for (uint32_t bits : {1u, 2u, 4u, 8u}) {
    const auto t = build_decode_tables(ix, 1, bits, std::nullopt);
    for (uint32_t k = 0; k < (1u << bits); ++k) EXPECT_EQ(t[0][k], k);
  }
  EXPECT_EQ(build_decode_tables(ix, 1, 8, std::vector<float>{0, 255})[0][200], 200);
  // For indexed spaces a Decode pair is in index units, not 0 to 1. [255 0] therefore maps sample
  // 0 to index 255, and the 4-bit [15 0] below maps 3 to 15 - 3 = 12.
  const auto rev = build_decode_tables(ix, 1, 8, std::vector<float>{255, 0});
  EXPECT_EQ(rev[0][0], 255);
  EXPECT_EQ(rev[0][255], 0);
  // 4-bit [15 0] reverses the sixteen indices.
  EXPECT_EQ(build_decode_tables(ix, 1, 4, std::vector<float>{15, 0})[0][3], 12);
  // Above 8 bits the pair is scaled to the index range first: [0 65535] is the identity.
  EXPECT_EQ(build_decode_tables(ix, 1, 16, std::vector<float>{0, 65535})[0][77], 77);
}

TEST(DecodeTablesTest, LabMapsLinearlyOntoItsRanges) {
  const ColorSpace lab = lab_space();
  // A Lab table entry is the position inside the component's own range, scaled to a byte, and not
  // the L, a or b value itself. Sample 128 of a is -128 + 128 = 0, which lies 128/255 of the way
  // up the range and is stored as 128.
  const auto t = build_decode_tables(lab, 3, 8, std::nullopt);
  EXPECT_EQ(t[0][0], 0);
  EXPECT_EQ(t[0][255], 255);
  EXPECT_EQ(t[1][128], 128);
  EXPECT_EQ(t[2][3], 3);
  // The default written out: L runs from 0 to 100 and a and b over their ranges. An explicit array
  // equal to the default has to give the same tables as none.
  const std::vector<float> dflt{0, 100, -128, 127, -128, 127};
  EXPECT_TRUE(decode_is_default(lab, 8, dflt));
  EXPECT_EQ(build_decode_tables(lab, 3, 8, dflt)[1][128], 128);
  // a* on [0 127]: sample 0 sits at a = 0, 128/255 of the Range.
  const auto narrow = build_decode_tables(lab, 3, 8, std::vector<float>{0, 100, 0, 127, -128, 127});
  EXPECT_EQ(narrow[1][0], 128);
  // The top sample is a = 127, the upper end of the range, so it stays 255. Half the range is now
  // spread over all 256 entries.
  EXPECT_EQ(narrow[1][255], 255);
}

TEST(DecodeIsDefaultTest, Cases) {
  // The default for an indexed space is [0 2^bits - 1] and does not depend on the highest index,
  // which is 3 here. That is why [0 255] counts as default at 8 bits but not at 4. An array that
  // is too short is not the default either, although build_decode_tables ignores it.
  const ColorSpace ix = indexed_space(3);
  struct Case {
    const ColorSpace* cs;
    uint32_t bits;
    std::vector<float> decode;
    bool want;
  } cases[] = {
      {&kGray, 8, {0, 1}, true},
      {&kGray, 8, {1, 0}, false},
      {&kGray, 8, {0}, false},
      {&kRgb, 8, {0, 1, 0, 1, 0, 1}, true},
      {&kRgb, 8, {0, 1, 0, 1}, false},
      {&kCmyk, 8, {0, 1, 0, 1, 0, 1, 0, 1, 9, 9}, true},  // extra numbers do not matter
      {&ix, 8, {0, 255}, true},
      {&ix, 4, {0, 15}, true},
      {&ix, 4, {0, 255}, false},
      {&ix, 16, {0, 65535}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_is_default(*c.cs, c.bits, c.decode), c.want);
}

TEST(ApplyDecodeTablesTest, UnpacksEveryDepthWithPaddedRowsAndMissingData) {
  // 3 pixels a row, 2 rows: rows are padded to whole bytes.
  struct Case {
    // Three samples take 3, 6, 12, 24 or 48 bits, so a row is 1, 1, 2, 3 or 6 bytes and the next
    // row starts on a fresh byte. At 4 bits 0xF0 0x80 holds F, 0, 8 and one padding nibble, giving
    // 255, 0, 136; the second row starts at 0x12.
    uint32_t bits;
    std::vector<uint8_t> data;
    std::vector<uint8_t> want;
  } cases[] = {
      {1, {0b10100000, 0b01000000}, {255, 0, 255, 0, 255, 0}},
      {2, {0b11100100, 0b00011000}, {255, 170, 85, 0, 85, 170}},
      {4, {0xF0, 0x80, 0x12, 0x30}, {255, 0, 136, 17, 34, 51}},
      {8, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
      {16, {0x80, 0xFF, 0, 0, 0xFF, 0xFF, 1, 2, 3, 4, 5, 6}, {128, 0, 255, 1, 3, 5}},
      {8, {1, 2, 3, 4}, {1, 2, 3, 4, 0, 0}},  // short data: zero samples
  };
  for (const Case& c : cases) {
    const auto t = build_decode_tables(kGray, 1, c.bits, std::nullopt);
    auto out = apply_decode_tables(c.data, 1, 3, 2, c.bits, t);
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(*out, c.want) << "bits " << c.bits;
  }
  // Three components of 4 bits: 9 samples a row (5 bytes, padded).
  const auto t = build_decode_tables(kRgb, 3, 4, std::vector<float>{1, 0, 0, 1, 0, 1});
  // The nibbles are 0 F 0, 0 F F, F 0 5 and one of padding. The first component is inverted and
  // the others are not, so the last pixel F 0 5 becomes 0, 0, 85. This fails if the table is
  // chosen by anything but the component's place in the pixel.
  auto out = apply_decode_tables(std::vector<uint8_t>{0x0F, 0x00, 0xFF, 0xF0, 0x50}, 3, 3, 1, 4, t);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(*out, (std::vector<uint8_t>{255, 255, 0, 255, 255, 255, 0, 0, 85}));
}

TEST(ApplyDecodeTablesTest, ParallelChunksGiveTheSameBytes) {
  // 700 x 500 pixels is above the parallel threshold.
  const uint32_t w = 700, h = 500;
  // A row of 700 one-bit samples takes 88 bytes, the last one half used, so 500 rows make 44000
  // bytes.
  std::vector<uint8_t> data((w + 7) / 8 * h);
  // Without the i >> 8 term the bytes would repeat every 256, and rows 32 apart (32 * 88 = 11 *
  // 256 bytes) would be equal. A chunk written to the wrong rows could then go unnoticed.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 37 + (i >> 8));
  const auto t = build_decode_tables(kGray, 1, 1, std::vector<float>{1, 0});
  auto out = apply_decode_tables(data, 1, w, h, 1, t);
  ASSERT_TRUE(out.ok());
  // A step of 3 shares no factor with 8, so the sampled columns visit all eight bit positions of a
  // byte.
  for (uint32_t y = 0; y < h; y += 37)
    for (uint32_t x = 0; x < w; x += 3) {
      const uint8_t byte = data[y * ((w + 7) / 8) + x / 8];
      const bool bit = (byte >> (7 - x % 8)) & 1;
      ASSERT_EQ((*out)[size_t{y} * w + x], bit ? 0 : 255);
    }
}

TEST(ConvertRowsToRgbTest, EverySpaceFamily) {
  // Converts a single row. w counts pixels, so the input needs w times the component count in
  // bytes, while the output is 3 bytes a pixel whatever the space.
  auto convert = [](const ColorSpace& cs, std::vector<uint8_t> in, uint32_t w) {
    std::vector<uint8_t> out(size_t{w} * 3);
    EXPECT_TRUE(convert_rows_to_rgb(cs, in, w, 1, out).ok());
    return out;
  };
  EXPECT_EQ(convert(kGray, {0, 128}, 2), (std::vector<uint8_t>{0, 0, 0, 128, 128, 128}));
  EXPECT_EQ(convert(kRgb, {1, 2, 3}, 1), (std::vector<uint8_t>{1, 2, 3}));
  // The packed argument has cyan in its low byte and the result has red in its low byte, so the
  // bytes are taken out with shifts of 0, 8 and 16. Expecting cmyk8_to_rgb8's own result ties the
  // row conversion to the single-colour one without fixing the CMYK formula here.
  const uint32_t white = cmyk8_to_rgb8(0), cyan = cmyk8_to_rgb8(255);
  EXPECT_EQ(convert(kCmyk, {0, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0}, 3),
            (std::vector<uint8_t>{uint8_t(white), uint8_t(white >> 8), uint8_t(white >> 16), uint8_t(cyan),
                                  uint8_t(cyan >> 8), uint8_t(cyan >> 16), uint8_t(cyan), uint8_t(cyan >> 8),
                                  uint8_t(cyan >> 16)}));
  // Indexed: the index is limited to hival.
  const ColorSpace ix = indexed_space(15);
  // Index 200 is beyond the last entry and reads entry 15: 15, 255 - 15 = 240, 15 * 7 = 105.
  EXPECT_EQ(convert(ix, {2, 200}, 2), (std::vector<uint8_t>{2, 253, 14, 15, 240, 105}));
  // Lab: L 100, a = b = 0 (bytes 255, 128, 128 on Range -128..127 give a = b = 0.5) is near white.
  const auto lab = convert(lab_space(), {255, 128, 128, 0, 128, 128}, 2);
  // Bounds instead of exact bytes, as the conversion from Lab is not linear and may round a step
  // away from 255 or 0.
  EXPECT_GE(lab[0], 250);
  EXPECT_GE(lab[1], 250);
  EXPECT_LE(lab[3], 5);
  // Separation and ICC-based spaces convert through their alternates.
  const ColorSpace sep = parsed("[/Separation /Spot /DeviceRGB << /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [1 0 0] /N 1 >>]");
  // Tint 0 gives C0, which is white, and byte 255 is tint 1 and gives C1, which is red.
  EXPECT_EQ(convert(sep, {0, 255}, 2), (std::vector<uint8_t>{255, 255, 255, 255, 0, 0}));
  // The array holds a plain dictionary with no profile data, so the colours can come from the
  // alternate alone.
  const ColorSpace icc = parsed("[/ICCBased << /N 3 /Alternate /DeviceRGB >>]");
  EXPECT_EQ(convert(icc, {9, 8, 7}, 1), (std::vector<uint8_t>{9, 8, 7}));
  auto doc = empty_document();
  // A type 4 function keeps its program in a stream, and a stream has to be an indirect object. It
  // is added to the document first, and its number is then written into the colour space text.
  const Object fn = Object::new_stream(image_test::dict_of("<< /FunctionType 4 /Domain [0 1 0 1] /Range [0 1] >>"),
                                       as_bytes("{ add 2 div }"), false);
  auto ref = doc->add_object(fn);
  ASSERT_TRUE(ref.ok());
  auto devn = ColorSpace::parse(
      *doc, object_of("[/DeviceN [/A /B] /DeviceGray " + std::to_string(ref->num) + " 0 R]"), nullptr);
  ASSERT_TRUE(devn.ok()) << devn.error().to_string();
  // The function averages both tints. (0 + 1) / 2 = 0.5 is gray 127.5, rounded to 128, and (1 + 1)
  // / 2 gives 255.
  EXPECT_EQ(convert(*devn, {0, 255, 255, 255}, 2), (std::vector<uint8_t>{128, 128, 128, 255, 255, 255}));
}

TEST(ColorKeyMaskTest, EightBitRgbRanges) {
  // [0 0 0 0 255 255] masks exactly the pixels with red 0 and green 0.
  const std::vector<uint8_t> px{0, 0, 9, 0, 1, 0, 1, 0, 0, 0, 0, 255};
  // Pairs of minimum and maximum, one per component and inclusive: red 0 to 0, green 0 to 0, blue
  // 0 to 255. A pixel is masked, with mask byte 0, when all its components are in range, as (0, 0,
  // 9) and (0, 0, 255) are. (0, 1, 0) fails on green alone and stays 255.
  const std::vector<int64_t> key{0, 0, 0, 0, 0, 255};
  EXPECT_EQ(color_key_mask(px, 3, 4, 1, 8, key), (std::vector<uint8_t>{0, 255, 255, 0}));
  // A maximum of -1 (a non-number in the array) is an empty range.
  EXPECT_EQ(color_key_mask(px, 3, 4, 1, 8, std::vector<int64_t>{0, 0, 0, 0, 0, -1}),
            (std::vector<uint8_t>{255, 255, 255, 255}));
}

TEST(ColorKeyMaskTest, SixteenBitSamplesCompareWhole) {
  // The key 0x1234 masks 0x1234 only, not every 0x12xx sample.
  const std::vector<uint8_t> px{0x12, 0x34, 0x12, 0x35, 0x12, 0x00, 0x13, 0x34};
  EXPECT_EQ(color_key_mask(px, 1, 4, 1, 16, std::vector<int64_t>{0x1234, 0x1234}),
            (std::vector<uint8_t>{0, 255, 255, 255}));
  // The range takes in 0x1200 and 0x1234 and leaves out 0x1235. Comparing high bytes, as the
  // decode tables do, would mask the first three samples alike.
  EXPECT_EQ(color_key_mask(px, 1, 4, 1, 16, std::vector<int64_t>{0x1200, 0x1234}),
            (std::vector<uint8_t>{0, 255, 0, 255}));
}

TEST(ColorKeyMaskTest, PackedGrayAndIndexedDepths) {
  // 2-bit samples 0 1 2 3: the key [1 2] masks the middle two.
  const std::vector<uint8_t> px{0b00011011};
  // Key values are raw sample values. Decoded bytes would be 0, 85, 170 and 255, and none of them
  // would fall in 1 to 2.
  EXPECT_EQ(color_key_mask(px, 1, 4, 1, 2, std::vector<int64_t>{1, 2}), (std::vector<uint8_t>{255, 0, 0, 255}));
}

TEST(ComposeRgbaRowsTest, PremultipliesAndUndoesMatte) {
  // White Matte, alpha 128, colour 200: trunc((200 - 255) x 255 / 128 + 255) = 145, then 73 premultiplied.
  const std::vector<uint8_t> rgb{200, 200, 200, 10, 20, 30, 50, 60, 70};
  const std::vector<uint8_t> mask{128, 255, 0};
  std::vector<uint8_t> out(12);
  compose_rgba_rows(rgb, 3, mask, 3, 1, std::array<float, 3>{255, 255, 255}, out);
  // At alpha 255 undoing the Matte changes nothing: (10 - 255) x 255 / 255 + 255 = 10. At alpha 0
  // that division has no result, and the pixel comes out as all zeros.
  EXPECT_EQ(out, (std::vector<uint8_t>{73, 73, 73, 128, 10, 20, 30, 255, 0, 0, 0, 0}));
  compose_rgba_rows(rgb, 3, mask, 3, 1, std::nullopt, out);
  // Without a Matte just the premultiplication is left: 200 x 128 / 255 = 100.4, stored as 100.
  EXPECT_EQ(out, (std::vector<uint8_t>{100, 100, 100, 128, 10, 20, 30, 255, 0, 0, 0, 0}));
  // One byte a pixel spreads to gray.
  compose_rgba_rows(std::vector<uint8_t>{200, 10, 0}, 1, mask, 3, 1, std::nullopt, out);
  EXPECT_EQ(out, (std::vector<uint8_t>{100, 100, 100, 128, 10, 10, 10, 255, 0, 0, 0, 0}));
}

TEST(MatteToRgbTest, ConvertsInTheImageSpaceWithoutRounding) {
  // 0.5 has to stay 127.5, because the value goes into the division by alpha, where a rounding
  // error would be multiplied.
  EXPECT_EQ(matte_to_rgb(kRgb, std::vector<float>{1, 0.5f, 0}), (std::array<float, 3>{255, 127.5f, 0}));
  // Components missing from the array count as 0, which is black in gray.
  EXPECT_EQ(matte_to_rgb(kGray, std::vector<float>{}), (std::array<float, 3>{0, 0, 0}));
}

TEST(CommonImageSizeTest, UnionUnlessItIsMoreThanTwiceTheLarger) {
  using S = std::pair<uint32_t, uint32_t>;
  // The union is the larger width by the larger height. Here it has 10000 pixels, exactly twice
  // the 5000 of either image, so it is still taken.
  EXPECT_EQ(common_image_size(S{100, 50}, S{50, 100}), (S{100, 100}));
  // The union would be a million pixels for images of 1000. With equal areas the first argument
  // wins.
  EXPECT_EQ(common_image_size(S{1000, 1}, S{1, 1000}), (S{1000, 1}));
  EXPECT_EQ(common_image_size(S{4096, 2048}, S{1024, 512}), (S{4096, 2048}));
  // The choice goes by area and not by width: 100 x 100000 is 10000000 pixels against 8388608.
  EXPECT_EQ(common_image_size(S{4096, 2048}, S{100, 100000}), (S{100, 100000}));
  EXPECT_EQ(common_image_size(S{7, 7}, S{7, 7}), (S{7, 7}));
}

TEST(ResampleNearestTest, MapsColumnsAndRows) {
  auto out = resample_nearest(std::vector<uint8_t>{10, 20, 30}, 3, 1, 1, 7, 2);
  ASSERT_TRUE(out.ok());
  // Target column x reads source column x * 3 / 7 rounded down: 0 0 0 1 1 2 2. Both target rows
  // read the single source row.
  EXPECT_EQ(*out, (std::vector<uint8_t>{10, 10, 10, 20, 20, 30, 30, 10, 10, 10, 20, 20, 30, 30}));
  // Down by two, three bytes a pixel; a source shorter than its size leaves zeros.
  out = resample_nearest(std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}, 2, 2, 3, 1, 2);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(*out, (std::vector<uint8_t>{1, 2, 3, 7, 8, 9}));
  out = resample_nearest(std::vector<uint8_t>{1, 2}, 2, 2, 1, 2, 2);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(*out, (std::vector<uint8_t>{1, 2, 0, 0}));
}

TEST(ReadArraysTest, NumbersAndIntegers) {
  auto doc = empty_document();
  const Object num = Object::from_real(0.25);
  auto ref = doc->add_object(num);
  ASSERT_TRUE(ref.ok());
  Dict d = image_test::dict_of("<< /Decode [1 0.5 /x (s)] /Bad 3 >>");
  // The object number is known only at run time, so the reference is appended to the parsed array
  // instead of being written in the text.
  d.get_mut("Decode")->array_mut()->push_back(Object::from_ref(*ref));
  // The keys are tried in order, and "D" is absent. Elements that are not numbers become 0 and
  // keep their place, so later pairs do not shift; the reference is resolved to 0.25.
  EXPECT_EQ(read_number_array(*doc, d, {"D", "Decode"}), (std::vector<float>{1, 0.5f, 0, 0, 0.25f}));
  EXPECT_FALSE(read_number_array(*doc, d, {"Bad"}));
  EXPECT_FALSE(read_number_array(*doc, d, {"Missing"}));
  const Object arr = object_of("[1 2.9 -3.9 /n (s) 99 0 R]");
  // Reals are cut toward zero. What is not a number, including a reference to an object that does
  // not exist, becomes -1. As the maximum of a colour key pair this gives the empty range tested
  // in ColorKeyMaskTest.
  EXPECT_EQ(read_int_array(*doc, *arr.as_array()), (std::vector<int64_t>{1, 2, -3, -1, -1, -1}));
}

}  // namespace image_rows_test
}  // namespace
}  // namespace kx
