// Generic and refinement region segments through the page decoder: header
// checks, the row count of an immediate region of unknown length, deferred
// errors beside placed regions, where a refinement takes its reference, and
// the cut of the page and its regions to the image's declared size.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "../../src/jbig2/generic_region.h"
#include "../../src/jbig2/jbig2_page.h"
#include "../../src/jbig2/refinement_region.h"
#include "generic_encoder.h"
#include "jbig2dec_runner.h"
#include "kx/codecs/jbig2.h"
#include "kx/testing/hostile_jbig2.h"
#include "refinement_encoder.h"
#include "segment_writer.h"

namespace kx::jbig2 {
namespace {
namespace region_segments_test {

using test::Bytes;
using testing::concat;
using testing::page_info;
using testing::region_info;
using testing::segment;

constexpr uint64_t kMax = 1u << 24;

Jbig2Bitmap stripes(uint32_t w, uint32_t h, uint32_t seed) {
  Jbig2Bitmap b = *Jbig2Bitmap::create(w, h, false, kMax, kMax);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      if ((x * 7 + y * 3 + seed) % 11 < 4 || (x + seed) % 17 == 0) b.set_pixel(x, y);
    }
  }
  return b;
}

// A template 1 arithmetic generic region at (x, y): region information,
// flags, A1 at its nominal place, the coded bitmap.
Bytes generic_data(const Jbig2Bitmap& image, uint32_t x, uint32_t y, uint8_t op, uint8_t flags_extra = 0) {
  GenericParams p;
  p.template_id = 1;
  p.at = nominal_generic_at(1);
  Bytes d = region_info(image.width, image.height, x, y, op);
  d.push_back(static_cast<uint8_t>(1 << 1 | flags_extra));
  d.push_back(static_cast<uint8_t>(static_cast<int8_t>(p.at[0].x)));
  d.push_back(static_cast<uint8_t>(static_cast<int8_t>(p.at[0].y)));
  const Bytes coded = test::encode_generic(image, p);
  d.insert(d.end(), coded.begin(), coded.end());
  return d;
}

// A template 1 refinement region of `image` against `reference` at (x, y).
Bytes refinement_data(const Jbig2Bitmap& image, const Jbig2Bitmap& reference, uint32_t x, uint32_t y) {
  RefinementParams p;
  p.template_id = 1;
  p.reference = &reference;
  Bytes d = region_info(image.width, image.height, x, y, kReplace);
  d.push_back(1);
  const Bytes coded = test::encode_refinement(image, p);
  d.insert(d.end(), coded.begin(), coded.end());
  return d;
}

Result<Jbig2Bitmap> page_of(const Bytes& stream) { return decode_jbig2_page(stream, std::nullopt, Limits{}, nullptr); }

TEST(GenericSegment, PlacesTheRegionAsJbig2decDoes) {
  const Jbig2Bitmap a = stripes(37, 20, 1), b = stripes(30, 25, 2);
  const Bytes stream = concat({segment({1, 48, 1, {}, page_info(64, 48)}), segment({2, 38, 1, {}, generic_data(a, 5, 3, kOr)}),
                               segment({3, 39, 1, {}, generic_data(b, 20, 15, kXor)})});
  Result<Jbig2Bitmap> ours = page_of(stream);
  ASSERT_TRUE(ours) << ours.error().to_string();
  Jbig2Bitmap want = *Jbig2Bitmap::create(64, 48, false, kMax, kMax);
  want.compose(a, 5, 3, kOr);
  want.compose(b, 20, 15, kXor);
  EXPECT_TRUE(test::same_pixels(*ours, want));
  if (std::optional<Jbig2Bitmap> theirs = test::jbig2dec_page(stream)) {
    EXPECT_TRUE(test::same_pixels(*ours, *theirs));
  }
}

TEST(GenericSegment, UnknownLengthTakesItsRowCountFromTheEnd) {
  const Jbig2Bitmap image = stripes(16, 100, 3);
  Bytes d = generic_data(image, 0, 0, kOr);  // the coded data ends in the marker 0xFF 0xAC
  ASSERT_EQ(d[d.size() - 2], 0xFF);
  ASSERT_EQ(d.back(), 0xAC);
  testing::put32(d, 10);
  const Bytes stream = concat({segment({1, 48, 1, {}, page_info(16, 0xFFFFFFFF)}), segment({2, 38, 1, {}, d, true}),
                               segment({3, 49, 1, {}, {}})});
  Result<Jbig2Bitmap> ours = page_of(stream);
  ASSERT_TRUE(ours) << ours.error().to_string();
  EXPECT_EQ(ours->height, 10u);
  for (uint32_t y = 0; y < 10; ++y) {
    for (uint32_t x = 0; x < 16; ++x) ASSERT_EQ(ours->pixel(x, y), image.pixel(x, y)) << x << "," << y;
  }
}

TEST(GenericSegment, HeaderErrorsAndTheirEffectOnThePage) {
  const Jbig2Bitmap image = stripes(8, 4, 4);
  const Bytes page = segment({1, 48, 1, {}, page_info(8, 4)});
  Bytes extended = generic_data(image, 0, 0, kOr, 0x10);
  Bytes template0 = region_info(8, 4, 0, 0, 0);
  template0.insert(template0.end(), {0x00, 3, 0xFF, 0xFD, 0xFF});  // template 0 needs 8 AT bytes
  struct Case {
    Bytes data;
    const char* message;
  };
  const Case cases[] = {{region_info(8, 4, 0, 0, 0), "codec error: JBIG2: short generic region"},
                        {template0, "codec error: JBIG2: short generic region"},
                        {extended, "unsupported: JBIG2: extended generic templates"},
                        {Bytes(16, 0), "codec error: JBIG2: short region segment"}};
  for (const Case& c : cases) {
    // Alone, the failure is the result; beside a placed region it is dropped.
    Result<Jbig2Bitmap> alone = page_of(concat({page, segment({2, 38, 1, {}, c.data})}));
    ASSERT_FALSE(alone);
    EXPECT_EQ(alone.error().to_string(), c.message);
    Result<Jbig2Bitmap> beside =
        page_of(concat({page, segment({2, 38, 1, {}, c.data}), segment({3, 38, 1, {}, generic_data(image, 0, 0, kOr)})}));
    ASSERT_TRUE(beside) << c.message;
    EXPECT_TRUE(test::same_pixels(*beside, image));
  }
}

TEST(RefinementSegment, ReferenceIsAnIntermediateRegionOnceThenThePage) {
  const Jbig2Bitmap base = stripes(24, 16, 5);
  const Jbig2Bitmap refined = stripes(24, 16, 6);
  const Jbig2Bitmap again = stripes(24, 16, 7);
  // 2: intermediate generic region; 3: refines it onto the page at (4, 2);
  // 4: refers to 2 as well, but 2 is used up, so it refines the page area.
  Jbig2Bitmap page_area = *Jbig2Bitmap::create(24, 16, false, kMax, kMax);
  page_area.compose(refined, 0, 0, kOr);
  const Bytes stream = concat({segment({1, 48, 1, {}, page_info(40, 30)}), segment({2, 36, 1, {}, generic_data(base, 0, 0, kOr)}),
                               segment({3, 42, 1, {2}, refinement_data(refined, base, 4, 2)}),
                               segment({4, 42, 1, {2}, refinement_data(again, page_area, 4, 2)})});
  Result<Jbig2Bitmap> ours = page_of(stream);
  ASSERT_TRUE(ours) << ours.error().to_string();
  Jbig2Bitmap want = *Jbig2Bitmap::create(40, 30, false, kMax, kMax);
  want.compose(again, 4, 2, kReplace);
  EXPECT_TRUE(test::same_pixels(*ours, want));
  // (jbig2dec 0.19 leaves the page white here: it does not refine
  // intermediate regions, so the drawing is the reference.)
  const Bytes first(stream.begin(), stream.end() - static_cast<long>(segment({4, 42, 1, {2}, refinement_data(again, page_area, 4, 2)}).size()));
  ours = page_of(first);
  ASSERT_TRUE(ours);
  Jbig2Bitmap want_first = *Jbig2Bitmap::create(40, 30, false, kMax, kMax);
  want_first.compose(refined, 4, 2, kReplace);
  EXPECT_TRUE(test::same_pixels(*ours, want_first));

  // No page and nothing to refine.
  Result<Jbig2Bitmap> none = page_of(segment({3, 42, 1, {}, refinement_data(refined, base, 0, 0)}));
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().message(), "JBIG2: refinement without reference");
  Bytes short_t0 = region_info(8, 8, 0, 0, 0);
  short_t0.insert(short_t0.end(), {0x00, 1, 2, 3});
  EXPECT_EQ(page_of(concat({segment({1, 48, 1, {}, page_info(8, 8)}), segment({3, 42, 1, {}, short_t0})})).error().message(),
            "JBIG2: short refinement region");
}

