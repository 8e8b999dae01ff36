// kx_pixmap_invert_luminance(_ex): lightness mirrored in the pixmap's own
// channel order, alpha and row padding kept, and the argument checks.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <cstdint>
#include <vector>

namespace kx::capi_test {
namespace {

// With four channels this flag says that byte 0 is blue, byte 2 is red and byte 3 is not alpha.
constexpr unsigned kBgrx = 0x10;

// The length of `in` also gives the number of channels, so a case needs no field for it.
struct PixelCase {
  std::vector<uint8_t> in;   // one pixel as the caller holds it
  unsigned flags;
  std::vector<uint8_t> out;  // the same pixel after one inversion
  const char* why;
};

// The colour rows fit one shift added to all three channels and then clamped. For RGB blue the
// shift is 197: 0, 0, 255 becomes 197, 197 and 452, cut to 255. The ceiling is 255, or the pixel's
// alpha when it is premultiplied, which is why blue at alpha 100 gives 78, 78, 100.
const PixelCase kPixels[] = {
    {{255, 255, 255}, 0, {0, 0, 0}, "white page turns black"},
    {{0, 0, 0}, 0, {255, 255, 255}, "black text turns white"},
    {{0, 0, 255}, 0, {197, 197, 255}, "RGB blue stays blue and light"},
    {{255, 0, 0, 255}, kBgrx, {255, 197, 197, 255}, "BGRX byte 0 is blue: the same light blue"},
    {{0, 0, 255, 255}, kBgrx, {101, 101, 255, 255}, "BGRX byte 2 is red: light red"},
    {{255, 255, 255, 7}, kBgrx, {0, 0, 0, 7}, "BGRX ceiling is 255 and byte 3 is kept"},
    {{0, 0, 255, 255}, 0, {197, 197, 255, 255}, "opaque RGBA as RGB"},
    {{0, 0, 100, 100}, 0, {78, 78, 100, 100}, "premultiplied RGBA: clamped to its alpha"},
    {{100, 100, 100, 100}, 0, {0, 0, 0, 100}, "premultiplied white at alpha 100"},
    {{200, 100}, 0, {0, 100}, "gray above its alpha (not premultiplied) gives 0"},
    {{200, 250}, 0, {50, 250}, "gray and alpha: a - g"},
    {{30}, 0, {225}, "gray: 255 - g"},
    {{30}, kBgrx, {225}, "0x10 means nothing without four channels"},
    {{0, 0, 255}, kBgrx | 0x01, {197, 197, 255}, "other flag bits are ignored"},
};

TEST(PixmapInvert, EachLayoutInItsOwnChannelOrder) {
  for (const PixelCase& c : kPixels) {
    std::vector<uint8_t> bytes = c.in;
    const auto channels = static_cast<uint32_t>(bytes.size());
    // A single pixel, so the stride equals the channel count. The pixmap points into `bytes`,
    // which is therefore changed in place.
    KxPixmap pix{1, 1, channels, channels, bytes.data(), bytes.size()};
    ASSERT_EQ(kx_pixmap_invert_luminance_ex(&pix, c.flags), 0) << c.why << ": " << kx_last_error();
    EXPECT_EQ(bytes, c.out) << c.why;
  }
  // These bytes tell the two orders apart: read as RGBA they are blue and give 197, read as BGRX
  // they would be red and give 101.
  std::vector<uint8_t> blue{0, 0, 255, 255};
  KxPixmap pix{1, 1, 4, 4, blue.data(), blue.size()};
  ASSERT_EQ(kx_pixmap_invert_luminance(&pix), 0);
  EXPECT_EQ(blue, (std::vector<uint8_t>{197, 197, 255, 255})) << "the plain call takes RGBA";
}

// A second inversion shifts by the same amount the other way, as 128 goes to 127 and back to 128.
// This holds only while no channel was clamped, so colours added here must stay clear of 0 and 255
// after the shift, as grays do by themselves.
TEST(PixmapInvert, TwiceRestoresWhatWasNotClampedAndKeepsPadding) {
  // Three rows of two BGRX pixels with two padding bytes each.
  const std::vector<uint8_t> start = {
      255, 255, 255, 9,   0,   0,   0,   9,   0xAB, 0xCD,  // white, black
      140, 120, 100, 200, 128, 128, 128, 1,   0xAB, 0xCD,  // muted colour, mid gray
      60,  90,  30,  0,   250, 245, 240, 255, 0xAB, 0xCD,  // dark green, near white
  };
  std::vector<uint8_t> bytes = start;
  // The stride is 2 x 4 + 2 = 10, so the padding sits at offsets 8 and 9 of each row.
  KxPixmap pix{2, 3, 4, 10, bytes.data(), bytes.size()};
  ASSERT_EQ(kx_pixmap_invert_luminance_ex(&pix, kBgrx), 0) << kx_last_error();
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8),
            (std::vector<uint8_t>{0, 0, 0, 9, 255, 255, 255, 9}));
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(bytes[row * 10 + 8], 0xAB) << "padding of row " << row;
    EXPECT_EQ(bytes[row * 10 + 9], 0xCD) << "padding of row " << row;
    // Byte 3 is as low as 0 and 1 in some pixels. Taken for alpha, it would cap their colours
    // there and the second inversion could not bring them back.
    EXPECT_EQ(bytes[row * 10 + 3], start[row * 10 + 3]) << "byte 3 of row " << row;
  }
  ASSERT_EQ(kx_pixmap_invert_luminance_ex(&pix, kBgrx), 0);
  EXPECT_EQ(bytes, start);
}

