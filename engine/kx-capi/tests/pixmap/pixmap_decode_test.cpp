// kx_pixmap_decode: its checks in order, the formats it refuses, PNG alpha
// premultiplied only when some pixel needs it, and JPEG bytes of
// kx_pixmap_jpeg decoded back near the pixels they came from.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "../image/image_files.h"

namespace kx::capi_test {
namespace pixmap_decode_test {
namespace {

// Frees a pixmap that the library filled, also when an ASSERT leaves the test early. Use it only
// for decoded results: a pixmap whose data points into a test's own vector must stay a plain
// KxPixmap.
struct PixmapGuard {
  KxPixmap pix{};
  ~PixmapGuard() { kx_free_pixmap(&pix); }
  std::vector<uint8_t> bytes() const { return {pix.data, pix.data + pix.len}; }
};

// A record holding stale values that the call must clear.
KxPixmap stale(std::vector<uint8_t>& bytes) { return KxPixmap{3, 3, 3, 9, bytes.data(), 27}; }

// The pointer matters most: stale() aims it at a vector that the library didn't allocate, and
// after a refusal it must not pass for a result to be freed.
void expect_zeroed(const KxPixmap& p, const std::string& why) {
  EXPECT_EQ(p.width, 0) << why;
  EXPECT_EQ(p.height, 0) << why;
  EXPECT_EQ(p.channels, 0u) << why;
  EXPECT_EQ(p.stride, 0u) << why;
  EXPECT_EQ(p.data, nullptr) << why;
  EXPECT_EQ(p.len, 0u) << why;
}

TEST(PixmapDecode, ChecksAndRefusalsLeaveTheRecordZeroed) {
  const std::string png = png_file(1, 1, 3, {1, 2, 3});
  // Stands outside the table because there is no record here to find zeroed.
  EXPECT_EQ(kx_pixmap_decode(png.data(), png.size(), nullptr), 10);
  EXPECT_STREQ(kx_last_error(), "invalid argument: out must not be NULL");

  std::string damaged_png = png;
  // A PNG has 8 signature bytes and a 4-byte length before the first chunk type, so index 12 is
  // the "I" of IHDR. The signature stays whole: the file is still taken for a PNG and fails in the
  // decoder with 6, not as an unknown format with 3.
  damaged_png[12] = 'X';  // the header chunk's type
  struct Case {
    const char* what;
    const void* data;
    size_t len;
    int code;
    const char* message;
  };
  // Built without a length, so the string ends before its first zero byte: 7 bytes, enough for the
  // signature.
  const std::string gif = "GIF89a\x01\x00\x01\x00";
  // The explicit length 8 keeps the zero bytes, which belong to the TIFF signature: II*\0 for
  // little-endian and MM\0* for big-endian.
  const std::string tiff_le("II*\0\x08\0\0\0", 8), tiff_be("MM\0*\0\0\0\x08", 8);
  const std::string zeros(3, '\0');
  // Code 10 is a bad argument, 3 a format that is refused and 6 a failure inside a decoder. "BM"
  // alone already selects BMP, so that row gives 6, while the first byte of a real PNG is too
  // little to recognise and gives 3.
  const Case cases[] = {
      {"NULL data", nullptr, 10, 10, "invalid argument: no image data"},
      {"no bytes", png.data(), 0, 10, "invalid argument: no image data"},
      {"GIF", gif.data(), gif.size(), 3, "unsupported: GIF images are not supported"},
      {"little-endian TIFF", tiff_le.data(), tiff_le.size(), 3, "unsupported: TIFF images are not supported"},
      {"big-endian TIFF", tiff_be.data(), tiff_be.size(), 3, "unsupported: TIFF images are not supported"},
      {"three zero bytes", zeros.data(), zeros.size(), 3, "unsupported: unknown image format"},
      {"one byte", png.data(), 1, 3, "unsupported: unknown image format"},
      {"BM alone", "BM\0", 3, 6, "codec error: truncated BMP"},
  };
  std::vector<uint8_t> junk(27, 0x55);
  for (const Case& c : cases) {
    // Filled with stale values anew for each case, so a record cleared by an earlier call can't
    // hide one that was left untouched.
    KxPixmap out = stale(junk);
    EXPECT_EQ(kx_pixmap_decode(c.data, c.len, &out), c.code) << c.what;
    EXPECT_STREQ(kx_last_error(), c.message) << c.what;
    expect_zeroed(out, c.what);
  }
  // The decoder's own wording follows its kind's prefix.
  KxPixmap out = stale(junk);
  EXPECT_EQ(kx_pixmap_decode(damaged_png.data(), damaged_png.size(), &out), 6);
  // rfind with position 0 tests for a prefix only; the rest of the text is left open.
  EXPECT_EQ(std::string(kx_last_error()).rfind("codec error: PNG: ", 0), 0u) << kx_last_error();
  expect_zeroed(out, "damaged PNG");
}

TEST(PixmapDecode, PngAlphaIsPremultipliedOnlyWhenAPixelNeedsIt) {
  struct Case {
    uint32_t channels;
    std::vector<uint8_t> file_pixels;  // straight alpha, as PNG stores it
    uint32_t out_channels;
    std::vector<uint8_t> out_pixels;
    const char* why;
  };
  // Premultiplying scales a colour by alpha / 255: at alpha 128, 200 becomes 100, 100 becomes 50
  // and 50 becomes 25. Alpha 0 turns 80 into 0. Gray is spread over three equal channels.
  const Case cases[] = {
      {4, {200, 100, 50, 255, 200, 100, 50, 128}, 4, {200, 100, 50, 255, 100, 50, 25, 128},
       "one translucent pixel: all premultiplied"},
      {4, {200, 100, 50, 255, 9, 8, 7, 255}, 3, {200, 100, 50, 9, 8, 7}, "all opaque: no alpha"},
      {2, {80, 255, 80, 0}, 4, {80, 80, 80, 255, 0, 0, 0, 0}, "gray and alpha: RGB with alpha"},
      {1, {0, 77}, 3, {0, 0, 0, 77, 77, 77}, "gray: RGB"},
  };
  for (const Case& c : cases) {
    const std::string png = png_file(2, 1, c.channels, c.file_pixels);
    PixmapGuard out;
    ASSERT_EQ(kx_pixmap_decode(png.data(), png.size(), &out.pix), 0) << kx_last_error();
    EXPECT_EQ(out.pix.width, 2) << c.why;
    EXPECT_EQ(out.pix.height, 1) << c.why;
    EXPECT_EQ(out.pix.channels, c.out_channels) << c.why;
    // Rows are packed without padding, so two pixels of 3 channels give a stride of 6.
    EXPECT_EQ(out.pix.stride, 2 * c.out_channels) << c.why;
    EXPECT_EQ(out.bytes(), c.out_pixels) << c.why;
  }
}

TEST(PixmapDecode, JpegOfAPixmapComesBackNearIt) {
  const int32_t w = 64, h = 48;
  std::vector<uint8_t> rgb(size_t{w} * h * 3);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* px = rgb.data() + (static_cast<size_t>(y) * w + x) * 3;
      // The three ramps stay within a byte: red ends at 63 x 4 = 252, green falls to 255 - 47 x 5
      // = 20 and blue ends at 110 x 2 = 220. A value that wrapped round would make a hard edge,
      // which JPEG reproduces far less closely than a smooth slope.
      px[0] = static_cast<uint8_t>(x * 4);
      px[1] = static_cast<uint8_t>(255 - y * 5);
      px[2] = static_cast<uint8_t>((x + y) * 2);
    }
  }
  const KxPixmap pix{w, h, 3, size_t{w} * 3, rgb.data(), rgb.size()};
  struct Case {
    int quality;
    int tolerance;  // the largest sample difference a smooth picture may show
  };
  // Higher quality must come back closer, so 95 is held to 10 where 75 may differ by 24.
  for (const Case c : {Case{75, 24}, Case{95, 10}}) {
    KxBuffer jpeg{};
    ASSERT_EQ(kx_pixmap_jpeg(&pix, c.quality, &jpeg), 0) << kx_last_error();
    PixmapGuard out;
    const int status = kx_pixmap_decode(jpeg.data, jpeg.len, &out.pix);
    // Freed before the status is checked, so a failed ASSERT doesn't leak it. The pixels are
    // compared after this, so they can't depend on the JPEG bytes.
    kx_free_buffer(&jpeg);
    ASSERT_EQ(status, 0) << kx_last_error();
    ASSERT_EQ(out.pix.width, w);
    ASSERT_EQ(out.pix.height, h);
    ASSERT_EQ(out.pix.channels, 3u);
    // The loop below indexes the decoded data by the size of `rgb`, so the lengths must be known
    // to match first.
    ASSERT_EQ(out.pix.len, rgb.size());
    int worst = 0;
    for (size_t i = 0; i < rgb.size(); ++i) worst = std::max(worst, std::abs(out.pix.data[i] - rgb[i]));
    EXPECT_LE(worst, c.tolerance) << "quality " << c.quality;
  }
}

}  // namespace
}  // namespace pixmap_decode_test
}  // namespace kx::capi_test
