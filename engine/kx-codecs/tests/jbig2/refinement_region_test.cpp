// Refinement regions: bitmaps coded by the test encoder against a reference
// decode back exactly under both templates, with typical prediction,
// reference offsets, moved AT pixels and references smaller than the
// region or filled to their padding; jbig2dec reads the same segments to
// the same pixels; cut data, bad context arrays, empty rows, the budget.
#include <gtest/gtest.h>

#include <random>

#include "../../src/jbig2/refinement_region.h"
#include "generic_encoder.h"
#include "jbig2dec_runner.h"
#include "refinement_encoder.h"
#include "test_bitmaps.h"

namespace kx::jbig2 {
namespace {
namespace refinement_region_test {

using test::Bytes;

constexpr uint64_t kMax = uint64_t{1} << 30;

// Blobs of black on white, as symbols and scanned pages have.
Jbig2Bitmap blobs(uint32_t w, uint32_t h, uint32_t seed, bool fill_padding = false) {
  std::mt19937 rng(seed);
  Jbig2Bitmap b = *Jbig2Bitmap::create(w, h, fill_padding, kMax, kMax);
  if (fill_padding) {
    for (uint32_t y = 0; y < h; ++y) std::fill_n(b.data.begin() + y * b.stride, w / 8, 0);
    for (uint32_t y = 0; y < h; ++y) {
      for (uint32_t x = w / 8 * 8; x < w; ++x) b.data[y * b.stride + x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
    }
  }
  for (uint32_t i = 0; i < 1 + w * h / 60; ++i) {
    const uint32_t cx = rng() % w, cy = rng() % h, r = 1 + rng() % 4;
    for (uint32_t y = cy > r ? cy - r : 0; y < std::min(h, cy + r); ++y) {
      for (uint32_t x = cx > r ? cx - r : 0; x < std::min(w, cx + r); ++x) b.set_pixel(x, y);
    }
  }
  return b;
}

Result<Jbig2Bitmap> decode(const Bytes& data, uint32_t w, uint32_t h, const RefinementParams& p,
                           Jbig2Work* budget = nullptr, std::vector<MqContext>* contexts = nullptr) {
  MqDecoder mq(data);
  std::vector<MqContext> own(refinement_context_size(p.template_id), 0);
  Jbig2Work unlimited(UINT64_MAX);
  return decode_refinement_region(mq, contexts != nullptr ? *contexts : own, w, h, p, kMax, kMax,
                                  budget != nullptr ? *budget : unlimited);
}

struct Case {
  uint8_t template_id;
  bool tpgron;
  int32_t dx, dy;
  AtPixel grat1, grat2;
  uint32_t ref_w, ref_h, w, h;
  bool padded_reference;
  const char* why;
};

const Case kCases[] = {
    {0, false, 0, 0, {-1, -1}, {-1, -1}, 40, 30, 40, 30, false, "template 0"},
    {1, false, 0, 0, {-1, -1}, {-1, -1}, 33, 17, 33, 17, false, "template 1"},
    {0, true, 0, 0, {-1, -1}, {-1, -1}, 80, 40, 80, 40, false, "template 0, typical prediction"},
    {1, true, 0, 0, {-1, -1}, {-1, -1}, 71, 23, 71, 23, false, "template 1, typical prediction"},
    {0, true, 3, -2, {-1, -1}, {-1, -1}, 50, 30, 56, 33, false, "offset reference"},
    {1, false, -9, 5, {-1, -1}, {-1, -1}, 50, 30, 40, 30, false, "offset the other way"},
    {0, true, -8, 0, {-1, -1}, {-1, -1}, 50, 30, 40, 30, false, "a whole byte left: the reference left of the region counts"},
    {0, true, 0, 0, {-1, -1}, {-1, -1}, 50, 30, 40, 30, false, "reference wider: its column right of the region counts"},
    {0, true, 0, 0, {-1, -1}, {-1, -1}, 20, 10, 60, 30, false, "reference smaller than the region"},
    {1, true, 1, 1, {-1, -1}, {-1, -1}, 37, 21, 37, 21, true, "reference padding filled with 1"},
    {0, false, 2, 0, {-3, -2}, {2, 1}, 64, 24, 64, 24, false, "moved AT pixels"},
    {0, true, 0, 1, {-70, 0}, {-5, -9}, 120, 16, 120, 16, false, "far AT pixels"},
    {0, false, 0, 0, {0, 0}, {0, 0}, 30, 20, 30, 20, false, "GRAT1 on the current pixel reads 0"},
    {0, false, 0, 0, {4, 2}, {1, 1}, 30, 20, 30, 20, false, "GRAT1 after the current pixel reads 0"},
    {0, true, 100000, 0, {-1, -1}, {-1, -1}, 30, 20, 30, 20, false, "reference entirely aside"},
    {1, false, 0, 0, {-1, -1}, {-1, -1}, 4200, 3, 4200, 3, false, "rows past the 4096-pixel check"},
};

RefinementParams params_of(const Case& c, const Jbig2Bitmap& ref) {
  RefinementParams p;
  p.template_id = c.template_id;
  p.tpgron = c.tpgron;
  p.dx = c.dx;
  p.dy = c.dy;
  p.at = {c.grat1, c.grat2};
  p.reference = &ref;
  return p;
}

TEST(RefinementRegion, DecodesWhatTheReferenceEncoderCoded) {
  uint32_t seed = 1;
  for (const Case& c : kCases) {
    const Jbig2Bitmap ref = blobs(c.ref_w, c.ref_h, seed++, c.padded_reference);
    const Jbig2Bitmap image = test::variation_of(ref, c.w, c.h, c.dx, c.dy, seed++);
    const RefinementParams p = params_of(c, ref);
    const Bytes coded = test::encode_refinement(image, p);
    Result<Jbig2Bitmap> got = decode(coded, c.w, c.h, p);
    ASSERT_TRUE(got) << c.why;
    EXPECT_TRUE(got->data == image.data) << c.why;
  }
}

TEST(RefinementRegion, TemplateTwoIsTemplateOneAndContextsMustFit) {
  const Jbig2Bitmap ref = blobs(30, 20, 5);
  const Jbig2Bitmap image = test::variation_of(ref, 30, 20, 0, 0, 6);
  RefinementParams p;
  p.reference = &ref;
  p.template_id = 1;
  const Bytes coded = test::encode_refinement(image, p);
  p.template_id = 2;
  Result<Jbig2Bitmap> got = decode(coded, 30, 20, p);
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->data == image.data);

  p.template_id = 0;
  std::vector<MqContext> short_contexts(1024, 0);
  Result<Jbig2Bitmap> bad = decode(coded, 30, 20, p, nullptr, &short_contexts);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().kind(), ErrorKind::Codec);
  EXPECT_EQ(bad.error().message(), "JBIG2: bad refinement contexts");
}

TEST(RefinementRegion, TypicalPredictionCopiesUniformBlocks) {
  // An image equal to its reference under TPGRON: one decision per row
  // (the rows are typical) and one per pixel whose block is mixed.
  const Jbig2Bitmap ref = blobs(64, 40, 12);
  RefinementParams p;
  p.reference = &ref;
  p.tpgron = true;
  const Bytes coded = test::encode_refinement(ref, p);
  Result<Jbig2Bitmap> got = decode(coded, 64, 40, p);
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->data == ref.data);
  p.tpgron = false;
  EXPECT_LT(coded.size(), test::encode_refinement(ref, p).size()) << "fewer decisions with typical prediction";
}

TEST(RefinementRegion, CutDataEmptyRowsAndBudget) {
  const Jbig2Bitmap ref = blobs(100, 160, 21);
  const Jbig2Bitmap image = test::variation_of(ref, 100, 160, 0, 0, 22);
  RefinementParams p;
  p.reference = &ref;
  Bytes coded = test::encode_refinement(image, p);
  coded.resize(coded.size() / 3);
  Result<Jbig2Bitmap> cut = decode(coded, 100, 160, p);
  ASSERT_TRUE(cut) << "cut data is no error";
  EXPECT_TRUE(std::equal(image.data.begin(), image.data.begin() + 13 * 20, cut->data.begin()));
  EXPECT_TRUE(std::all_of(cut->data.end() - 13 * 20, cut->data.end(), [](uint8_t v) { return v == 0; }));

  // Width 0 with typical prediction: one decision a row all the same.
  p.tpgron = true;
  std::vector<MqContext> contexts(8192, 0);
  Jbig2Work work(100);
  Result<Jbig2Bitmap> empty = decode(Bytes{0x12, 0x34}, 0, 5, p, &work, &contexts);
  ASSERT_TRUE(empty);
  EXPECT_NE(contexts[0x0010], 0) << "the SLTP context was used";
  EXPECT_EQ(work.remaining(), 95u) << "one unit a row of width 0";
  // Without it nothing is decoded, however many rows (the fuzzer's decode
  // walked billions of them).
  p.tpgron = false;
  Jbig2Work none(100);
  Result<Jbig2Bitmap> tall = decode(Bytes{0x12, 0x34}, 0, 0xFFFFFFFF, p, &none);
  ASSERT_TRUE(tall);
  EXPECT_EQ(tall->height, 0xFFFFFFFFu);
  EXPECT_EQ(none.remaining(), 100u);
  // Nor without rows, however wide (row buffers of the width took 1.5 GB).
  Result<Jbig2Bitmap> wide = decode(Bytes{0x12, 0x34}, 0xAC000000, 0, p, &none);
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->width, 0xAC000000u);
  EXPECT_TRUE(wide->data.empty());

