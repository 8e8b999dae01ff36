/*
 * Tests QR encoding from text to pixels, partly by reading the images back with the external
 * zbarimg tool. Text goes through encode_qr to a matrix of modules and through render_qr to a gray
 * pixmap, while the fixture takes the pixmap from qr_pixmap, writes it as a PNG and compares what
 * the tool prints. The remaining tests need no tool and check versions, capacity limits, error
 * messages, geometry and the mask score directly.
 */
#include "kx/writer/qr_code.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "kx/writer/png_encoder.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

class QrDecode : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's files.
    dir_ = fs::path(testing::TempDir()) / ("kx_qr_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // What zbarimg reads from the QR code of `text` drawn at `level`.
  std::string decode(const std::string& text, QrLevel level, uint32_t size = 0) {
    // The 4 is the quiet zone in modules, the same value the rendering test passes to render_qr.
    auto pixmap = qr_pixmap(text, {size, 4, level});
    EXPECT_TRUE(pixmap.ok()) << pixmap.error().to_string();
    const auto png = encode_png(*pixmap, PngCompression::fast());
    const fs::path path = dir_ / "qr.png";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    const fs::path out = dir_ / "out.txt";
    // The exit status is not looked at: a missing tool, a timeout or an unread symbol leaves
    // out.txt empty, and the comparison with a non-empty text then fails. The redirect truncates
    // the file, so no earlier result survives.
    std::system(("timeout 60 zbarimg --raw -q '" + path.string() + "' > '" + out.string() + "' 2>/dev/null").c_str());
    std::ifstream in(out, std::ios::binary);
    std::string result(std::istreambuf_iterator<char>(in), {});
    // Drops the one newline the tool prints after the symbol's data.
    if (!result.empty() && result.back() == '\n') result.pop_back();
    return result;
  }
  fs::path dir_;
};

TEST_F(QrDecode, ZbarReadsTheCodesAtEveryLevel) {
  std::string long_text;
  for (int i = 0; long_text.size() < 900; ++i) long_text += "Kestrel page " + std::to_string(i) + "; ";
  const std::string texts[] = {"",
                               "https://example.com/kestrel?page=12",
                               "01234567890123456789012345678901234567890",
                               "HELLO WORLD 2026 $%*+-./:",
                               "mixed 1234567890123 CASE text 42",
                               "\xED\x95\x9C\xEA\xB8\x80 \xED\x85\x8C\xEC\x8A\xA4\xED\x8A\xB8",
                               long_text};
  for (QrLevel level : {QrLevel::L, QrLevel::M, QrLevel::Q, QrLevel::H})
    for (const std::string& text : texts) {
      if (text.empty()) continue;  // zbar reports no symbol for empty data
      EXPECT_EQ(decode(text, level, 200), text) << "level " << int(level) << " length " << text.size();
    }
}

TEST_F(QrDecode, LongestTextsStillRead) {
  // 7089 digits are the most a QR symbol can hold, at version 40 and level L.
  const std::string digits(7089, '7');
  EXPECT_EQ(encode_qr(digits, QrLevel::L)->version, 40u);
  EXPECT_EQ(decode(digits, QrLevel::L, 1400), digits);
  // The two-byte character in front takes the text out of plain ASCII, so the UTF-8 header is read
  // back as well; 2 + 1270 makes 1272 bytes.
  const std::string bytes = "\xC3\xA9" + std::string(1270, 'x');
  EXPECT_EQ(decode(bytes, QrLevel::Q, 1400), bytes);
}

