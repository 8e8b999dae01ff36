// Cutting JBIG2 data into segments: header fields, referred-to number
// sizes, the long referred-to form, truncation, the file forms and the end
// search of immediate generic regions of unknown length.
#include <gtest/gtest.h>

#include "../../src/jbig2/segment_header.h"
#include "segment_writer.h"

namespace kx::jbig2 {
namespace {

using testing::Bytes;
using testing::concat;
using testing::segment;
using testing::SegmentFields;

TEST(SegmentHeader, ReadsFieldsAndSizesReferredNumbersBySegmentNumber) {
  struct Case {
    uint32_t number;
    size_t header_length;  // 6 + 2 refs + page byte + length field
  };
  for (const Case& c : {Case{256, 6 + 2 * 1 + 1 + 4}, Case{257, 6 + 2 * 2 + 1 + 4}, Case{65536, 6 + 2 * 2 + 1 + 4},
                        Case{65537, 6 + 2 * 4 + 1 + 4}}) {
    const Bytes b = segment({c.number, 38, 3, {7, 200}, Bytes(5, 0)});
    Result<SegmentHeader> h = parse_segment_header(b, 0);
    ASSERT_TRUE(h) << c.number << ": " << h.error().message();
    EXPECT_EQ(h->number, c.number);
    EXPECT_EQ(h->type, 38);
    EXPECT_EQ(h->page, 3u);
    EXPECT_EQ(h->data_length, 5u);
    EXPECT_EQ(h->referred, (std::vector<uint32_t>{7, 200}));
    EXPECT_EQ(h->header_length, c.header_length) << c.number;
  }
  // A 4-byte page association.
  const Bytes b = segment({9, 48, 0x01020304, {}, {}, false, true});
  EXPECT_EQ(parse_segment_header(b, 0)->page, 0x01020304u);
}

TEST(SegmentHeader, LongReferredFormAcceptsUpTo65536) {
  SegmentFields s{70000, 0, 1, std::vector<uint32_t>(65536, 5), {}};
  Bytes b = segment(s);
  Result<SegmentHeader> h = parse_segment_header(b, 0);
  ASSERT_TRUE(h) << h.error().message();
  EXPECT_EQ(h->referred.size(), 65536u);
  EXPECT_EQ(h->header_length, b.size());

  s.referred.push_back(5);
  b = segment(s);
  EXPECT_EQ(parse_segment_header(b, 0).error().message(), "JBIG2: too many referred segments");
}

TEST(SegmentHeader, TruncationMessagesByWhereTheBytesEnd) {
  const Bytes full = segment({300, 38, 1, {1, 2}, {}});  // 6 + 4 refs + 1 page + 4 length
  struct Case {
    size_t keep;
    const char* message;
  };
  const Case cases[] = {{3, "JBIG2: truncated segment header"}, {4, "JBIG2: truncated header"},
                        {5, "JBIG2: truncated header"},         {9, "JBIG2: truncated referred segments"},
                        {10, "JBIG2: truncated header"},        {13, "JBIG2: truncated segment header"}};
  for (const Case& c : cases) {
    const Bytes cut(full.begin(), full.begin() + static_cast<long>(c.keep));
    Result<SegmentHeader> h = parse_segment_header(cut, 0);
    ASSERT_FALSE(h) << c.keep;
    EXPECT_EQ(h.error().message(), c.message) << c.keep;
    EXPECT_EQ(h.error().kind(), ErrorKind::Codec);
  }
  EXPECT_EQ(read_header_u32(full, SIZE_MAX - 1).error().message(), "JBIG2: truncated segment header");
  // Long referred form cut inside its count.
  const Bytes long_form{0, 0, 0, 1, 0, 0xE0, 0, 0};
  EXPECT_EQ(parse_segment_header(long_form, 0).error().message(), "JBIG2: truncated segment header");
}

TEST(SplitSegments, EmbeddedFormCutsShortDataAndIgnoresTrailingBytes) {
  const Bytes b = concat({segment({1, 48, 1, {}, Bytes(19, 0)}), segment({2, 49, 1, {}, {}}), Bytes{0x00, 0x01}});
  Result<std::vector<Segment>> s = split_segments(b);
  ASSERT_TRUE(s) << s.error().message();
  ASSERT_EQ(s->size(), 2u);
  EXPECT_EQ((*s)[0].data.size(), 19u);
  EXPECT_EQ((*s)[1].type, 49);

  // Data shorter than declared is cut to what is there.
  Bytes cut = segment({1, 38, 1, {}, Bytes(30, 7)});
  cut.resize(cut.size() - 10);
  s = split_segments(cut);
  ASSERT_EQ(s->size(), 1u);
  EXPECT_EQ((*s)[0].data.size(), 20u);

  EXPECT_EQ(split_segments(Bytes{1, 2, 3}).error().message(), "JBIG2: truncated segment header");
}

TEST(SplitSegments, ImmediateGenericRegionOfUnknownLengthEndsAfterItsMarker) {
  for (bool mmr : {false, true}) {
    Bytes data = testing::region_info(10, 100, 0, 0, 0);
    data.push_back(mmr ? 1 : 0);           // generic flags
    data.insert(data.end(), {1, 2, 3, 4, 5, 6, 7, 8});  // coded data
    data.push_back(mmr ? 0x00 : 0xFF);
    data.push_back(mmr ? 0x00 : 0xAC);
    testing::put32(data, 10);              // row count
    const Bytes b = concat({segment({1, 38, 1, {}, data, true}), segment({2, 49, 1, {}, {}})});
    Result<std::vector<Segment>> s = split_segments(b);
    ASSERT_TRUE(s) << s.error().message();
    ASSERT_EQ(s->size(), 2u) << mmr;
    EXPECT_TRUE((*s)[0].unknown_length);
    EXPECT_EQ((*s)[0].data.size(), data.size());
    EXPECT_EQ((*s)[1].type, 49);
  }
  // Other types of unknown length take the rest of the input.
  const Bytes b = concat({segment({1, 6, 1, {}, Bytes(30, 0xFF), true}), segment({2, 49, 1, {}, {}})});
  Result<std::vector<Segment>> s = split_segments(b);
  ASSERT_EQ(s->size(), 1u);
  EXPECT_EQ((*s)[0].data.size(), 30u + 11u);
}

TEST(SplitSegments, FileFormsSequentialAndRandomAccess) {
  const Bytes sig{0x97, 0x4A, 0x42, 0x32, 0x0D, 0x0A, 0x1A, 0x0A};
  EXPECT_EQ(split_segments(sig).error().message(), "JBIG2: truncated file header");
  Result<std::vector<Segment>> none = split_segments(concat({sig, Bytes{0x03}}));
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());

