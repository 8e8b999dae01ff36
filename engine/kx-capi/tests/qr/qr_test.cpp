// QR code images through the public functions: sizes and quiet zones, the
// argument checks, and files that an independent reader decodes.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../support/output_files.h"
#include "../support/owned_doc.h"
#include "../support/render_fixtures.h"
#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {
namespace {

namespace fs = std::filesystem;

// The light border of a drawn symbol, in pixels: rows from the top that are
// all 255.
int light_rows_on_top(const KxPixmap& p) {
  int rows = 0;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      if (p.data[size_t(y) * p.stride + size_t(x)] != 255) return rows;
    }
    ++rows;
  }
  return rows;
}

TEST(QrPixmap, SideIsModulesAndQuietZoneTimesTheModuleSize) {
  const char* text = "Kestrel QR 1234";
  PixmapGuard base;
  ASSERT_EQ(kx_qr_pixmap(text, 0, 4, &base.pix), 0) << last_error();
  EXPECT_EQ(base.pix.channels, 1u);
  EXPECT_EQ(base.pix.width, base.pix.height);
  EXPECT_EQ(base.pix.stride, size_t(base.pix.width));
  EXPECT_EQ(base.pix.len, base.pix.stride * size_t(base.pix.height));
  const int n = base.pix.width;  // modules plus twice the quiet zone, 1 pixel each
  const int modules = n - 8;
  EXPECT_EQ((modules - 17) % 4, 0) << "a symbol side is 17 + 4 x version";
  EXPECT_EQ(light_rows_on_top(base.pix), 4);
  for (const uint8_t v : std::vector<uint8_t>(base.pix.data, base.pix.data + base.pix.len)) {
    ASSERT_TRUE(v == 0 || v == 255);
  }

  struct Case {
    int size;
    int quiet;
    int side;
    int border;  // pixels
  };
  const int m200 = (200 + n - 1) / n;
  const Case cases[] = {
      {200, 4, n * m200, 4 * m200},           // at least the wanted size, whole modules
      {-5, 4, n, 4},                          // a negative size is 0
      {0, -1, n, 4},                          // a negative quiet zone is 4
      {0, 0, modules, 0},                     //
      {0, 100, modules + 128, 64},            // at most 64 modules
  };
  for (const Case& c : cases) {
    PixmapGuard g;
    ASSERT_EQ(kx_qr_pixmap(text, c.size, c.quiet, &g.pix), 0) << last_error();
    EXPECT_EQ(g.pix.width, c.side) << c.size << " " << c.quiet;
    EXPECT_EQ(g.pix.height, c.side);
    EXPECT_EQ(light_rows_on_top(g.pix), c.border) << c.size << " " << c.quiet;
  }
  // The size is kept to 32768 before the symbol is drawn; a side that large
  // is then past the pixel limit.
  const int big_side = modules * ((32768 + modules - 1) / modules);
  PixmapGuard big;
  EXPECT_EQ(kx_qr_pixmap(text, 100000, 0, &big.pix), 5);
  EXPECT_NE(last_error().find(std::to_string(big_side) + "x" + std::to_string(big_side)), std::string::npos)
      << last_error();
}

TEST(QrPixmap, ArgumentAndEncodingFailures) {
  EXPECT_EQ(kx_qr_pixmap(nullptr, 0, 4, nullptr), 10);
  EXPECT_EQ(last_error(), "invalid argument: out must not be NULL");
  PixmapGuard g;
  g.pix.width = 3;
  EXPECT_EQ(kx_qr_pixmap(nullptr, 0, 4, &g.pix), 10);
  EXPECT_EQ(last_error(), "invalid argument: text must not be NULL");
  EXPECT_EQ(g.pix.width, 0) << "the record is zeroed first";
  EXPECT_EQ(kx_qr_pixmap("\xc3\x28", 0, 4, &g.pix), 10);
  EXPECT_EQ(last_error(), "invalid argument: text is not valid UTF-8");
  const std::string too_long(3000, 'a');
  EXPECT_EQ(kx_qr_pixmap(too_long.c_str(), 0, 4, &g.pix), 10);
  EXPECT_EQ(last_error(),
            "invalid argument: QR data too long: 3000 bytes do not fit a version-40 symbol at level Q");
  EXPECT_EQ(g.pix.data, nullptr);
}