// A refinement segment without pixels decodes nothing, even with typical
// prediction on, whose decisions a zero-width region would otherwise make
// once a row for 2^32 rows (found by the fuzzer as a decode of seconds
// under small limits, minutes under the default ones).
TEST(RefinementSegment, RegionWithoutPixelsDecodesNothing) {
  Limits small;
  small.pixel_limit = 1000;  // a work budget of 16000 units
  for (const auto& [w, h] : {std::pair<uint32_t, uint32_t>{0, 0xFFFFFFFF}, {0xFFFFFFFF, 0}}) {
    Bytes d = region_info(w, h, 0, 0, kOr);
    d.push_back(1 | 2);  // template 1, typical prediction
    d.insert(d.end(), 68, 0xFF);  // a decoder over these bytes outlives them by far
    Result<Jbig2Bitmap> page = decode_jbig2_page(concat({segment({1, 48, 1, {}, page_info(8, 8)}),
                                                         segment({2, 43, 1, {}, d})}),
                                                 std::nullopt, small, nullptr);
    ASSERT_TRUE(page) << w << "x" << h << ": " << page.error().to_string();
    EXPECT_EQ(page->data, Bytes(8, 0)) << w << "x" << h;
  }
}

// Counts the decode's questions whether to stop: one a row decoded.
struct Asker {
  uint64_t asked = 0;
  static bool ask(void* self) {
    ++static_cast<Asker*>(self)->asked;
    return false;
  }
};