  // Sequential, page count present (flags bit 1 clear): 4 bytes skipped.
  const Bytes seq = concat({sig, Bytes{0x01, 0, 0, 0, 1}, segment({1, 48, 1, {}, Bytes(19, 0)}),
                            segment({2, 51, 0, {}, {}}), segment({3, 48, 1, {}, Bytes(19, 0)})});
  Result<std::vector<Segment>> s = split_segments(seq);
  ASSERT_TRUE(s) << s.error().message();
  ASSERT_EQ(s->size(), 2u);  // nothing after end of file
  EXPECT_EQ((*s)[1].type, 51);

  // Random access: headers first, then the data parts in header order.
  Bytes h1 = segment({1, 48, 1, {}, {}});
  h1[h1.size() - 1] = 19;  // declares 19 bytes, given later
  Bytes h2 = segment({2, 53, 1, {}, {}});
  h2[h2.size() - 1] = 3;
  Bytes data1(19, 0xAA);
  // The headers end at the end-of-file header; without it the data would
  // be read as headers.
  const Bytes eof = segment({3, 51, 0, {}, {}});
  const Bytes ra = concat({sig, Bytes{0x02}, h1, h2, eof, data1, Bytes{1, 2}});
  s = split_segments(ra);
  ASSERT_TRUE(s) << s.error().message();
  ASSERT_EQ(s->size(), 3u);
  EXPECT_EQ((*s)[0].data.size(), 19u);
  EXPECT_EQ((*s)[0].data[0], 0xAA);
  EXPECT_EQ((*s)[1].data.size(), 2u);  // cut at the end of the input
  EXPECT_EQ((*s)[1].data[0], 1);
  EXPECT_FALSE((*s)[1].unknown_length);
}

TEST(SplitSegments, TakesAtMostTheLargestCountOfSegments) {
  const Bytes one = segment({1, 62, 1, {}, {}});
  Bytes many;
  many.reserve(one.size() * (kMaxSegments + 5));
  for (size_t i = 0; i < kMaxSegments + 5; ++i) many.insert(many.end(), one.begin(), one.end());
  EXPECT_EQ(split_segments(many)->size(), kMaxSegments);
}

}  // namespace
}  // namespace kx::jbig2
