// kx_pixmap_jpeg: its checks in order, the size limits, the quality clamp,
// alpha laid over white, gray files of one component, and the caller's
// rows (padding and all) read back by djpeg and by kx_pixmap_decode.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {
namespace pixmap_jpeg_test {
namespace {

// Frees the encoded file at the end of the scope, also when a failed ASSERT returns early from the
// test.
struct BufferGuard {
  KxBuffer buf{};
  ~BufferGuard() { kx_free_buffer(&buf); }
  // Copies the file out, so the vector stays valid after the destructor has freed buf.
  std::vector<uint8_t> bytes() const { return {buf.data, buf.data + buf.len}; }
};

struct PixmapGuard {
  KxPixmap pix{};
  ~PixmapGuard() { kx_free_pixmap(&pix); }
};

// The pixmap borrows the vector's memory: the vector must outlive it and keep its size, and the
// result must not go to kx_free_pixmap. len is the whole vector, so spare bytes behind the last
// row count as well.
KxPixmap view(std::vector<uint8_t>& bytes, int32_t width, int32_t height, uint32_t channels, size_t stride) {
  return KxPixmap{width, height, channels, stride, bytes.data(), bytes.size()};
}

// The file's bytes, or empty when the call fails.
std::vector<uint8_t> jpeg_of(const KxPixmap& pix, int quality) {
  BufferGuard out;
  // EXPECT rather than ASSERT, because gtest's fatal checks can only stand in functions that
  // return void.
  EXPECT_EQ(kx_pixmap_jpeg(&pix, quality, &out.buf), 0) << kx_last_error();
  return out.bytes();
}

// djpeg's reading of the file as PNM (P5 for gray, P6 for colour).
std::string djpeg_pnm(const std::vector<uint8_t>& file) {
  kx::testing::TempDir dir;
  const auto path = dir.file("in.jpg");
  // The stream is a temporary that closes at the end of this statement, so the whole file is on
  // disk before djpeg opens it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                              static_cast<std::streamsize>(file.size()));
  const auto out = kx::testing::run_tool({"djpeg", "-pnm", path.string()});
  // A tool that did not start or failed gives an empty string, which then fails the caller's check
  // of the PNM header.
  return out && out->exit_code == 0 ? out->out : std::string();
}

TEST(PixmapJpeg, ChecksInOrderLeaveTheRecordZeroed) {
  // Large enough to back a full row of 65536 RGB pixels, so the oversized cases pass the data
  // check and reach the size limits.
  std::vector<uint8_t> bytes(65536 * 3, 0x80);
  const KxPixmap good = view(bytes, 2, 2, 3, 6);
  EXPECT_EQ(kx_pixmap_jpeg(&good, 75, nullptr), 10);
  EXPECT_STREQ(kx_last_error(), "invalid argument: out must not be NULL");

  struct Case {
    KxPixmap pix;
    bool null_pix;
    int code;
    const char* message;
  };
  // Two rows of 6 bytes need 12, so a length of 11 is one short. A side of 65536 is refused as an
  // invalid argument (10), while 65501 gets past that check and is refused by the encoder itself,
  // hence code 6.
  const Case cases[] = {
      {good, true, 10, "invalid argument: pixmap must not be NULL"},
      {view(bytes, 2, 2, 0, 6), false, 10, "invalid argument: pixmap with 0 channels"},
      {view(bytes, 2, 2, 5, 10), false, 10, "invalid argument: pixmap with 5 channels"},
      {KxPixmap{2, 2, 3, 6, bytes.data(), 11}, false, 10,
       "invalid argument: pixmap data is smaller than width x height"},
      {KxPixmap{2, 2, 3, 6, nullptr, 64}, false, 10, "invalid argument: pixmap data is smaller than width x height"},
      // The pixmap is checked before its size is weighed against JPEG's.
      {KxPixmap{65536, 1, 3, 65536 * 3, bytes.data(), 100}, false, 10,
       "invalid argument: pixmap data is smaller than width x height"},
      {view(bytes, 65536, 1, 3, 65536 * 3), false, 10, "invalid argument: cannot store a 65536x1 image as JPEG"},
      {view(bytes, 1, 65536, 1, 1), false, 10, "invalid argument: cannot store a 1x65536 image as JPEG"},
      {view(bytes, 65501, 1, 1, 65501), false, 6,
       "codec error: JPEG encoding failed: Maximum supported image dimension is 65500 pixels"},
  };
  for (const Case& c : cases) {
    // A bare record and not a BufferGuard: its stale pointer leads to the test's own vector, which
    // the library must not free.
    KxBuffer out{reinterpret_cast<uint8_t*>(&bytes), 7, 7};  // stale values the call must clear
    EXPECT_EQ(kx_pixmap_jpeg(c.null_pix ? nullptr : &c.pix, 75, &out), c.code) << c.message;
    EXPECT_STREQ(kx_last_error(), c.message);
    EXPECT_EQ(out.data, nullptr);
    EXPECT_EQ(out.len, 0u);
    EXPECT_EQ(out.cap, 0u);
  }
}

TEST(PixmapJpeg, WidestImageDjpegReads) {
  std::vector<uint8_t> bytes(65500 * 3);
  // A slow ramp: 771 bytes are 257 pixels of one value, and the last byte gives 196499 / 771 =
  // 254, so the ramp does not wrap.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i / 771);
  const std::vector<uint8_t> file = jpeg_of(view(bytes, 65500, 1, 3, bytes.size()), 85);
  ASSERT_FALSE(file.empty());
  // The skip comes after the encoding, so the widest row is still encoded and checked where djpeg
  // is missing.
  if (!kx::testing::have_tool("djpeg")) GTEST_SKIP() << "djpeg (libjpeg-turbo-progs) is not installed";
  const std::string pnm = djpeg_pnm(file);
  // rfind from position 0 can only match at the start, which makes this a test of the prefix:
  // colour, 65500 x 1, 8 bits.
  EXPECT_EQ(pnm.rfind("P6\n65500 1\n255\n", 0), 0u);
}

TEST(PixmapJpeg, QualityBeyondItsRangeIsItsNearestEnd) {
  std::vector<uint8_t> bytes(24 * 16 * 3);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 37 % 251);
  const KxPixmap pix = view(bytes, 24, 16, 3, 72);
  const std::vector<uint8_t> q1 = jpeg_of(pix, 1), q100 = jpeg_of(pix, 100);
  // The two ends must differ first, or the comparisons below could not tell which end a quality
  // was clamped to.
  ASSERT_NE(q1, q100);
  struct Case {
    int quality;
    const std::vector<uint8_t>& same_as;
  };
  for (const Case& c : {Case{0, q1}, Case{-7, q1}, Case{250, q100}, Case{500, q100}}) {
    EXPECT_EQ(jpeg_of(pix, c.quality), c.same_as) << "quality " << c.quality;
  }
}

TEST(PixmapJpeg, AlphaIsLaidOverWhite) {
  struct Case {
    std::vector<uint8_t> pixel;  // premultiplied, alpha last
    // Premultiplied colour over white is c + 255 - alpha: 64 + 127 = 191 for the half-covered
    // pixel, 30 + 125 = 155 for the gray one.
    uint8_t seen;                // every colour sample decoded
    const char* why;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, 255, "transparent RGBA"},
      {{90, 90, 90, 255}, 90, "opaque RGBA"},
      {{64, 64, 64, 128}, 191, "half-covered RGBA"},
      {{0, 0}, 255, "transparent gray"},
      {{30, 130}, 155, "gray 30 at alpha 130"},
  };
  for (const Case& c : cases) {
    const auto channels = static_cast<uint32_t>(c.pixel.size());
    std::vector<uint8_t> bytes(8 * 8 * channels);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = c.pixel[i % channels];
    const std::vector<uint8_t> file = jpeg_of(view(bytes, 8, 8, channels, 8 * channels), 95);
    PixmapGuard decoded;
    ASSERT_EQ(kx_pixmap_decode(file.data(), file.size(), &decoded.pix), 0) << kx_last_error();
    // Three channels are expected for the gray inputs too: kx_pixmap_decode hands their
    // one-component files back as RGB.
    ASSERT_EQ(decoded.pix.channels, 3u) << c.why;
    // JPEG is lossy even on a flat 8 x 8 image, so a sample may be off by 2.
    for (size_t i = 0; i < decoded.pix.len; ++i) ASSERT_NEAR(decoded.pix.data[i], c.seen, 2) << c.why;
  }
}

