// Generic regions: bitmaps coded by the test encoder (contexts formed pixel
// by pixel from the template tables) decode back exactly under every
// template, with typical prediction, moved AT pixels and skip bitmaps; the
// same streams decode to the same pixels in jbig2dec; truncated data keeps
// the rows decoded; MMR regions through the fax decoder; the work budget.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>

#include "../../src/jbig2/generic_region.h"
#include "generic_encoder.h"
#include "jbig2dec_runner.h"
#include "../../src/jbig2/segment_header.h"
#include "corpus_streams.h"

namespace kx::jbig2 {
namespace {
namespace generic_region_test {

using test::Bytes;

// Codes generated bitmaps with the slow test encoder and checks that decode_generic_region gives
// the same pixels back. sample_image supplies repeatable content, params gathers the settings, and
// decode runs the decoder on fresh contexts. The coded bytes carry neither size, template nor AT
// places, so the tests hand the decoder the settings used for encoding. The case table serves both
// the round trip and the comparison with jbig2dec, and further tests build their own input for
// skipping, cut data, limits and corpus streams. kMax stands in both bitmap limits wherever they
// are not under test.
constexpr uint64_t kMax = uint64_t{1} << 30;

// Text-like content: runs of black and white with rows that often repeat,
// so that contexts are skewed and typical prediction finds rows to copy.
Jbig2Bitmap sample_image(uint32_t w, uint32_t h, uint32_t seed) {
  std::mt19937 rng(seed);
  Jbig2Bitmap b = *Jbig2Bitmap::create(w, h, false, kMax, kMax);
  for (uint32_t y = 0; y < h; ++y) {
    // About one row in three repeats the one above. Testing y first keeps row 0 from reading a row
    // above the image.
    if (y > 0 && rng() % 3 == 0) {
      for (uint32_t x = 0; x < w; ++x) {
        if (b.pixel(x, y - 1) != 0) b.set_pixel(x, y);
      }
      continue;
    }
    if (rng() % 5 == 0) continue;  // a white row
    uint32_t x = 0;
    bool black = false;
    while (x < w) {
      // Black runs are 1 to 4 pixels long and white ones 1 to 12, so white dominates. A run is at
      // least 1 long, so the outer loop always advances.
      const uint32_t run = 1 + rng() % (black ? 4 : 12);
      for (uint32_t i = 0; i < run && x < w; ++i, ++x) {
        if (black) b.set_pixel(x, y);
      }
      black = !black;
    }
  }
  return b;
}

// Without a budget the work is unlimited. A caller that passes one can read what is left of it
// afterwards.
Result<Jbig2Bitmap> decode(const Bytes& data, uint32_t w, uint32_t h, const GenericParams& p,
                           Jbig2Work* budget = nullptr) {
  MqDecoder mq(data);
  // The contexts must start at zero, as the encoder's do, or the two adapt differently and the
  // pixels diverge. The encoder allocates 65536 for every template, but the smaller templates form
  // indices of only 13 or 10 bits and leave the rest untouched.
  std::vector<MqContext> contexts(generic_context_size(p.template_id), 0);
  Jbig2Work unlimited(UINT64_MAX);
  return decode_generic_region(mq, contexts, w, h, p, kMax, kMax, budget != nullptr ? *budget : unlimited);
}

GenericParams params(uint8_t t, bool tpgdon, std::array<AtPixel, 4> at) {
  GenericParams p;
  p.template_id = t;
  p.tpgdon = tpgdon;
  p.at = at;
  return p;
}

struct Case {
  uint8_t template_id;
  bool tpgdon;
  std::array<AtPixel, 4> at;  // all zero: the nominal places
  uint32_t width, height;
  const char* why;
  bool causal = true;  // false: an AT pixel at or after the current one, which jbig2dec refuses
};

// The tests take their seeds from the position in this table, so a row inserted in the middle
// changes the pictures of the rows after it.
const Case kCases[] = {
    {0, false, {}, 64, 40, "template 0, whole bytes"},
    {1, false, {}, 61, 33, "template 1, a partial last byte"},
    {2, false, {}, 9, 50, "template 2, two-byte rows"},
    {3, false, {}, 130, 20, "template 3"},
    {0, true, {}, 75, 60, "template 0 with typical prediction"},
    {1, true, {}, 17, 31, "template 1 with typical prediction"},
    {2, true, {}, 100, 12, "template 2 with typical prediction"},
    {3, true, {}, 7, 70, "template 3 with typical prediction, one byte"},
    {0, false, {{{3, -1}, {-5, -1}, {2, -2}, {-2, -2}}}, 70, 30, "template 0, A2 moved"},
    {0, true, {{{-70, 0}, {-9, -2}, {40, -3}, {-128, -127}}}, 150, 40, "template 0, far AT pixels"},
    {0, false, {{{0, 0}, {-3, -1}, {2, -2}, {-2, -2}}}, 90, 20, "template 0, A1 on the current pixel reads 0", false},
    {0, false, {{{3, -1}, {5, 1}, {-1, 0}, {-64, 0}}}, 90, 20, "template 0, A2 below reads 0", false},
    {1, false, {{{-3, 0}}}, 50, 25, "template 1, A1 in this row"},
    {2, true, {{{7, -1}}}, 44, 44, "template 2, A1 at the window's edge"},
    {3, false, {{{-20, -1}}}, 88, 16, "template 3, A1 far left above"},
    {0, false, {}, 4200, 3, "rows past the 512-byte check"},
};

// Four zero pairs mean "not given", so a case cannot ask for all four AT pixels on the current
// one. The case with only A1 at (0, 0) has other nonzero pairs and is therefore used as written.
std::array<AtPixel, 4> at_or_nominal(const Case& c) {
  return c.at == std::array<AtPixel, 4>{} ? nominal_generic_at(c.template_id) : c.at;
}

TEST(GenericRegion, DecodesWhatTheReferenceEncoderCoded) {
  uint32_t seed = 1;
  for (const Case& c : kCases) {
    const Jbig2Bitmap image = sample_image(c.width, c.height, seed++);
    const GenericParams p = params(c.template_id, c.tpgdon, at_or_nominal(c));
    const Bytes coded = test::encode_generic(image, p);
    Result<Jbig2Bitmap> got = decode(coded, c.width, c.height, p);
    ASSERT_TRUE(got) << c.why << ": " << got.error().message();
    EXPECT_TRUE(got->data == image.data) << c.why;  // padding included: it stays 0
  }
}

TEST(GenericRegion, TheGeneralDecoderAgreesWithTheFastOne) {
  // An empty skip bitmap changes no pixel but takes the general decoder.
  const Jbig2Bitmap empty_skip = *Jbig2Bitmap::create(1000, 1000, false, kMax, kMax);
  for (uint8_t t = 0; t < 4; ++t) {
    const Jbig2Bitmap image = sample_image(83, 29, 40 + t);
    // Even templates run with typical prediction and odd ones without, so the general decoder
    // meets both.
    GenericParams p = params(t, t % 2 == 0, nominal_generic_at(t));
    const Bytes coded = test::encode_generic(image, p);
    // Set only after encoding. The bitmap is all zero, so the encoder would have produced the same
    // bytes with it.
    p.skip = &empty_skip;
    Result<Jbig2Bitmap> got = decode(coded, 83, 29, p);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->data == image.data) << "template " << int(t);
  }
}

TEST(GenericRegion, SkippedPixelsAreWhiteAndUncoded) {
  // A skip bitmap smaller than the region: pixels outside it are coded.
  Jbig2Bitmap skip = *Jbig2Bitmap::create(40, 10, false, kMax, kMax);
  for (uint32_t y = 0; y < 10; ++y) {
    // The first skipped column cycles through 0, 1, 2 from row to row, and every third pixel after
    // it is skipped, which gives diagonal stripes.
    for (uint32_t x = (y * 7) % 3; x < 40; x += 3) skip.set_pixel(x, y);
  }
  Jbig2Bitmap image = sample_image(60, 20, 77);
  for (uint32_t y = 0; y < 10; ++y) {
    for (uint32_t x = 0; x < 40; ++x) {
      // The encoder writes nothing for a skipped pixel and the decoder leaves it white, so a black
      // one could not come back. For x = 10 this clears mask 0x20 in the row's second byte.
      if (skip.pixel(x, y) != 0) image.data[y * image.stride + x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
    }
  }
  for (uint8_t t = 0; t < 4; ++t) {
    GenericParams p = params(t, false, nominal_generic_at(t));
    p.skip = &skip;
    const Bytes coded = test::encode_generic(image, p);
    Result<Jbig2Bitmap> got = decode(coded, 60, 20, p);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->data == image.data) << "template " << int(t);
  }
}

TEST(GenericRegion, TypicalPredictionCopiesRowsWithoutDecisions) {
  // SLTP 1, 0, 1 on rows 0, 1, 2: rows 0 and 1 are white copies, row 2 is
  // decoded. Its coded size shows that rows 0 and 1 made no pixel decisions.
  Jbig2Bitmap image = *Jbig2Bitmap::create(200, 3, false, kMax, kMax);
  for (uint32_t x = 0; x < 200; x += 2) image.set_pixel(x, 2);
  const GenericParams p = params(0, true, nominal_generic_at(0));
  test::MqEncoder enc;
  // The row flags and the pixels adapt the same context array, so the flags have to be coded
  // through it too and not through one of their own.
  std::vector<MqContext> ctx(65536, 0);
  // Each flag is the new "typical" state XOR the previous one, starting from 0: 1 ^ 0 = 1 for row
  // 0, 1 ^ 1 = 0 for row 1, 0 ^ 1 = 1 for row 2. Row 0 counts as typical because the row above the
  // image reads as white.
  enc.encode_bit(ctx[0x9B25], 1);
  enc.encode_bit(ctx[0x9B25], 0);
  enc.encode_bit(ctx[0x9B25], 1);
  GenericParams row2 = p;
  row2.tpgdon = false;
  // Row 2's contexts see two white rows above it, as when they are coded.
  std::vector<test::TemplatePixel> pixels = test::template_pixels(0);
  // Row 2's 200 decisions follow its flag directly, since the decoder asks for them in that order.
  for (uint32_t x = 0; x < 200; ++x) enc.encode_bit(ctx[test::generic_context(image, x, 2, row2, pixels)], image.pixel(x, 2));
  const Bytes coded = enc.finish();
  Result<Jbig2Bitmap> got = decode(coded, 200, 3, p);
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->data == image.data);
}

TEST(GenericRegion, TruncatedDataKeepsTheRowsDecoded) {
  const Jbig2Bitmap image = sample_image(120, 200, 5);
  const GenericParams p = params(0, false, nominal_generic_at(0));
  Bytes coded = test::encode_generic(image, p);
  coded.resize(coded.size() / 2);
  Result<Jbig2Bitmap> got = decode(coded, 120, 200, p);
  ASSERT_TRUE(got) << "cut data is no error";
  uint32_t equal_rows = 0;
  // A row of 120 pixels takes 15 bytes, so whole rows are compared until the first that differs.
  while (equal_rows < 200 && std::equal(image.data.begin() + equal_rows * 15, image.data.begin() + equal_rows * 15 + 15,
                                        got->data.begin() + equal_rows * 15)) {
    ++equal_rows;
  }
  // The two bounds are loose on purpose: a good part of the rows must survive, and the cut must
  // still show.
  EXPECT_GT(equal_rows, 50u);
  EXPECT_LT(equal_rows, 200u);
  // The decoder stopped soon after the data ended: the last rows are white.
  EXPECT_TRUE(std::all_of(got->data.end() - 15 * 20, got->data.end(), [](uint8_t v) { return v == 0; }));
}

TEST(GenericRegion, EmptyRegionsAndBadTemplates) {
  for (bool tpgdon : {false, true}) {
    // A region of width 0 still has ten rows, and with typical prediction each would normally cost
    // a flag. The untouched contexts show that not even those are decoded.
    for (auto [w, h] : {std::pair<uint32_t, uint32_t>{0, 10}, {10, 0}}) {
      const Bytes data{0x12, 0x34, 0x56};
      MqDecoder mq(data);
      std::vector<MqContext> ctx(65536, 0);
      Jbig2Work work(UINT64_MAX);
      Result<Jbig2Bitmap> got = decode_generic_region(mq, ctx, w, h, params(0, tpgdon, {}), kMax, kMax, work);
      ASSERT_TRUE(got);
      EXPECT_EQ(got->width, w);
      EXPECT_TRUE(std::all_of(ctx.begin(), ctx.end(), [](MqContext c) { return c == 0; })) << "no decision made";
    }
  }
  struct Bad {
    uint8_t t;
    size_t contexts;
  };
  // Template 4 does not exist, however many contexts there are. The others have too few: template
  // 0 needs 2^16 = 65536, template 1 needs 2^13 = 8192, and template 3 needs 2^10 = 1024, where
  // 1023 is one short.
  for (const Bad& b : {Bad{4, 65536}, Bad{0, 8192}, Bad{1, 1024}, Bad{3, 1023}}) {
    MqDecoder mq({});
    std::vector<MqContext> ctx(b.contexts, 0);
    Jbig2Work work(UINT64_MAX);
    Result<Jbig2Bitmap> got = decode_generic_region(mq, ctx, 8, 8, params(b.t, false, {}), kMax, kMax, work);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().kind(), ErrorKind::Codec);
    EXPECT_EQ(got.error().message(), "JBIG2: bad generic template");
  }
  MqDecoder mq({});
  std::vector<MqContext> ctx(65536, 0);
  Jbig2Work work(UINT64_MAX);
  // 1000 x 1000 is 1,000,000 pixels, one more than the limit given here.
  Result<Jbig2Bitmap> big = decode_generic_region(mq, ctx, 1000, 1000, params(0, false, {}), 999'999, kMax, work);
  ASSERT_FALSE(big);
  EXPECT_EQ(big.error().message(), "JBIG2: bitmap 1000x1000 exceeds limits");
}

TEST(GenericRegion, TheWorkBudgetAndCancelStopTheDecode) {
  const Jbig2Bitmap image = sample_image(100, 50, 9);
  const GenericParams p = params(1, false, nominal_generic_at(1));
  const Bytes coded = test::encode_generic(image, p);
  // 100 x 50 pixels at one unit each use exactly 5000, so the budget ends at 0 and the decode
  // still succeeds. One unit less must fail.
  Jbig2Work enough(5000);
  ASSERT_TRUE(decode(coded, 100, 50, p, &enough));
  EXPECT_EQ(enough.remaining(), 0u) << "one unit a pixel";
  Jbig2Work short_budget(4999);
  Result<Jbig2Bitmap> over = decode(coded, 100, 50, p, &short_budget);
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().kind(), ErrorKind::LimitExceeded);
  EXPECT_EQ(over.error().message(), "JBIG2: work limit exceeded");
  std::atomic<bool> stop{true};
  // The work is unlimited and the flag is raised before the start, so only the stop request can
  // end this decode. Its error kind differs from that of a spent budget.
  Jbig2Work cancelled(UINT64_MAX, &stop);
  Result<Jbig2Bitmap> stopped = decode(coded, 100, 50, p, &cancelled);
  ASSERT_FALSE(stopped);
  EXPECT_EQ(stopped.error().kind(), ErrorKind::Other);
}

