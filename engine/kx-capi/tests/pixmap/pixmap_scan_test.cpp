// kx_pixmap_detect_skew, kx_pixmap_deskew and kx_pixmap_clean_scan: a real
// page rendered at 300 dpi and turned by ImageMagick is measured and
// levelled, straight pages and a real scan are left alone, and the exact
// clean-up of samples, the checks and the caller's rows.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "../support/owned_doc.h"
#include "../support/render_fixtures.h"
#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {
namespace {

// Page units are 1/72 inch, so this scale gives 300 pixels per inch: 612 points become 2550
// pixels.
constexpr float k300Dpi = 300.0f / 72.0f;

// Packed RGB pixels the test owns, seen as a caller's pixmap.
struct Image {
  int32_t width = 0;
  int32_t height = 0;
  uint32_t channels = 0;
  std::vector<uint8_t> pixels;
  // Points into pixels and states a packed stride, so the view holds only while the Image lives
  // and its vector is not resized.
  KxPixmap view() { return KxPixmap{width, height, channels, size_t(width) * channels, pixels.data(), pixels.size()}; }
};

// Copies the samples but not the stride; view() later assumes packed rows, so a pixmap with
// padding must not be passed here.
Image copy_of(const KxPixmap& pix) {
  return Image{pix.width, pix.height, pix.channels, std::vector<uint8_t>(pix.data, pix.data + pix.len)};
}

// A document that does not open leaves the pixmap zeroed, and the result is an Image of width 0.
// Tests therefore check the width before they trust a skew of 0.
Image render(const std::string& corpus_file, int page, const char* password = nullptr) {
  OwnedDoc doc = open_corpus(corpus_file, password);
  PixmapGuard out;
  if (doc) {
    EXPECT_EQ(kx_render_page(doc.get(), page, k300Dpi, 0, &out.pix), 0) << kx_last_error();
  }
  return copy_of(out.pix);
}

// Tracemonkey's first page at 300 dpi, straight and turned 3 degrees each
// way by ImageMagick: rendered and turned once for the whole program, the
// files kept in its own folder.
class TurnedPage : public ::testing::Test {
 protected:
  // The order matters: the folder must exist before straight.png is written, and turned() reads
  // that file.
  static void SetUpTestSuite() {
    dir_ = std::make_unique<kx::testing::TempDir>();
    straight_ = std::make_unique<Image>(render("pdfjs/tracemonkey.pdf", 0));
    KxPixmap view = straight_->view();
    KxBuffer png{};
    ASSERT_EQ(kx_pixmap_png(&view, 100, &png), 0) << kx_last_error();
    // Written through a string because write_file takes the contents that way; the buffer can be
    // freed right after.
    kx::testing::write_file(dir_->file("straight.png"), std::string(png.data, png.data + png.len));
    kx_free_buffer(&png);
    // ImageMagick counts clockwise as positive, so -3 turns the page counter-clockwise and its
    // lines rise to the right.
    rising_ = std::make_unique<Image>(turned("-3"));
    falling_ = std::make_unique<Image>(turned("3"));
  }
  // The fixtures are static and would otherwise live until the program ends; the folder goes last,
  // after the images made from its files.
  static void TearDownTestSuite() {
    straight_.reset();
    rising_.reset();
    falling_.reset();
    dir_.reset();
  }

  // ImageMagick's turn (positive: clockwise) on a white canvas, decoded.
  static Image turned(const std::string& degrees) {
    // The angle is part of the name, so turned-3.png and turned3.png do not overwrite each other.
    const std::string out = dir_->file("turned" + degrees + ".png").string();
    const auto run = kx::testing::run_tool(
        {"convert", dir_->file("straight.png").string(), "-background", "white", "-rotate", degrees, out});
    EXPECT_TRUE(run && run->exit_code == 0) << "convert -rotate " << degrees;
    const auto png = decode_png(kx::testing::read_file(out), 3);
    EXPECT_TRUE(png) << out;
    // An unreadable result has already been reported above; the empty Image only avoids reading
    // through an empty png.
    if (!png) return {};
    return Image{int32_t(png->width), int32_t(png->height), 3, png->pixels};
  }