TEST(PixmapJpeg, GrayPixmapsGiveOneComponent) {
  if (!kx::testing::have_tool("djpeg")) GTEST_SKIP() << "djpeg (libjpeg-turbo-progs) is not installed";
  for (uint32_t channels : {1u, 2u}) {
    // Filled with 255 so that the alpha of the two-channel pixmap is opaque; the loop below writes
    // only the first sample of a pixel.
    std::vector<uint8_t> bytes(16 * 4 * channels, 255);
    for (size_t i = 0; i < bytes.size(); i += channels) bytes[i] = static_cast<uint8_t>(i * 3);
    const std::string pnm = djpeg_pnm(jpeg_of(view(bytes, 16, 4, channels, 16 * channels), 85));
    EXPECT_EQ(pnm.rfind("P5\n16 4\n255\n", 0), 0u) << channels << " channels";
  }
}

TEST(PixmapJpeg, PaddedRowsComeBackClose) {
  // Rows wider than the pixels: the padding must not reach the file.
  const int32_t w = 45, h = 30;
  // 45 x 3 = 135 bytes of pixels and 9 of padding make a stride of 144.
  const size_t stride = size_t{w} * 3 + 9;
  std::vector<uint8_t> bytes(stride * h, 0);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* px = bytes.data() + y * stride + x * 3;
      // The gradients end at 44 x 5 = 220 and 29 x 8 = 232 without wrapping, so there are no hard
      // edges for JPEG to blur.
      px[0] = static_cast<uint8_t>(x * 5);
      px[1] = static_cast<uint8_t>(y * 8);
      px[2] = 160;
    }
    // Uneven padding: if it were read as pixels, the rows would shift and the comparison below
    // would break.
    for (size_t i = size_t{w} * 3; i < stride; ++i) bytes[y * stride + i] = static_cast<uint8_t>(i * 97);
  }
  const std::vector<uint8_t> file = jpeg_of(view(bytes, w, h, 3, stride), 95);
  PixmapGuard decoded;
  ASSERT_EQ(kx_pixmap_decode(file.data(), file.size(), &decoded.pix), 0) << kx_last_error();
  ASSERT_EQ(decoded.pix.width, w);
  ASSERT_EQ(decoded.pix.height, h);
  ASSERT_EQ(decoded.pix.channels, 3u);
  int worst = 0;
  // Both sides are indexed by their own stride, since the decoded rows need not have the caller's
  // padding.
  for (int32_t y = 0; y < h; ++y)
    for (size_t i = 0; i < size_t{w} * 3; ++i)
      worst = std::max(worst, std::abs(decoded.pix.data[y * decoded.pix.stride + i] - bytes[y * stride + i]));
  EXPECT_LE(worst, 10);
}

}  // namespace
}  // namespace pixmap_jpeg_test
}  // namespace kx::capi_test
