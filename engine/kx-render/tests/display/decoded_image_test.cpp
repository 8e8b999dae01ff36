/*
 * Checks the creation of decoded images and the smaller copies made from them, by whole-block
 * averaging (reduced) or by weighted boxes (resampled). Small cases compare against numbers worked
 * out by hand, large ones against plain reference loops that share no pixel code with the tested
 * calls. Both kinds of copy land in one bounded list owned by the source image, so the tests on
 * that list depend on the order of their requests. Comparing returned pointers tells a kept copy
 * from one computed anew, while comparing bytes tells whether the pixels agree.
 */
#include "kx/render/decoded_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace kx {
namespace {

// Values wrap modulo 256: with step 7, index 37 gives 259, stored as 3.
std::vector<uint8_t> ramp(size_t n, uint32_t step = 1) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * step);
  return v;
}

// Copies the pixels out, so that comparing two results compares contents rather than addresses.
std::vector<uint8_t> bytes_of(const DecodedImage& im) { return {im.data(), im.data() + im.byte_size()}; }

TEST(DecodedImageTest, CreateRefusesEmptySizesAndShortData) {
  struct Case {
    uint32_t w, h;
    ImageKind kind;
    size_t bytes;
    bool made;
  };
  // The sizes sit on both sides of the exact need: 10 x 10 RGB takes 300 bytes, 3 x 2 RGBA takes
  // 24. The zero-sized cases bring 10 bytes, so an empty side is the reason for their refusal, not
  // a lack of data.
  const Case cases[] = {
      {0, 10, ImageKind::Gray, 10, false},  {10, 0, ImageKind::Mask, 10, false},
      {10, 10, ImageKind::Rgb, 299, false}, {10, 10, ImageKind::Rgb, 300, true},
      {3, 2, ImageKind::Rgba, 23, false},   {3, 2, ImageKind::Rgba, 24, true},
      {5, 1, ImageKind::Gray, 9, true},  // longer data is fine
  };
  for (const Case& c : cases) {
    auto im = DecodedImage::create(c.w, c.h, c.kind, std::vector<uint8_t>(c.bytes));
    EXPECT_EQ(im != nullptr, c.made) << c.w << "x" << c.h << " " << c.bytes;
    if (im) {
      // The size follows from the dimensions, not from the data handed in: 5 x 1 gray made from 9
      // bytes reports 5. Widening the width first keeps the product in 64 bits.
      EXPECT_EQ(im->byte_size(), uint64_t{c.w} * c.h * image_kind_bytes(c.kind));
      EXPECT_EQ(im->copy_count(), 0u);
    }
  }
  // The largest size overflows no count: it is refused for its short data.
  EXPECT_FALSE(DecodedImage::create(UINT32_MAX, UINT32_MAX, ImageKind::Rgba, std::vector<uint8_t>(16)));
}

TEST(DecodedImageTest, SharedBytesAreBorrowedNotCopied) {
  SharedBytes shared = SharedBytes::copy_of(Bytes(ramp(12)));
  auto im = DecodedImage::create(4, 1, ImageKind::Rgb, shared);
  ASSERT_TRUE(im);
  EXPECT_EQ(im->data(), shared.data());
  // 5 x 1 RGB needs 15 bytes and the shared buffer has 12, so the length check covers borrowed
  // data too.
  EXPECT_FALSE(DecodedImage::create(5, 1, ImageKind::Rgb, shared));
}

