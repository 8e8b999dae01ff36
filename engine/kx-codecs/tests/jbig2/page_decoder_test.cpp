// JBIG2 page decoding by segments: the entry's results and errors, page
// selection, globals, end of page and of stripe, region placement, tables
// segments, and the work budget and cancel flag over a whole decode.
#include <gtest/gtest.h>

#include <atomic>

#include "../../src/jbig2/jbig2_decoder.h"
#include "../../src/jbig2/jbig2_page.h"
#include "kx/codecs/jbig2.h"
#include "segment_writer.h"

namespace kx::jbig2 {
namespace {
namespace page_decoder_test {

using testing::Bytes;
using testing::concat;
using testing::page_info;
using testing::put32;
using testing::segment;

Bytes end_of_stripe(uint32_t number, uint32_t page, uint32_t end_row) {
  Bytes d;
  put32(d, end_row);
  return segment({number, 50, page, {}, d});
}

std::string error_of(const Bytes& data, std::optional<Bytes> globals = std::nullopt) {
  std::optional<std::span<const uint8_t>> g;
  if (globals) g = std::span<const uint8_t>(*globals);
  Result<CodecRaster> r = decode_jbig2(data, g, Limits{});
  return r ? std::string("ok") : r.error().message();
}

TEST(Jbig2Entry, PageOnlyStreamsAndTheirErrors) {
  EXPECT_EQ(error_of({}), "JBIG2: no page information segment");
  EXPECT_EQ(error_of(segment({1, 48, 1, {}, page_info(0, 5)})), "JBIG2: empty page");
  EXPECT_EQ(error_of(segment({1, 48, 1, {}, Bytes(18, 0)})), "JBIG2: short page information");

  // White is 1 and black 0 in the result; the page's default pixel 1 is black.
  for (bool black : {false, true}) {
    Result<CodecRaster> r = decode_jbig2(segment({1, 48, 1, {}, page_info(8, 2, black)}), std::nullopt, Limits{});
    ASSERT_TRUE(r) << r.error().message();
    EXPECT_EQ(r->width, 8u);
    EXPECT_EQ(r->height, 2u);
    EXPECT_EQ(r->components, 1);
    EXPECT_EQ(r->bits_per_component, 1);
    EXPECT_EQ(r->pixels, Bytes(2, black ? 0x00 : 0xFF));
  }
}

TEST(Jbig2Entry, GlobalsAreReadFirstAndIgnoredWhenTheyDoNotSplit) {
  const Bytes page = segment({2, 48, 1, {}, page_info(16, 1)});
  EXPECT_EQ(error_of(page, Bytes{0, 0, 1}), "ok");
  // A page information segment in the globals makes the page.
  Result<CodecRaster> r =
      decode_jbig2({}, std::span<const uint8_t>(page), Limits{});
  ASSERT_TRUE(r) << r.error().message();
  EXPECT_EQ(r->width, 16u);
  // End of page in the globals ends everything, the stream included.
  const Bytes globals = segment({1, 49, 1, {}, {}});
  EXPECT_EQ(error_of(page, globals), "JBIG2: no page information segment");
}

TEST(Jbig2Entry, OtherPagesAreSkippedAndPageZeroSegmentsAlwaysDecoded) {
  const Bytes data = concat({segment({1, 48, 1, {}, page_info(8, 0xFFFFFFFF)}),
                             segment({2, 49, 2, {}, {}}),  // end of page 2: skipped
                             end_of_stripe(3, 1, 3),
                             end_of_stripe(4, 0, 5),
                             end_of_stripe(5, 2, 50),  // another page's stripe
                             end_of_stripe(6, 1, 1),   // a page never shrinks
                             segment({7, 52, 1, {}, Bytes(3, 0)}), segment({8, 62, 1, {}, {}}),
                             segment({9, 1, 1, {}, {}})});
  Result<CodecRaster> r = decode_jbig2(data, std::nullopt, Limits{});
  ASSERT_TRUE(r) << r.error().message();
  EXPECT_EQ(r->height, 6u);
}

TEST(Jbig2Entry, EndOfStripeOnAKnownHeightChangesNothingAndShortOnesFail) {
  const Bytes known = concat({segment({1, 48, 1, {}, page_info(8, 2)}), end_of_stripe(2, 1, 9)});
  EXPECT_EQ(decode_jbig2(known, std::nullopt, Limits{})->height, 2u);
  // The failure is kept; with no region placed it is the result.
  const Bytes short_stripe = concat({segment({1, 48, 1, {}, page_info(8, 2)}), segment({2, 50, 1, {}, {1, 2, 3}})});
  EXPECT_EQ(error_of(short_stripe), "JBIG2: truncated segment header");
}

TEST(Jbig2Entry, WorkBudgetBoundsAFloodOfSegmentsAndCancelStopsTheDecode) {
  Bytes data = segment({1, 48, 1, {}, page_info(8, 2)});
  for (uint32_t i = 0; i < 200; ++i) {
    const Bytes s = segment({2 + i, 62, 1, {}, {}});
    data.insert(data.end(), s.begin(), s.end());
  }
  Limits small;
  small.pixel_limit = 1000;  // a budget of 16000 units: 62 segments
  Result<CodecRaster> r = decode_jbig2(data, std::nullopt, small);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind(), ErrorKind::LimitExceeded);
  EXPECT_EQ(r.error().message(), "JBIG2: work limit exceeded");
  EXPECT_TRUE(decode_jbig2(data, std::nullopt, Limits{}));