// The generic region segment of an immediate lossless region at (0, 0).
Bytes generic_segment(const Jbig2Bitmap& image, const GenericParams& p, const Bytes& coded) {
  // The region information takes the first 17 bytes, which puts the flags at byte 17, where the
  // corpus test below reads them.
  Bytes d = testing::region_info(image.width, image.height, 0, 0, 0);
  // The template goes in bits 1 and 2 and typical prediction in bit 3, so template 2 with
  // prediction gives 0x0C. Bit 0 stays 0 because the data is arithmetic coded, not MMR.
  d.push_back(static_cast<uint8_t>(p.template_id << 1 | (p.tpgdon ? 0x08 : 0)));
  const unsigned at_count = p.template_id == 0 ? 4 : 1;
  for (unsigned i = 0; i < at_count; ++i) {
    // AT offsets are stored as signed bytes in two's complement: -5 becomes 0xFB.
    d.push_back(static_cast<uint8_t>(static_cast<int8_t>(p.at[i].x)));
    d.push_back(static_cast<uint8_t>(static_cast<int8_t>(p.at[i].y)));
  }
  d.insert(d.end(), coded.begin(), coded.end());
  return d;
}

TEST(GenericRegion, Jbig2decReadsTheSameStreams) {
  if (!kx::testing::have_tool("jbig2dec")) GTEST_SKIP() << "jbig2dec missing";
  uint32_t seed = 100;
  for (const Case& c : kCases) {
    const Jbig2Bitmap image = sample_image(c.width, c.height, seed++);
    // Comes after the picture is made, so a case left out still uses up its seed and the later
    // pictures do not shift.
    if (c.width > 1000 || !c.causal) continue;
    const GenericParams p = params(c.template_id, c.tpgdon, at_or_nominal(c));
    const Bytes coded = test::encode_generic(image, p);
    test::SegmentStream s;
    s.page_info(c.width, c.height);
    s.add(39, generic_segment(image, p, coded));
    std::optional<Jbig2Bitmap> theirs = test::jbig2dec_page(s.bytes());
    ASSERT_TRUE(theirs) << c.why;
    Result<Jbig2Bitmap> ours = decode(coded, c.width, c.height, p);
    ASSERT_TRUE(ours);
    EXPECT_TRUE(test::same_pixels(*ours, *theirs)) << c.why;
  }
}