TEST(DecodedImageTest, ReducedAveragesBlocksWithSmallerEdgeBoxes) {
  // 5 x 3 gray: the last column averages 1 x 2 pixels, the last row 2 x 1.
  auto im = DecodedImage::create(5, 3, ImageKind::Gray, ramp(15, 10));
  auto r = DecodedImage::reduced(im, 2, 2);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->width(), 3u);
  EXPECT_EQ(r->height(), 2u);
  // Rows 0..1: (0,10,50,60)/4=30, (20,30,70,80)/4=50, (40,90)/2=65;
  // row 2: (100,110)/2=105, (120,130)/2=125, 140.
  EXPECT_EQ(bytes_of(*r), (std::vector<uint8_t>{30, 50, 65, 105, 125, 140}));

  // 0 and 255 by (2, 1) round half up to 128.
  auto pair = DecodedImage::create(2, 1, ImageKind::Gray, std::vector<uint8_t>{0, 255});
  EXPECT_EQ(bytes_of(*DecodedImage::reduced(pair, 2, 1)), (std::vector<uint8_t>{128}));

  // 3 x 3 of 0..8 by (2, 2): blocks of 4, 2, 2 and 1 pixels.
  auto nine = DecodedImage::create(3, 3, ImageKind::Gray, ramp(9));
  EXPECT_EQ(bytes_of(*DecodedImage::reduced(nine, 2, 2)), (std::vector<uint8_t>{2, 4, 7, 8}));

  // Premultiplied RGBA is averaged as stored, channel by channel.
  auto rgba = DecodedImage::create(2, 1, ImageKind::Rgba, std::vector<uint8_t>{10, 20, 30, 40, 11, 21, 31, 41});
  auto rr = DecodedImage::reduced(rgba, 2, 1);
  EXPECT_EQ(rr->kind(), ImageKind::Rgba);
  EXPECT_EQ(bytes_of(*rr), (std::vector<uint8_t>{11, 21, 31, 41}));
}

TEST(DecodedImageTest, ReducedCopiesAreKeptFourAtMostOldestOut) {
  auto im = DecodedImage::create(40, 40, ImageKind::Rgb, ramp(4800, 7));
  // With nothing to reduce, the source itself comes back and no place in its list is used.
  EXPECT_EQ(DecodedImage::reduced(im, 1, 1), im);
  EXPECT_EQ(DecodedImage::reduced(im, 0, 1), im);
  EXPECT_EQ(im->copy_count(), 0u);

  auto first = DecodedImage::reduced(im, 2, 2);
  EXPECT_EQ(DecodedImage::reduced(im, 2, 2), first);
  // The list belongs to the source; a reduced copy starts with an empty one of its own.
  EXPECT_EQ(first->copy_count(), 0u);
  // A factor of 0 counts as 1: (3, 0) is (3, 1).
  auto three = DecodedImage::reduced(im, 3, 0);
  EXPECT_EQ(three->height(), 40u);
  EXPECT_EQ(DecodedImage::reduced(im, 3, 1), three);

  DecodedImage::reduced(im, 4, 4);
  DecodedImage::reduced(im, 5, 5);
  EXPECT_EQ(im->copy_count(), 4u);
  DecodedImage::reduced(im, 6, 6);  // pushes out (2, 2)
  EXPECT_EQ(im->copy_count(), 4u);
  auto again = DecodedImage::reduced(im, 2, 2);
  // Holding the old copy in first keeps its memory in use, so the new copy cannot land at the same
  // address and the pointer comparison is sound. The same goes for three below.
  EXPECT_NE(again, first);
  EXPECT_EQ(bytes_of(*again), bytes_of(*first));
  // That pushed out (3, 1), which is computed again.
  EXPECT_NE(DecodedImage::reduced(im, 3, 1), three);
}

TEST(DecodedImageTest, HugeFactorsAverageWithoutOverflow) {
  // A single block of 4096 x 4113 pixels of 255: a 32-bit sum would wrap.
  std::vector<uint8_t> white(size_t{4096} * 4113, 255);
  auto im = DecodedImage::create(4096, 4113, ImageKind::Gray, std::move(white));
  // The sum is 16,846,848 x 255 = 4,295,946,240, just above 2^32 = 4,294,967,296. Wrapped, it
  // would be 978,944 and the average would come out as 0 instead of 255.
  auto r = DecodedImage::reduced(im, 4096, 4113);
  ASSERT_EQ(r->width(), 1u);
  EXPECT_EQ(r->data()[0], 255);
}