TEST(QrPng, FilesDecodeWithAnIndependentReader) {
  if (!kx::testing::have_tool("zbarimg")) GTEST_SKIP() << "zbarimg is not installed";
  kx::testing::TempDir dir;
  const std::vector<std::string> texts = {"hello", "https://example.org/path?q=1&r=2", "\xed\x95\x9c\xea\xb5\xad\xec\x96\xb4 UTF-8",
                                          std::string(500, '7')};
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string path = dir.file("qr" + std::to_string(i) + ".png").string();
    ASSERT_EQ(kx_qr_png(texts[i].c_str(), path.c_str()), 0) << last_error();
    EXPECT_EQ(last_error(), "");
    std::optional<DecodedPng> png = decode_png(kx::testing::read_file(path));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, png->height);
    EXPECT_GE(png->width, 320u);
    const auto out = kx::testing::run_tool({"zbarimg", "--quiet", "--raw", "-Sbinary", path});
    ASSERT_TRUE(out);
    EXPECT_EQ(out->exit_code, 0);
    std::string decoded = out->out;
    if (!decoded.empty() && decoded.back() == '\n') decoded.pop_back();
    EXPECT_EQ(decoded, texts[i]);
  }
}

TEST(QrPng, ChecksTheTextThePathAndTheOutputFolder) {
  kx::testing::TempDir dir;
  const std::string missing = dir.file("none").string();
  const std::string in_missing = missing + "/qr.png";
  struct Case {
    const char* text;
    const char* path;
    int code;
    std::string message;
  };
  const std::vector<Case> cases = {
      {nullptr, nullptr, 10, "invalid argument: text must not be NULL"},
      {"x", nullptr, 10, "invalid argument: path must not be NULL"},
      {"x", "\xff", 10, "invalid argument: path is not valid UTF-8"},
      {"x", "", 10, "invalid argument: output path is empty"},
      {"x", in_missing.c_str(), 1,
       "I/O error: cannot create '" + in_missing + "': directory '" + missing + "' does not exist"},
      {"x", dir.path().c_str(), 1, "I/O error: cannot create '" + dir.path().string() + "': it is a directory"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kx_qr_png(c.text, c.path), c.code) << c.message;
    EXPECT_EQ(last_error(), c.message);
  }
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// Failures after the path checks, in the encoding or part way through
// writing the file (a cap on file sizes stands for a full disk): an
// existing file stays byte for byte and no temporary file stays beside it.
TEST(QrPng, FailuresKeepAnExistingFile) {
  kx::testing::TempDir dir;
  const std::string path = dir.file("qr.png").string();
  const std::string previous = "an earlier QR image";
  const std::string too_long(3000, 'a');
  struct Case {
    std::string text;
    rlim_t cap;  // 0: none
    int code;
    std::string message_start;
  };
  const Case cases[] = {
      {too_long, 0, 10, "invalid argument: QR data too long: 3000 bytes"},
      {"fits easily", 100, 1, "I/O error: cannot write '" + path + "': "},
  };
  for (const Case& c : cases) {
    kx::testing::write_file(path, previous);
    int status = -1;
    {
      std::optional<FileSizeCap> cap;
      if (c.cap != 0) cap.emplace(c.cap);
      status = kx_qr_png(c.text.c_str(), path.c_str());
    }
    EXPECT_EQ(status, c.code) << c.message_start;
    EXPECT_EQ(last_error().rfind(c.message_start, 0), 0u) << last_error();
    EXPECT_EQ(kx::testing::read_file(path), previous) << c.message_start;
    EXPECT_EQ(folder_names(dir.path()), (std::vector<std::string>{"qr.png"})) << c.message_start;
  }
  // Without the cap the same call replaces the file with a whole image.
  ASSERT_EQ(kx_qr_png("fits easily", path.c_str()), 0) << last_error();
  EXPECT_TRUE(decode_png(kx::testing::read_file(path)));
}

}  // namespace
}  // namespace kx::capi_test
