// Progressive files with more scans than any sound one: the scans past the
// 128th are never read, at full size (the library stops, the own decoder
// takes over) or reduced, and a stop request ends the decode between them.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "jpeg_fixtures.h"
#include "kx/codecs/dct.h"
#include "kx/codecs/dct_scaled.h"
#include "kx/testing/many_scan_jpeg.h"

namespace kx {
namespace {

constexpr size_t kReadScans = 128;

std::vector<uint8_t> bytes_of(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::string picture(uint32_t side, uint32_t seed) {
  const jpeg_test::Image img = jpeg_test::make_picture(side, side, 1, seed, 40);
  return std::string(img.bytes.begin(), img.bytes.end());
}

// The scans of a progressive picture, then those of another picture of the
// same size repeated until `scans`: a decoder that reads past the 128th
// scan draws some of the second picture.
std::string two_pictures(uint32_t side, size_t scans) {
  const testing::ScanSplit first = testing::split_scans(testing::many_scan_jpeg(picture(side, 1), side, side, 1, 0));
  const testing::ScanSplit second = testing::split_scans(testing::many_scan_jpeg(picture(side, 2), side, side, 1, 0));
  std::string out = first.head;
  size_t n = 0;
  for (; n < first.scans.size(); ++n) out += first.scans[n];
  // Its first scan uses tables the head defines: only the others are taken.
  for (size_t k = 0; n < scans; ++n, ++k) out += second.scans[1 + k % (second.scans.size() - 1)];
  return out + first.tail;
}

// The same file cut after its first `scans` scans.
std::string first_scans(const std::string& jpeg, size_t scans) {
  const testing::ScanSplit split = testing::split_scans(jpeg);
  std::string out = split.head;
  for (size_t i = 0; i < scans && i < split.scans.size(); ++i) out += split.scans[i];
  return out + split.tail;
}

TEST(DctScanLimit, ScansPastTheLimitAreNotRead) {
  const std::vector<uint8_t> jpeg = bytes_of(two_pictures(96, 600));
  const std::vector<uint8_t> read = bytes_of(first_scans(std::string(jpeg.begin(), jpeg.end()), kReadScans));
  ASSERT_EQ(testing::split_scans(std::string(jpeg.begin(), jpeg.end())).scans.size(), 600u);
  struct Case {
    uint8_t reduction;
    int n;  // the own decoder's samples a block side at that reduction
  };
  for (const Case c : {Case{0, 8}, Case{1, 4}, Case{3, 1}}) {
    DctParams params;
    params.reduction = c.reduction;
    Result<CodecRaster> all = decode_dct(jpeg, params);
    ASSERT_TRUE(all) << int{c.reduction} << ": " << all.error().to_string();
    DecodeBudget budget(Limits{});
    Result<DctPixels> limited = decode_scans(c.n, read, params, budget);
    ASSERT_TRUE(limited) << int{c.reduction};
    EXPECT_EQ(all->pixels, limited->bytes) << "reduction " << int{c.reduction};
  }
  // The library alone would read them all: its decode of the first 128
  // scans differs from that of the whole file.
  EXPECT_NE(jpeg_test::read_jpeg(jpeg).bytes, jpeg_test::read_jpeg(read).bytes);
}

TEST(DctScanLimit, StopRequestEndsTheDecodeBetweenScans) {
  // Every scan a pass over the blocks, read as the library reads them at
  // full size and as the own decoder reads them reduced.
  const std::vector<uint8_t> jpeg = bytes_of(testing::many_scan_jpeg(picture(256, 3), 256, 256, 1, 5000));
  for (uint8_t reduction : {0, 2}) {
    struct Count {
      std::atomic<int> polls{0};
      int raise_at = 0;
    } count;
    count.raise_at = 4;
    DctParams params;
    params.reduction = reduction;
    params.cancel = CancelFlag([](void* c) {
      auto* n = static_cast<Count*>(c);
      return ++n->polls >= n->raise_at;
    }, &count);
    Result<CodecRaster> r = decode_dct(jpeg, params);
    ASSERT_FALSE(r) << int{reduction};
    EXPECT_EQ(r.error().message(), "DCT: decode stopped by the caller") << int{reduction};
    // Asked again only a few times after the request: no decoder went on.
    EXPECT_LE(count.polls.load(), count.raise_at + 4) << int{reduction};
  }
}

}  // namespace
}  // namespace kx