  std::atomic<bool> stop{true};
  r = decode_jbig2(data, std::nullopt, Limits{}, &stop);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "JBIG2: decode stopped by the caller");
}

// A caller that is asked (a render's monitor) rather than a flag it raises:
// it is asked while the segments are decoded, not only once, and the decode
// stops at the first yes.
TEST(Jbig2Entry, PolledStopIsAskedThroughTheDecodeAndEndsItAtTheFirstYes) {
  Bytes data = segment({1, 48, 1, {}, page_info(8, 2)});
  for (uint32_t i = 0; i < 100; ++i) {
    const Bytes s = segment({2 + i, 62, 1, {}, {}});
    data.insert(data.end(), s.begin(), s.end());
  }
  struct Asker {
    int asked = 0;
    int yes_at = 0;  // 0: never
  };
  const auto ask = [](void* context) {
    auto* a = static_cast<Asker*>(context);
    return ++a->asked == a->yes_at;
  };
  Asker never;
  EXPECT_TRUE(decode_jbig2(data, std::nullopt, Limits{}, CancelFlag(ask, &never)));
  EXPECT_GE(never.asked, 100);
  Asker midway{0, 40};
  Result<CodecRaster> r = decode_jbig2(data, std::nullopt, Limits{}, CancelFlag(ask, &midway));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "JBIG2: decode stopped by the caller");
  EXPECT_EQ(midway.asked, 40);
}

Jbig2Bitmap solid(uint32_t w, uint32_t h) { return *Jbig2Bitmap::create(w, h, true, 1u << 20, 1u << 20); }

TEST(PlaceRegion, MakesGrowsComposesOrStores) {
  // Before any page information, the region makes a page up to its far corner.
  {
    Jbig2Decoder d(Limits{}, nullptr);
    ASSERT_TRUE(place_region(d, 1, 38, {3, 2, 5, 4, kOr}, solid(3, 2)).ok());
    ASSERT_TRUE(d.page);
    EXPECT_EQ(d.page->width, 8u);
    EXPECT_EQ(d.page->height, 6u);
    EXPECT_EQ(d.page->pixel(5, 4), 1);
    EXPECT_EQ(d.page->pixel(4, 4), 0);
    EXPECT_EQ(d.regions_placed, 1u);
  }
  // A page of unknown height grows to the region's bottom; an end of
  // stripe then grows it further.
  {
    Jbig2Decoder d(Limits{}, nullptr);
    ASSERT_TRUE(decode_segment(d, *split_segments(segment({1, 48, 1, {}, page_info(8, 0xFFFFFFFF)}))->begin()).ok());
    ASSERT_TRUE(place_region(d, 2, 38, {8, 50, 0, 100, kOr}, solid(8, 50)).ok());
    EXPECT_EQ(d.page->height, 150u);
    const Bytes stripe = end_of_stripe(3, 1, 199);
    ASSERT_TRUE(decode_segment(d, split_segments(stripe)->front()).ok());
    EXPECT_EQ(d.page->height, 200u);
  }
  // Intermediate regions are stored, not drawn.
  {
    Jbig2Decoder d(Limits{}, nullptr);
    ASSERT_TRUE(place_region(d, 7, 36, {3, 2, 0, 0, kOr}, solid(3, 2)).ok());
    EXPECT_FALSE(d.page);
    ASSERT_TRUE(d.results.count(7));
    EXPECT_TRUE(std::holds_alternative<IntermediateRegion>(d.results.at(7)));
  }
}