// PDF sense (0 black) of the bitmap's pixel.
bool black_at(const CodecRaster& r, uint32_t x, uint32_t y) {
  return (r.pixels[size_t{y} * ((r.width + 7) / 8) + x / 8] >> (7 - x % 8) & 1) == 0;
}

TEST(Jbig2DeclaredSize, PageIsCutToTheDeclaredSizeAndKeepsItsTopLeft) {
  // Two regions, the second below and right of the first, so that cuts fall
  // inside each of them.
  const Jbig2Bitmap a = stripes(40, 20, 1), b = stripes(30, 28, 2);
  const Bytes stream = concat({segment({1, 48, 1, {}, page_info(64, 48)}), segment({2, 38, 1, {}, generic_data(a, 5, 3, kOr)}),
                               segment({3, 38, 1, {}, generic_data(b, 30, 18, kXor)})});
  const Result<CodecRaster> whole = decode_jbig2(stream, std::nullopt, Limits{});
  ASSERT_TRUE(whole) << whole.error().to_string();
  struct Case {
    DeclaredSize declared;
    uint32_t width, height;
  };
  const Case cases[] = {
      {{32, 24}, 32, 24},    // both regions cut in both directions
      {{64, 10}, 64, 10},    // the second region not decoded at all
      {{200, 100}, 64, 48},  // larger than the page: nothing to cut
      {{0, 0}, 64, 48},      // nothing declared
      {{17, 0}, 17, 48},     // one side declared
  };
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.declared.width) + "x" + std::to_string(c.declared.height);
    const Result<CodecRaster> cut = decode_jbig2(stream, std::nullopt, Limits{}, nullptr, c.declared);
    ASSERT_TRUE(cut) << what << ": " << cut.error().to_string();
    EXPECT_EQ(cut->width, c.width) << what;
    EXPECT_EQ(cut->height, c.height) << what;
    EXPECT_EQ(cut->coded_width, 64u) << what;
    EXPECT_EQ(cut->coded_height, 48u) << what;
    ASSERT_EQ(cut->pixels.size(), size_t{(c.width + 7) / 8} * c.height) << what;
    for (uint32_t y = 0; y < c.height; ++y)
      for (uint32_t x = 0; x < c.width; ++x) ASSERT_EQ(black_at(*cut, x, y), black_at(*whole, x, y)) << what << " at " << x << "," << y;
  }
}

// A few hundred bytes claiming a page of 32768 x 32768 with one region
// over all of it: decoded under a 64 x 64 image, only 64 rows are decoded
// (the decode asks whether to stop once a row), and the raster is 64 x 64.
TEST(Jbig2DeclaredSize, HugePageUnderASmallImageDecodesOnlyTheImagesRows) {
  Bytes region = region_info(32768, 32768, 0, 0, kOr);
  region.push_back(0);  // template 0, arithmetic
  for (int8_t v : {3, -1, -3, -1, 2, -2, -2, -2}) region.push_back(static_cast<uint8_t>(v));
  for (int i = 0; i < 600; ++i) region.push_back(static_cast<uint8_t>(i * 37 + 11));
  const Bytes stream = concat({segment({1, 48, 1, {}, page_info(32768, 32768)}), segment({2, 38, 1, {}, region})});
  Asker asker;
  const Result<CodecRaster> r =
      decode_jbig2(stream, std::nullopt, Limits{}, CancelFlag(&Asker::ask, &asker), DeclaredSize{64, 64});
  ASSERT_TRUE(r) << r.error().to_string();
  EXPECT_EQ(r->width, 64u);
  EXPECT_EQ(r->height, 64u);
  EXPECT_EQ(r->pixels.size(), 8u * 64);
  EXPECT_EQ(r->coded_width, 32768u);
  EXPECT_EQ(r->coded_height, 32768u);
  EXPECT_LE(asker.asked, 64u + 8);
}