TEST(GenericRegion, CorpusRegionsDecodeAsJbig2decDecodesThem) {
  if (!kx::testing::have_tool("jbig2dec") || !kx::testing::have_tool("qpdf")) GTEST_SKIP() << "tools missing";
  struct CorpusCase {
    const char* pdf;
    int object;
  };
  // Each stream is a page information segment and one generic region
  // covering the page: template 1 with nominal and with moved AT pixels,
  // and template 0 in the file form of the stream.
  const CorpusCase cases[] = {
      {"pdfjs/bitmap-template1.pdf", 5}, {"pdfjs/bitmap-template1-customat.pdf", 5}, {"pdfjs/jbig2_file_header.pdf", 4}};
  for (const CorpusCase& c : cases) {
    const std::string path = (kx::testing::corpus_dir() / c.pdf).string();
    std::optional<Bytes> stream = test::corpus_stream(path, c.object);
    ASSERT_TRUE(stream) << c.pdf;
    std::optional<Jbig2Bitmap> theirs = test::jbig2dec_page(*stream);
    ASSERT_TRUE(theirs) << c.pdf;
    // Without this a stream holding no generic region would pass with nothing compared.
    bool found = false;
    Result<std::vector<Segment>> segments = split_segments(*stream);
    ASSERT_TRUE(segments) << c.pdf;
    for (const Segment& seg : *segments) {
      if (seg.type != 38 && seg.type != 39) continue;
      found = true;
      const std::span<const uint8_t> d = seg.data;
      GenericParams p;
      // Undoes the packing of generic_segment: a flags byte of 0x0A gives template 1 with typical
      // prediction.
      p.template_id = (d[17] >> 1) & 3;
      p.tpgdon = (d[17] & 8) != 0;
      const unsigned at_count = p.template_id == 0 ? 4 : 1;
      for (unsigned i = 0; i < at_count; ++i) {
        // The cast to int8_t brings the sign back: 0xFB reads as -5, where the plain byte would
        // give 251.
        p.at[i] = {static_cast<int8_t>(d[18 + 2 * i]), static_cast<int8_t>(d[19 + 2 * i])};
      }
      // The coded data begins right after the AT pairs: at byte 26 for template 0 and byte 20 for
      // the others.
      const Bytes coded(d.begin() + 18 + 2 * at_count, d.end());
      // Width and height are the first two 32-bit fields of the region information. They have to
      // come from the stream, as the coded data does not hold them.
      Result<Jbig2Bitmap> ours = decode(coded, *read_header_u32(d, 0), *read_header_u32(d, 4), p);
      ASSERT_TRUE(ours) << c.pdf;
      EXPECT_TRUE(test::same_pixels(*ours, *theirs)) << c.pdf;
    }
    EXPECT_TRUE(found) << c.pdf;
  }
}

}  // namespace generic_region_test
}  // namespace
}  // namespace kx::jbig2