TEST(PixmapInvert, RefusesBadArgumentsWithoutTouchingPixels) {
  EXPECT_EQ(kx_pixmap_invert_luminance(nullptr), 10);
  EXPECT_STREQ(kx_last_error(), "invalid argument: pixmap must not be NULL");
  EXPECT_EQ(kx_pixmap_invert_luminance_ex(nullptr, kBgrx), 10);
  EXPECT_STREQ(kx_last_error(), "invalid argument: pixmap must not be NULL");

  // 0x80 would turn into 0x7F, so even one inverted byte shows in the comparison after the loop.
  std::vector<uint8_t> bytes(64, 0x80);
  struct Case {
    KxPixmap pix;
    const char* message;
  };
  // A 2 x 2 pixmap of 3 channels needs 6 bytes a row and 12 in all, so a stride of 5 and a length
  // of 11 each miss by one. SIZE_MAX / 2 still fits when doubled but not when taken three times,
  // hence the height of 3.
  const Case cases[] = {
      {{2, 2, 0, 6, bytes.data(), 64}, "invalid argument: pixmap with 0 channels"},
      {{2, 2, 5, 10, bytes.data(), 64}, "invalid argument: pixmap with 5 channels"},
      {{2, 2, 3, 5, bytes.data(), 64}, "invalid argument: pixmap data is smaller than width x height"},
      {{2, 2, 3, 6, bytes.data(), 11}, "invalid argument: pixmap data is smaller than width x height"},
      {{2, 2, 3, 6, nullptr, 64}, "invalid argument: pixmap data is smaller than width x height"},
      {{2, 3, 4, SIZE_MAX / 2, bytes.data(), 64}, "invalid argument: pixmap size overflows"},
      // A negative side with no bytes per row must not pass as empty.
      {{0, -1, 1, 0, bytes.data(), 64}, "invalid argument: pixmap size overflows"},
      {{-1, 2, 1, 0, bytes.data(), 64}, "invalid argument: pixmap size overflows"},
  };
  for (const Case& c : cases) {
    // The call takes a pixmap it may write to, so each constant case is copied first.
    KxPixmap pix = c.pix;
    EXPECT_EQ(kx_pixmap_invert_luminance_ex(&pix, 0), 10) << c.message;
    EXPECT_STREQ(kx_last_error(), c.message);
  }
  EXPECT_EQ(bytes, std::vector<uint8_t>(64, 0x80));

  // NULL data is accepted here because no byte is needed, whereas the 2 x 2 case above is refused
  // for it.
  KxPixmap empty{0, 0, 3, 0, nullptr, 0};
  EXPECT_EQ(kx_pixmap_invert_luminance(&empty), 0) << "no pixels, nothing to do";
}

}  // namespace
}  // namespace kx::capi_test