  static std::unique_ptr<kx::testing::TempDir> dir_;
  static std::unique_ptr<Image> straight_, rising_, falling_;
};

std::unique_ptr<kx::testing::TempDir> TurnedPage::dir_;
std::unique_ptr<Image> TurnedPage::straight_, TurnedPage::rising_, TurnedPage::falling_;

TEST_F(TurnedPage, SkewIsMeasuredAndDeskewLevelsIt) {
  // Shows that the page was really rendered at the large scale before the measurements below rely
  // on it.
  ASSERT_GT(straight_->width, 2400);
  struct Case {
    Image* page;
    float skew;
    const char* why;
  };
  // The library's sign is the opposite of ImageMagick's: lines that rise to the right count as
  // positive, so the page turned by -3 measures +3.
  const Case cases[] = {
      {rising_.get(), 3.0f, "turned counter-clockwise: the lines rise to the right"},
      {falling_.get(), -3.0f, "turned clockwise: the lines fall"},
  };
  for (const Case& c : cases) {
    KxPixmap view = c.page->view();
    const float found = kx_pixmap_detect_skew(&view);
    // kx_last_error is printed because a failed call also returns 0, which would look like a
    // straight page.
    EXPECT_NEAR(found, c.skew, 0.2) << c.why << ": " << kx_last_error();
    PixmapGuard level;
    // The measured angle goes in with its sign unchanged: deskew takes what detect_skew returns
    // and undoes it.
    ASSERT_EQ(kx_pixmap_deskew(&view, found, &level.pix), 0) << kx_last_error();
    // Deskew keeps the size of its input and does not enlarge the canvas to hold the turned
    // corners.
    EXPECT_EQ(level.pix.width, view.width) << c.why;
    EXPECT_EQ(level.pix.height, view.height) << c.why;
    EXPECT_EQ(kx_pixmap_detect_skew(&level.pix), 0.0f) << c.why << ", deskewed by " << found;
  }
}

TEST_F(TurnedPage, StraightPagesAndARealScanHaveNoSkew) {
  KxPixmap view = straight_->view();
  EXPECT_EQ(kx_pixmap_detect_skew(&view), 0.0f) << "tracemonkey as rendered";
  // Pages count from 0, so index 1 is the page 2 named in the message below.
  Image scan = render("pdfminer/encryption/encrypted_doc_no_id.pdf", 1);
  // An empty image could report 0 as well, so a failed render must stop the test here.
  ASSERT_GT(scan.width, 0);
  KxPixmap scan_view = scan.view();
  EXPECT_EQ(kx_pixmap_detect_skew(&scan_view), 0.0f) << "the fax scan on page 2";

  // The same page cut to 15 columns is too narrow to judge.
  Image narrow{15, straight_->height, 3, {}};
  for (int32_t y = 0; y < narrow.height; ++y) {
    // Skips y full rows and then 600 pixels of 3 bytes, so the strip is made of columns 600 to
    // 614.
    const uint8_t* row = straight_->pixels.data() + size_t(y) * straight_->width * 3 + 600 * 3;
    narrow.pixels.insert(narrow.pixels.end(), row, row + 15 * 3);
  }
  KxPixmap narrow_view = narrow.view();
  EXPECT_EQ(kx_pixmap_detect_skew(&narrow_view), 0.0f);
  // The empty error text is what separates "no skew found" from a refused pixmap, since both
  // return 0.
  EXPECT_STREQ(kx_last_error(), "") << "a page too small to judge is no failure";
}

TEST(PixmapScan, DetectSkewChecksGiveZero) {
  EXPECT_EQ(kx_pixmap_detect_skew(nullptr), 0.0f);
  EXPECT_STREQ(kx_last_error(), "invalid argument: pixmap must not be NULL");
  std::vector<uint8_t> bytes(64, 0);
  // Four rows of 20 bytes would need 80 and only 64 are there, yet the message names the channels:
  // they are checked before the data size.
  const KxPixmap bad{4, 4, 5, 20, bytes.data(), bytes.size()};
  EXPECT_EQ(kx_pixmap_detect_skew(&bad), 0.0f);
  EXPECT_STREQ(kx_last_error(), "invalid argument: pixmap with 5 channels");
}

TEST(PixmapScan, DeskewChecksZeroAndQuarterTurn) {
  // The pixels take 72 bytes; the 2 spare ones show below that a copy holds the pixels and not the
  // whole buffer.
  std::vector<uint8_t> bytes(6 * 4 * 3 + 2, 0);  // 6 x 4 black RGB
  KxPixmap pix{6, 4, 3, 18, bytes.data(), bytes.size()};
  EXPECT_EQ(kx_pixmap_deskew(&pix, 5.0f, nullptr), 10);
  EXPECT_STREQ(kx_last_error(), "invalid argument: out must not be NULL");
  struct Case {
    const KxPixmap* pix;
    float degrees;
    const char* message;
  };
  const KxPixmap short_data{6, 4, 3, 18, bytes.data(), 10};
  const Case refused[] = {
      {nullptr, 5.0f, "invalid argument: pixmap must not be NULL"},
      {&short_data, 5.0f, "invalid argument: pixmap data is smaller than width x height"},
      {&pix, std::numeric_limits<float>::quiet_NaN(), "invalid argument: skew angle is not finite"},
      {&pix, -std::numeric_limits<float>::infinity(), "invalid argument: skew angle is not finite"},
  };
  for (const Case& c : refused) {
    // Has no guard, because the stale pointer belongs to the test's vector and must not be freed
    // by the library.
    KxPixmap out{3, 3, 3, 9, bytes.data(), 27};  // stale values the call must clear
    EXPECT_EQ(kx_pixmap_deskew(c.pix, c.degrees, &out), 10) << c.message;
    EXPECT_STREQ(kx_last_error(), c.message);
    EXPECT_EQ(out.data, nullptr);
    EXPECT_EQ(out.width, 0);
  }

  // pix still points at this vector, so the calls below see the new samples, which differ from
  // byte to byte.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 11);
  PixmapGuard same;
  // An angle of 0 still gives a pixmap of its own, with the pixels unchanged.
  ASSERT_EQ(kx_pixmap_deskew(&pix, 0.0f, &same.pix), 0) << kx_last_error();
  ASSERT_EQ(same.pix.len, 72u) << "packed rows";
  EXPECT_EQ(same.bytes(), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 72));