// A chain of refinements of an intermediate region decodes whole under an
// image of its size, and a stop raised from the start ends it at once.
TEST(Jbig2DeclaredSize, RefinementChainDecodesAndStops) {
  const Jbig2Bitmap image = stripes(128, 128, 3);
  Bytes stream = concat({segment({1, 48, 1, {}, page_info(128, 128)}), segment({2, 36, 1, {}, generic_data(image, 0, 0, kOr)})});
  const Bytes step = refinement_data(image, image, 0, 0);
  constexpr uint32_t kSteps = 40;
  for (uint32_t i = 0; i < kSteps; ++i) {
    const Bytes s = segment({3 + i, static_cast<uint8_t>(i + 1 < kSteps ? 40 : 42), 1, {2 + i}, step});
    stream.insert(stream.end(), s.begin(), s.end());
  }
  const Result<CodecRaster> own = decode_jbig2(stream, std::nullopt, Limits{}, nullptr, DeclaredSize{128, 128});
  ASSERT_TRUE(own) << own.error().to_string();
  for (uint32_t y = 0; y < 128; ++y)
    for (uint32_t x = 0; x < 128; ++x) ASSERT_EQ(black_at(*own, x, y), image.pixel(x, y) != 0) << x << "," << y;

  std::atomic<bool> stop{true};
  const Result<CodecRaster> stopped = decode_jbig2(stream, std::nullopt, Limits{}, &stop, DeclaredSize{128, 128});
  ASSERT_FALSE(stopped);
  EXPECT_EQ(stopped.error().message(), "JBIG2: decode stopped by the caller");
}

// Refinements whose data ends after a row or two still pay for their whole
// region: under a 128 x 128 image (16 units a pixel of at least 2^20
// pixels) 1,000 of them fit, 1,100 do not.
TEST(Jbig2DeclaredSize, RefinementsWithShortDataPayForTheirRegions) {
  for (const auto& [steps, fits] : {std::pair{1000u, true}, std::pair{1100u, false}}) {
    const std::string chain = kx::testing::jbig2::refinement_chain(128, steps);
    const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(chain.data()), chain.size());
    const Result<CodecRaster> r = decode_jbig2(data, std::nullopt, Limits{}, nullptr, DeclaredSize{128, 128});
    if (fits) {
      EXPECT_TRUE(r) << steps << ": " << r.error().to_string();
    } else {
      ASSERT_FALSE(r) << steps;
      EXPECT_EQ(r.error().message(), "JBIG2: work limit exceeded") << steps;
    }
  }
}

// Intermediate regions keep their size (a later refinement reads them
// whole), so their work is what the declared size pays for: 16 units a
// pixel, never fewer than Limits::jbig2_work_floor_pixels (2^20 unless
// changed). An MMR region of 8192 x 8192 (charged whole before its rows) is
// more than a small image pays for, unless the document's floor pays for it.
TEST(Jbig2DeclaredSize, IntermediateRegionWorkIsPaidByTheDeclaredSize) {
  Bytes mmr = region_info(8192, 8192, 0, 0, kOr);
  mmr.push_back(1);              // MMR
  mmr.insert(mmr.end(), 8, 0xFF);  // 64 rows of "vertical 0"
  const Bytes stream = concat({segment({1, 48, 1, {}, page_info(64, 64)}), segment({2, 36, 1, {}, mmr})});
  struct Case {
    DeclaredSize declared;
    Limits limits;
    bool exceeds;
  };
  const Case cases[] = {{{64, 64}, Limits{}, true},
                        {{1500, 1500}, Limits{}, true},
                        {{4096, 4096}, Limits{}, false},
                        {{0, 0}, Limits{}, false},
                        {{64, 64}, Limits{.jbig2_work_floor_pixels = uint64_t{1} << 24}, false},
                        {{1500, 1500}, Limits{.jbig2_work_floor_pixels = uint64_t{1} << 24}, false}};
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.declared.width) + "x" + std::to_string(c.declared.height) +
                             " floor " + std::to_string(c.limits.jbig2_work_floor_pixels);
    const Result<CodecRaster> r = decode_jbig2(stream, std::nullopt, c.limits, nullptr, c.declared);
    if (c.exceeds) {
      ASSERT_FALSE(r) << what;
      EXPECT_EQ(r.error().message(), "JBIG2: work limit exceeded") << what;
    } else {
      EXPECT_TRUE(r) << what << ": " << r.error().to_string();
    }
  }
}

}  // namespace region_segments_test
}  // namespace
}  // namespace kx::jbig2