TEST(PlaceRegion, OperatorByteUsesItsLowThreeBits) {
  struct Case {
    uint8_t byte;
    int want;  // the pixel where a black page meets a black region
  };
  for (const Case& c : {Case{0x05, 1}, Case{0x06, 1}, Case{0x07, 1}, Case{0x02, 0}, Case{0x0C, 1}, Case{0x03, 1}}) {
    Jbig2Decoder d(Limits{}, nullptr);
    ASSERT_TRUE(decode_segment(d, split_segments(segment({1, 48, 1, {}, page_info(8, 1, true)}))->front()).ok());
    Bytes info = testing::region_info(8, 1, 0, 0, c.byte);
    Result<RegionInfo> ri = read_region_info(info);
    ASSERT_TRUE(ri);
    ASSERT_TRUE(place_region(d, 2, 38, *ri, solid(8, 1)).ok());
    EXPECT_EQ(d.page->pixel(0, 0), c.want) << int{c.byte};
  }
  EXPECT_EQ(read_region_info(Bytes(16, 0)).error().message(), "JBIG2: short region segment");
}

TEST(KeptResults, StayWithinTheAllocationLimitTogether) {
  // Intermediate regions of 64x64 (640 bytes kept each) under a 64 KiB
  // limit: replacing one number keeps the total; new numbers add up.
  Limits limits;
  limits.alloc_limit = 64 << 10;
  Jbig2Decoder same(limits, nullptr);
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(place_region(same, 7, 36, {64, 64, 0, 0, kOr}, solid(64, 64)).ok()) << i;
  Jbig2Decoder many(limits, nullptr);
  Status s = ok_status();
  uint32_t stored = 0;
  for (; stored < 1000 && s.ok(); ++stored) s = place_region(many, stored, 36, {64, 64, 0, 0, kOr}, solid(64, 64));
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().kind(), ErrorKind::LimitExceeded);
  EXPECT_LT(stored, 110u);
  EXPECT_GT(stored, 90u);

  // A million one-pixel patterns are refused before they are cut out.
  Bytes dict{0, 1, 1};
  put32(dict, 0xFFFFF);
  limits.alloc_limit = 1 << 20;  // the collective bitmap (128 KiB) fits
  Jbig2Decoder d(limits, nullptr);
  Status p = decode_segment(d, split_segments(segment({5, 16, 1, {}, dict}))->front());
  ASSERT_FALSE(p.ok());
  EXPECT_EQ(p.error().message(), "JBIG2: pattern dictionary exceeds limits");
}

Bytes table_data(uint8_t flags, int32_t low, int32_t high, const Bytes& bits) {
  Bytes d{flags};
  put32(d, static_cast<uint32_t>(low));
  put32(d, static_cast<uint32_t>(high));
  d.insert(d.end(), bits.begin(), bits.end());
  return d;
}

TEST(TableSegment, BuildsRangeLinesThenLowerUpperAndOutOfBand) {
  // HTPS 2, HTRS 1, HTOOB: one line (PREFLEN 1, RANGELEN 0), lower 2,
  // upper 3, OOB 3 -> bits 01 0 | 10 | 11 | 11 = 0101 0111 1...
  const uint8_t flags = 0x01 | (1 << 1) | (0 << 4);
  Jbig2Decoder d(Limits{}, nullptr);
  const Bytes seg = segment({4, 53, 1, {}, table_data(flags, 0, 1, {0x57, 0x80})});
  ASSERT_TRUE(decode_segment(d, split_segments(seg)->front()).ok());
  const HuffmanTable& t = std::get<HuffmanTable>(d.results.at(4));
  ASSERT_EQ(t.lines().size(), 4u);
  EXPECT_EQ(t.lines()[0].range_low, 0);
  EXPECT_EQ(t.lines()[0].prefix_length, 1);
  // Code 0 is value 0; code 10 + 32 bits 5 is -1 - 5; 111 is out-of-band.
  const Bytes coded{0x40, 0x00, 0x00, 0x00, 0xBC};
  Jbig2BitReader r(coded);
  EXPECT_EQ(*t.decode(r), std::optional<int32_t>(0));
  EXPECT_EQ(*t.decode(r), std::optional<int32_t>(-6));
  EXPECT_EQ(*t.decode(r), std::optional<int32_t>(std::nullopt));

  struct Case {
    Bytes data;
    const char* message;
  };
  const Case cases[] = {
      {Bytes(8, 0), "JBIG2: short table segment"},
      {table_data(flags, 5, 5, {}), "JBIG2: bad table range"},
      {table_data(0x70, 0, 10, {0x00, 0xFF}), "JBIG2: bad table line"},  // RANGELEN 255
      {table_data(flags, 0, 1000, {0x40}), "JBIG2: bad table line"},     // lines run past the data
      {table_data(flags, 0, 1, {0x57}), "JBIG2: truncated table segment"},
  };
  for (const Case& c : cases) {
    Jbig2Decoder dd(Limits{}, nullptr);
    Status s = decode_segment(dd, split_segments(segment({4, 53, 1, {}, c.data}))->front());
    ASSERT_FALSE(s.ok()) << c.message;
    EXPECT_EQ(s.error().message(), c.message);
  }
}

}  // namespace page_decoder_test
}  // namespace
}  // namespace kx::jbig2