  Jbig2Work tight(100 * 160 - 1);
  p.tpgron = false;
  Result<Jbig2Bitmap> over = decode(test::encode_refinement(image, p), 100, 160, p, &tight);
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().kind(), ErrorKind::LimitExceeded);

  // Data that ends after a few rows still pays for the whole region: a
  // chain of such refinements gets no more regions than whole ones would.
  Jbig2Work whole(100 * 160);
  ASSERT_TRUE(decode(coded, 100, 160, p, &whole));
  EXPECT_EQ(whole.remaining(), 0u);
  Jbig2Work short_of_it(100 * 160 - 1);
  Result<Jbig2Bitmap> refused = decode(coded, 100, 160, p, &short_of_it);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), "JBIG2: work limit exceeded");
}

TEST(RefinementRegion, Jbig2decRefinesThePageTheSameWay) {
  if (!kx::testing::have_tool("jbig2dec")) GTEST_SKIP() << "jbig2dec missing";
  // The page gets the reference from a generic region; a refinement region
  // without referred segments then refines the page area and replaces it.
  uint32_t seed = 300;
  for (const Case& c : kCases) {
    if (c.dx != 0 || c.dy != 0 || c.ref_w != c.w || c.ref_h != c.h || c.w > 1000) continue;  // segments refine in place
    if (c.grat1.y > 0 || (c.grat1.y == 0 && c.grat1.x >= 0)) continue;  // jbig2dec refuses such AT pixels
    // jbig2dec decodes template 1's typical-prediction bit under the context
    // of reference pixel (1, 0) alone, not of the reference pixel itself.
    if (c.template_id != 0 && c.tpgron) continue;
    const Jbig2Bitmap ref = blobs(c.w, c.h, seed++);
    const Jbig2Bitmap image = test::variation_of(ref, c.w, c.h, 0, 0, seed++);
    const RefinementParams p = params_of(c, ref);
    GenericParams g;
    g.at = nominal_generic_at(0);
    Bytes generic = testing::region_info(c.w, c.h, 0, 0, 0);
    generic.insert(generic.end(), {0x00, 3, 0xFF, 0xFD, 0xFF, 2, 0xFE, 0xFE, 0xFE});
    const Bytes ref_coded = test::encode_generic(ref, g);
    generic.insert(generic.end(), ref_coded.begin(), ref_coded.end());
    Bytes refine = testing::region_info(c.w, c.h, 0, 0, 4);
    refine.push_back(static_cast<uint8_t>((c.template_id != 0 ? 1 : 0) | (c.tpgron ? 2 : 0)));
    if (c.template_id == 0) {
      for (AtPixel a : {c.grat1, c.grat2}) {
        refine.push_back(static_cast<uint8_t>(static_cast<int8_t>(a.x)));
        refine.push_back(static_cast<uint8_t>(static_cast<int8_t>(a.y)));
      }
    }
    const Bytes coded = test::encode_refinement(image, p);
    refine.insert(refine.end(), coded.begin(), coded.end());
    test::SegmentStream s;
    s.page_info(c.w, c.h);
    s.add(39, generic);
    s.add(43, refine);
    std::optional<Jbig2Bitmap> theirs = test::jbig2dec_page(s.bytes());
    ASSERT_TRUE(theirs) << c.why;
    Result<Jbig2Bitmap> ours = decode(coded, c.w, c.h, p);
    ASSERT_TRUE(ours);
    EXPECT_TRUE(test::same_pixels(*ours, *theirs)) << c.why;
  }
}

}  // namespace refinement_region_test
}  // namespace
}  // namespace kx::jbig2