TEST(DecodedImageTest, ResampledWithFlatImageKeepsItsValue) {
  auto flat = DecodedImage::create(37, 23, ImageKind::Rgb, std::vector<uint8_t>(37 * 23 * 3, 201));
  // The boxes end at 0.3 + 10 x 3.7 = 37.3, past the last column, and the rows likewise end at
  // 23.1. A flat image keeps its value only if the weights of each box, edge boxes included, add
  // up to the full unit.
  const auto cols = box_weights(37, 10, 0.3, 3.7);
  const auto rows = box_weights(23, 7, 0.1, 23.0 / 7);
  auto r = DecodedImage::resampled(flat, {1, 2, 3, 4, 10, 7}, cols, rows);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->width(), 10u);
  EXPECT_EQ(r->height(), 7u);
  for (uint8_t b : bytes_of(*r)) ASSERT_EQ(b, 201);
}

TEST(DecodedImageTest, ResampledAveragesAreasAndIsKeptByKey) {
  // 4 x 2 gray halved on both axes: each output pixel is the mean of 2 x 2.
  auto im = DecodedImage::create(4, 2, ImageKind::Gray, std::vector<uint8_t>{0, 100, 200, 40, 20, 60, 0, 0});
  const ResampleKey key{8192, 0, 8192, 0, 2, 1};
  auto r = DecodedImage::resampled(im, key, box_weights(4, 2, 0, 2), box_weights(2, 1, 0, 2));
  ASSERT_TRUE(r);
  EXPECT_EQ(bytes_of(*r), (std::vector<uint8_t>{45, 60}));
  // The tables are built afresh here, so the match comes from the key and not from the identity of
  // the tables.
  EXPECT_EQ(DecodedImage::resampled(im, key, box_weights(4, 2, 0, 2), box_weights(2, 1, 0, 2)), r);
  // Another key is another copy, even over the same tables.
  ResampleKey other = key;
  other[1] = 1;
  EXPECT_NE(DecodedImage::resampled(im, other, box_weights(4, 2, 0, 2), box_weights(2, 1, 0, 2)), r);
  // Resampled and reduced copies share the list of four.
  DecodedImage::reduced(im, 2, 1);
  DecodedImage::reduced(im, 4, 1);
  EXPECT_EQ(im->copy_count(), 4u);
  DecodedImage::reduced(im, 4, 2);
  // The five distinct requests were key, other, (2, 1), (4, 1) and (4, 2). The fifth pushed out
  // the first, so asking for key again makes a new object.
  EXPECT_NE(DecodedImage::resampled(im, key, box_weights(4, 2, 0, 2), box_weights(2, 1, 0, 2)), r);
}

// The box average and the two-pass resampling worked out plainly, pixel by
// pixel, as the reference for the copies made on the worker pool.
std::vector<uint8_t> plain_reduction(const DecodedImage& im, uint32_t fx, uint32_t fy) {
  const size_t ch = im.pixel_bytes();
  // Rounds up so that leftover pixels get a block: 700 columns by 3 give 234 blocks, the last one
  // a single pixel wide. Both factors must be at least 1.
  const uint32_t ow = (im.width() + fx - 1) / fx, oh = (im.height() + fy - 1) / fy;
  std::vector<uint8_t> out;
  for (uint32_t j = 0; j < oh; ++j) {
    for (uint32_t i = 0; i < ow; ++i) {
      for (size_t k = 0; k < ch; ++k) {
        uint64_t sum = 0, n = 0;
        for (uint32_t y = j * fy; y < std::min(im.height(), (j + 1) * fy); ++y) {
          // n counts the pixels really visited, so clipped edge blocks are divided by their own
          // size and not by fx * fy.
          for (uint32_t x = i * fx; x < std::min(im.width(), (i + 1) * fx); ++x, ++n) sum += im.row(y)[x * ch + k];
        }
        out.push_back(static_cast<uint8_t>((sum + n / 2) / n));
      }
    }
  }
  return out;
}