  // A quarter turn of a black page keeps its size; its corners come from
  // outside: white paper, or transparent with alpha.
  for (const uint32_t channels : {3u, 4u}) {
    std::vector<uint8_t> black(6 * 4 * channels, 0);
    // Alpha is made opaque, so a transparent corner after the turn can only come from outside the
    // page.
    if (channels == 4)
      for (size_t i = 3; i < black.size(); i += 4) black[i] = 255;
    const KxPixmap page{6, 4, channels, 6 * channels, black.data(), black.size()};
    PixmapGuard turned;
    ASSERT_EQ(kx_pixmap_deskew(&page, 90.0f, &turned.pix), 0) << kx_last_error();
    EXPECT_EQ(turned.pix.width, 6);
    EXPECT_EQ(turned.pix.height, 4);
    EXPECT_EQ(turned.pix.channels, channels);
    // Turned by 90 degrees, the 6 x 4 page covers 4 columns and 6 rows around the centre, so
    // columns 0 and 5 of the kept size show what lies outside.
    const std::vector<uint8_t> corner(turned.pix.data, turned.pix.data + channels);
    const std::vector<uint8_t> outside = channels == 3 ? std::vector<uint8_t>(3, 255) : std::vector<uint8_t>(4, 0);
    EXPECT_EQ(corner, outside);
    // Row 2, pixel 3 lies next to the centre and stays inside the page after the turn.
    const uint8_t* middle = turned.pix.data + 2 * turned.pix.stride + 3 * channels;
    EXPECT_EQ(middle[0], 0) << "the page itself is still black";
  }
}