TEST(QrCode, LengthLimitsAndTheirMessages) {
  // Gives the error text, or "fits" on success, so both sides of a limit compare as strings.
  const auto message = [](const std::string& text, QrLevel level) {
    auto r = encode_qr(text, level);
    return r.ok() ? std::string("fits") : r.error().to_string();
  };
  EXPECT_EQ(message(std::string(7090, '1'), QrLevel::L),
            "invalid argument: QR data too long: 7090 bytes do not fit a version-40 symbol at level L");
  EXPECT_EQ(message(std::string(7089, '1'), QrLevel::L), "fits");
  // The length that just fits at L fails at M, which spends more of the symbol on error
  // correction.
  EXPECT_EQ(message(std::string(7089, '1'), QrLevel::M),
            "invalid argument: QR data too long: 7089 bytes do not fit a version-40 symbol at level M");
  // The message counts bytes, not characters: 2953 characters, the first of two bytes, are
  // reported as 2954.
  EXPECT_EQ(message("\xC3\xA9" + std::string(2952, 'a'), QrLevel::L),
            "invalid argument: QR data too long: 2954 bytes do not fit a version-40 symbol at level L");
  EXPECT_EQ(message(std::string(2000, 'a'), QrLevel::H),
            "invalid argument: QR data too long: 2000 bytes do not fit a version-40 symbol at level H");
  // Lower-case letters lie outside the QR alphanumeric set, so they need byte mode, where 1273 is
  // the limit at level H.
  EXPECT_EQ(message(std::string(1273, 'a'), QrLevel::H), "fits");
}

TEST(QrCode, VersionsAndPaths) {
  auto empty = encode_qr("", QrLevel::Q);
  ASSERT_TRUE(empty.ok());
  // Version 1 is 21 modules wide, and the matrix holds 21 x 21 = 441 of them, without a quiet
  // zone.
  EXPECT_EQ(empty->version, 1u);
  EXPECT_EQ(empty->width, 21u);
  EXPECT_EQ(empty->modules.size(), 441u);
  // Twenty digits fit version 1; one byte above 0x7F takes the UTF-8 ECI
  // header and byte mode for all of them.
  EXPECT_EQ(encode_qr("12345678901234567890", QrLevel::Q)->version, 1u);
  // The 22 bytes pass the 20 that version 2 holds in byte mode at level Q, hence version 3.
  EXPECT_EQ(encode_qr("12345678901234567890\xC3\xA9", QrLevel::Q)->version, 3u);
}

TEST(QrCode, RenderingScalesModulesAndKeepsTheQuietZoneWhite) {
  const QrMatrix matrix = *encode_qr("quiet", QrLevel::Q);
  const Pixmap big = *render_qr(matrix, 300, 4);
  // 21 modules and a quiet zone of 4 on each side make 29. 300 / 29 is about 10.3, taken up to 11,
  // so the image is wider than asked for, not narrower.
  EXPECT_EQ(big.width, 319u);  // 29 modules of 11 pixels
  EXPECT_EQ(big.height, 319u);
  EXPECT_EQ(big.kind, ColorKind::gray());
  EXPECT_EQ(big.xres, 72u);
  // Size 0 draws one pixel a module.
  EXPECT_EQ(render_qr(matrix, 0, 4)->width, 29u);
  // Covers all four margins of 4 x 11 = 44 pixels; 318 is the last row and column.
  for (uint32_t i = 0; i < 319; ++i)
    for (uint32_t q = 0; q < 44; ++q) {
      EXPECT_EQ(big.data[q * big.stride + i], 255);
      EXPECT_EQ(big.data[(318 - q) * big.stride + i], 255);
      EXPECT_EQ(big.data[i * big.stride + q], 255);
      EXPECT_EQ(big.data[i * big.stride + 318 - q], 255);
    }
  // The finder's top-left module is dark: an 11 x 11 black block at (44, 44).
  EXPECT_EQ(big.data[44 * big.stride + 44], 0);
  EXPECT_EQ(big.data[54 * big.stride + 54], 0);
  // With no modules left, the quiet zone alone has to cause the overflow: twice 4294967295 does
  // not fit 32 bits.
  QrMatrix huge = matrix;
  huge.width = 0;
  huge.modules.clear();
  EXPECT_EQ(render_qr(huge, 0, 4294967295u).error().to_string(), "limit exceeded: QR image size overflow");
}

TEST(QrCode, MaskScoreOfAnEmptySymbol) {
  // Runs 42 x 19, blocks 400 x 3, no finders (-360 twice), balance 100.
  EXPECT_EQ(qr_mask_score(std::vector<uint8_t>(441, 0), 21), 798 + 1200 - 720 + 100);
}

}  // namespace
}  // namespace kx