std::vector<uint8_t> plain_resampling(const DecodedImage& im, const std::vector<BoxWeights>& cols,
                                      const std::vector<BoxWeights>& rows) {
  const size_t ch = im.pixel_bytes();
  // Horizontal pass for one channel of one source row. Positions past the right or bottom edge
  // read the last pixel again. Weights totalling 65536 leave the mean with 8 fraction bits: a mean
  // of 50 becomes 12800. This rounding comes before the vertical pass, so swapping the passes
  // could change results.
  auto mid = [&](uint64_t y, const BoxWeights& col, size_t k) {
    uint32_t s = 0;
    for (size_t t = 0; t < col.weights.size(); ++t) {
      s += im.row(static_cast<uint32_t>(std::min<uint64_t>(y, im.height() - 1)))
               [std::min<uint64_t>(col.first + t, im.width() - 1) * ch + k] * col.weights[t];
    }
    return std::min<uint32_t>((s + 128) >> 8, 65535);
  };
  std::vector<uint8_t> out;
  for (const BoxWeights& row : rows) {
    for (const BoxWeights& col : cols) {
      for (size_t k = 0; k < ch; ++k) {
        // Starts at half of 2^24, so the final shift rounds to nearest. Row means 12800 and 10240
        // with weights of 32768 each add 754,974,720, which is 45 x 2^24, and give 45.
        uint32_t a = 1u << 23;
        for (size_t t = 0; t < row.weights.size(); ++t) a += mid(row.first + t, col, k) * row.weights[t];
        out.push_back(static_cast<uint8_t>(a >> 24));
      }
    }
  }
  return out;
}

TEST(DecodedImageTest, LargeSourcesGiveTheSameCopiesOnThePool) {
  // Above 0x3FFFF pixels the rows are computed on the worker pool; small
  // sources in order. Both must match the plain arithmetic.
  for (const uint32_t w : {700u, 70u}) {
    const uint32_t h = 401;
    auto im = DecodedImage::create(w, h, ImageKind::Rgba, ramp(size_t{w} * h * 4, 13));
    auto reduced = DecodedImage::reduced(im, 3, 5);
    EXPECT_EQ(bytes_of(*reduced), plain_reduction(*im, 3, 5)) << w;
    const auto cols = box_weights(w, w / 7, 0.25, 7.0);
    const auto rows = box_weights(h, 61, 0.5, h / 61.5);
    auto resampled = DecodedImage::resampled(im, {0, 0, 0, 0, w / 7, 61}, cols, rows);
    ASSERT_TRUE(resampled);
    EXPECT_EQ(bytes_of(*resampled), plain_resampling(*im, cols, rows)) << w;
  }
  // Gray and RGB take their own channel paths.
  for (const ImageKind kind : {ImageKind::Gray, ImageKind::Rgb}) {
    // Sized for RGB; gray uses only the first third, as longer data is accepted.
    auto im = DecodedImage::create(33, 20, kind, ramp(33 * 20 * 3, 29));
    const auto cols = box_weights(33, 10, 0.1, 3.3);
    const auto rows = box_weights(20, 19, 0, 20.0 / 19);
    EXPECT_EQ(bytes_of(*DecodedImage::resampled(im, {}, cols, rows)), plain_resampling(*im, cols, rows));
  }
}

TEST(DecodedImageTest, ThreadsAskingForCopiesAtOnceAgree) {
  auto im = DecodedImage::create(64, 64, ImageKind::Gray, ramp(4096, 3));
  // Computed from a separate image, so the shared one starts the race with no copies kept.
  const auto expected = bytes_of(*DecodedImage::reduced(DecodedImage::create(64, 64, ImageKind::Gray, ramp(4096, 3)), 3, 3));
  std::vector<std::thread> threads;
  // One int per thread: each writes its own element without a lock, which a packed vector of bool
  // would not allow.
  std::vector<int> good(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      // Seven factors compete for four places, so copies are pushed out while other threads still
      // ask for them. Each thread's r keeps its copy alive while the bytes are read.
      for (uint32_t f = 2; f < 9; ++f) {
        auto r = DecodedImage::reduced(im, f, f);
        if (f == 3 && bytes_of(*r) == expected) ++good[t];
      }
    });
  }
  // Joining first makes the counters and the list settled before they are read. Factor 3 comes up
  // once per thread, hence exactly 1.
  for (auto& th : threads) th.join();
  for (int g : good) EXPECT_EQ(g, 1);
  EXPECT_LE(im->copy_count(), DecodedImage::kMaxCopies);
}

}  // namespace
}  // namespace kx
