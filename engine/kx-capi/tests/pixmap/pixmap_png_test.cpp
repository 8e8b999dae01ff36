// kx_pixmap_png: its checks in order, the compression choices, and the
// premultiplied alpha of engine pixmaps written straight exactly once.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../support/render_fixtures.h"

namespace kx::capi_test {
namespace pixmap_png_test {
namespace {

// Frees the PNG when the scope ends, also on the early return of a failed ASSERT.
struct BufferGuard {
  KxBuffer buf{};
  ~BufferGuard() { kx_free_buffer(&buf); }
};

// A caller's pixmap over `bytes`, rows of `stride` bytes.
KxPixmap view(std::vector<uint8_t>& bytes, int32_t width, int32_t height, uint32_t channels, size_t stride) {
  // Only borrows the vector, which must outlive the pixmap and not be resized while it is in use.
  return KxPixmap{width, height, channels, stride, bytes.data(), bytes.size()};
}

TEST(PixmapPng, ChecksInOrderLeaveTheRecordZeroed) {
  std::vector<uint8_t> bytes(64, 0x80);
  const KxPixmap good = view(bytes, 2, 2, 3, 6);
  EXPECT_EQ(kx_pixmap_png(&good, -1, nullptr), 10);
  EXPECT_STREQ(kx_last_error(), "invalid argument: out must not be NULL");

  struct Case {
    KxPixmap pix;
    bool null_pix;
    int compression;
    const char* message;
  };
  // These cases share code 10, so the message alone shows which check refused the call. A stride
  // of 5 is below the 2 x 3 = 6 bytes of a row, although 64 bytes would be plenty. Three rows of
  // SIZE_MAX / 2 bytes are more than size_t can hold, which must be noticed before the size is
  // compared with the 64 bytes.
  const Case cases[] = {
      {good, true, 10, "invalid argument: pixmap must not be NULL"},  // before the compression
      {view(bytes, 2, 2, 0, 6), false, -1, "invalid argument: pixmap with 0 channels"},
      {view(bytes, 2, 2, 5, 10), false, -1, "invalid argument: pixmap with 5 channels"},
      {view(bytes, 2, 2, 3, 5), false, -1, "invalid argument: pixmap data is smaller than width x height"},
      {KxPixmap{2, 2, 3, 6, bytes.data(), 11}, false, -1, "invalid argument: pixmap data is smaller than width x height"},
      {KxPixmap{2, 2, 3, 6, nullptr, 64}, false, -1, "invalid argument: pixmap data is smaller than width x height"},
      {KxPixmap{2, 3, 4, SIZE_MAX / 2, bytes.data(), 64}, false, -1, "invalid argument: pixmap size overflows"},
      {good, false, 10, "invalid argument: compression must be -1, 0-9 or 100"},
      {good, false, -2, "invalid argument: compression must be -1, 0-9 or 100"},
      {good, false, 99, "invalid argument: compression must be -1, 0-9 or 100"},
  };
  for (const Case& c : cases) {
    // Left without a guard, because the stale pointer is not memory of the library and must not be
    // freed by it.
    KxBuffer out{reinterpret_cast<uint8_t*>(&bytes), 7, 7};  // stale values the call must clear
    EXPECT_EQ(kx_pixmap_png(c.null_pix ? nullptr : &c.pix, c.compression, &out), 10) << c.message;
    EXPECT_STREQ(kx_last_error(), c.message);
    EXPECT_EQ(out.data, nullptr);
    EXPECT_EQ(out.len, 0u);
    EXPECT_EQ(out.cap, 0u);
  }
}

TEST(PixmapPng, EveryCompressionChoiceKeepsThePixels) {
  // Rows wider than the pixels: the padding must not reach the file.
  for (uint32_t channels : {1u, 3u}) {
    const int32_t w = 37, h = 11;
    // 37 + 5 = 42 bytes for gray and 111 + 5 = 116 for RGB; the last 5 of a row keep the fill
    // value 0xEE.
    const size_t stride = size_t{w} * channels + 5;
    std::vector<uint8_t> bytes(stride * h, 0xEE);
    for (int32_t y = 0; y < h; ++y)
      for (size_t i = 0; i < size_t{w} * channels; ++i) bytes[y * stride + i] = static_cast<uint8_t>(i * 7 + y * 13);
    const KxPixmap pix = view(bytes, w, h, channels, stride);
    // The default, both ends and two middle values of 0-9, and the separate choice 100; PNG is
    // lossless, so the same pixels must come back from each of them.
    for (int compression : {-1, 0, 1, 6, 9, 100}) {
      // Declared inside the loop, so one file is freed before the next is written.
      BufferGuard png;
      ASSERT_EQ(kx_pixmap_png(&pix, compression, &png.buf), 0) << kx_last_error();
      EXPECT_GE(png.buf.cap, png.buf.len);
      const auto decoded = decode_png(png.buf.data, png.buf.len, channels);
      ASSERT_TRUE(decoded) << "compression " << compression;
      ASSERT_EQ(decoded->width, uint32_t(w));
      ASSERT_EQ(decoded->height, uint32_t(h));
      // The decoded rows are packed while the caller's are padded: in RGB, row 1 starts at byte
      // 111 of the decoded pixels and at byte 116 of the source.
      for (int32_t y = 0; y < h; ++y)
        for (size_t i = 0; i < size_t{w} * channels; ++i)
          ASSERT_EQ(decoded->pixels[y * w * channels + i], bytes[y * stride + i])
              << "channels " << channels << " compression " << compression << " row " << y << " byte " << i;
    }
  }
}

TEST(PixmapPng, PremultipliedAlphaIsWrittenStraightOnce) {
  // Colours are divided by alpha with rounding, (c x 255 + alpha / 2) / alpha: 64 at alpha 128
  // gives (16320 + 64) / 128 = 128, and 1 at alpha 100 gives (255 + 50) / 100 = 3. A result above
  // 255 is clamped, as with 200 at alpha 100, which would be 510.
  struct Case {
    std::vector<uint8_t> in;   // one pixel as the caller holds it
    std::vector<uint8_t> out;  // the same pixel in the file
  };
  const Case cases[] = {
      {{64, 64, 64, 128}, {128, 128, 128, 128}},  // a second division would give 255
      {{10, 200, 3, 255}, {10, 200, 3, 255}},     // opaque: as it is
      {{10, 20, 30, 0}, {10, 20, 30, 0}},         // transparent: colours kept, not zeroed
      {{200, 100, 1, 100}, {255, 255, 3, 100}},   // beyond its alpha: clamped; 1 rounds to 3
      {{50, 100}, {128, 100}},                    // gray and alpha
      {{1, 2}, {128, 2}},                         // (255 + 1) / 2
  };
  for (const Case& c : cases) {
    // A working copy, so that c.in remains as the reference for the check that the call left the
    // caller's pixels alone.
    std::vector<uint8_t> bytes = c.in;
    const uint32_t channels = static_cast<uint32_t>(bytes.size());
    const KxPixmap pix = view(bytes, 1, 1, channels, channels);
    BufferGuard png;
    ASSERT_EQ(kx_pixmap_png(&pix, -1, &png.buf), 0) << kx_last_error();
    const auto decoded = decode_png(png.buf.data, png.buf.len, channels);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixels, c.out) << "input " << int(c.in[0]) << " alpha " << int(c.in.back());
    EXPECT_EQ(bytes, c.in) << "the caller's pixels must stay premultiplied";
  }
}

TEST(PixmapPng, EmptyPixmapIsRefused) {
  std::vector<uint8_t> bytes(16, 0);
  // Four rows of 4 bytes fit the 16 bytes, so the data is not too small in either case and the
  // empty side is what gets refused.
  for (const auto& [w, h] : {std::pair{0, 4}, std::pair{4, 0}}) {
    const KxPixmap pix = view(bytes, w, h, 1, 4);
    BufferGuard png;
    // The exact code is left open here; what counts is that the call fails and hands out no
    // buffer.
    EXPECT_NE(kx_pixmap_png(&pix, -1, &png.buf), 0);
    EXPECT_EQ(png.buf.data, nullptr);
  }
}

}  // namespace
}  // namespace pixmap_png_test
}  // namespace kx::capi_test