// The expected samples fit (B - 40) x 255 / 195, cut to a whole number and kept within 0 to 255:
// 128 gives 88 x 255 / 195 = 115, and 234 gives 253.
TEST(PixmapScan, CleanScanStretchesAgainstThePaperAndKeepsPadding) {
  // A white 40 x 40 page whose first row holds samples v; the paper is 255,
  // so B = v: below 41 black, 41 -> 1, 234 -> 253, above 234 white.
  const std::vector<std::pair<uint8_t, uint8_t>> samples = {
      {40, 0}, {41, 1}, {128, 115}, {234, 253}, {235, 255}, {255, 255}};
  constexpr size_t kStride = 40 + 3;
  std::vector<uint8_t> bytes(kStride * 40, 255);
  // A marker in the 3 padding bytes, unlike the paper, so that any write past the 40 pixels of a
  // row shows up.
  for (size_t r = 0; r < 40; ++r) bytes[r * kStride + 40] = bytes[r * kStride + 41] = bytes[r * kStride + 42] = 0x5A;
  // Six samples among 1600 pixels, few enough that the paper is still measured as 255.
  for (size_t i = 0; i < samples.size(); ++i) bytes[i] = samples[i].first;
  KxPixmap pix{40, 40, 1, kStride, bytes.data(), bytes.size()};
  ASSERT_EQ(kx_pixmap_clean_scan(&pix), 0) << kx_last_error();
  for (size_t i = 0; i < samples.size(); ++i) EXPECT_EQ(bytes[i], samples[i].second) << "v " << int(samples[i].first);
  for (size_t r = 0; r < 40; ++r) {
    EXPECT_EQ(bytes[r * kStride + 39], 255) << "white stays white, row " << r;
    for (size_t i = 40; i < kStride; ++i) ASSERT_EQ(bytes[r * kStride + i], 0x5A) << "padding of row " << r;
  }

  // Paper of gray 200 (with alpha, opaque): B = v x 255 / 200.
  std::vector<uint8_t> ga(32 * 32 * 2, 200);
  for (size_t i = 1; i < ga.size(); i += 2) ga[i] = 255;
  // B is cut to a whole number before the stretch: 33 x 255 / 200 = 42, which gives 2 x 255 / 195
  // = 2, and 184 becomes 234 and then 253.
  const uint8_t in[] = {32, 33, 184, 185}, out[] = {0, 2, 253, 255};  // B 40, 42, 234, 235
  for (size_t i = 0; i < 4; ++i) ga[2 * i] = in[i];
  KxPixmap gray{32, 32, 2, 64, ga.data(), ga.size()};
  ASSERT_EQ(kx_pixmap_clean_scan(&gray), 0) << kx_last_error();
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(ga[2 * i], out[i]) << "v " << int(in[i]);
    EXPECT_EQ(ga[2 * i + 1], 255) << "alpha kept";
  }
  // Byte 100 is the gray sample of pixel 50, still at the paper's 200, so B is 255 and the result
  // white.
  EXPECT_EQ(ga[100], 255) << "the paper becomes white";
}

TEST(PixmapScan, CleanScanChecksLeaveThePixels) {
  EXPECT_EQ(kx_pixmap_clean_scan(nullptr), 10);
  EXPECT_STREQ(kx_last_error(), "invalid argument: pixmap must not be NULL");
  std::vector<uint8_t> bytes(64, 0x80);
  // A row needs 4 x 3 = 12 bytes, so a stride of 11 is too short even though 64 bytes are enough
  // in all.
  KxPixmap short_stride{4, 4, 3, 11, bytes.data(), bytes.size()};
  EXPECT_EQ(kx_pixmap_clean_scan(&short_stride), 10);
  EXPECT_STREQ(kx_last_error(), "invalid argument: pixmap data is smaller than width x height");
  // A negative width is reported as a size overflow and not as missing data.
  KxPixmap negative{-1, 2, 1, 0, bytes.data(), bytes.size()};
  EXPECT_EQ(kx_pixmap_clean_scan(&negative), 10);
  EXPECT_STREQ(kx_last_error(), "invalid argument: pixmap size overflows");
  // The clean-up works in the caller's own memory, so a refused call must return before it changes
  // a sample.
  EXPECT_EQ(bytes, std::vector<uint8_t>(64, 0x80));
  // Unlike kx_pixmap_png, which refuses an empty pixmap, the clean-up accepts one, even with NULL
  // data.
  KxPixmap empty{0, 0, 3, 0, nullptr, 0};
  EXPECT_EQ(kx_pixmap_clean_scan(&empty), 0) << "no pixels, nothing to do";
}

}  // namespace
}  // namespace kx::capi_test
