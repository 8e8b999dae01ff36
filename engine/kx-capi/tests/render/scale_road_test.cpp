// The scale road: a page drawn at a scale into a pixmap, PNG bytes or a PNG
// file, through the public functions.
#include <gtest/gtest.h>
#include <kxengine.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "../support/output_files.h"
#include "../support/owned_doc.h"
#include "../support/render_fixtures.h"
#include "kx/testing/corpus.h"

namespace kx::capi_test {
namespace {

namespace fs = std::filesystem;

// A red square at the lower left of a 200 x 100 page, and a blank page.
const std::string kRedSquare = "1 0 0 rg 10 10 40 40 re f";

// Several rows break more than one rule, and the message tells which check ran first: out, then
// the document, then the scale, then the page. Page 5 with scale 0 reports the scale, so a page
// number is looked at only once the scale is good.
TEST(RenderPage, ArgumentChecksReportInOrder) {
  OwnedDoc doc = open_bytes(content_pages_pdf({kRedSquare}));
  // NaN compares false with everything, so a plain test for scale <= 0 would let it through; it
  // needs a row of its own, as infinity does.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    KxDocument* doc;
    int page;
    float scale;
    bool out;
    const char* message;
  };
  const Case cases[] = {
      {nullptr, 0, 1, false, "invalid argument: out must not be NULL"},
      {nullptr, 0, 1, true, "invalid argument: document handle must not be NULL"},
      {doc.get(), 5, 0, true, "invalid argument: scale must be positive and finite (got 0)"},
      {doc.get(), 0, -1, true, "invalid argument: scale must be positive and finite (got -1)"},
      {doc.get(), 0, inf, true, "invalid argument: scale must be positive and finite (got inf)"},
      {doc.get(), 0, nan, true, "invalid argument: scale must be positive and finite (got NaN)"},
      {doc.get(), 1, 1, true, "invalid argument: page 1 out of range (document has 1 pages)"},
      {doc.get(), -1, 1, true, "invalid argument: page -1 out of range (document has 1 pages)"},
  };
  for (const Case& c : cases) {
    PixmapGuard g;
    g.pix.width = 7;  // zeroed by the call whenever out is given
    EXPECT_EQ(kx_render_page(c.doc, c.page, c.scale, 0, c.out ? &g.pix : nullptr), 10) << c.message;
    EXPECT_EQ(last_error(), c.message);
    // In the row without out the guard's pixmap is never handed over, so its 7 must survive; in
    // the other rows the call clears it even though it fails.
    EXPECT_EQ(g.pix.width, c.out ? 0 : 7);
  }
  // The smallest subnormal scale passes the check: a page of one pixel.
  PixmapGuard tiny;
  // 200 points times this scale is far below one pixel, yet each side comes out as 1 and not 0.
  ASSERT_EQ(kx_render_page(doc.get(), 0, std::numeric_limits<float>::denorm_min(), 0, &tiny.pix), 0) << last_error();
  EXPECT_EQ(tiny.pix.width, 1);
  EXPECT_EQ(tiny.pix.height, 1);
  // The loop above left the text of its last failure, so an empty text here shows that a
  // successful call clears it.
  EXPECT_EQ(last_error(), "");
}

// Flag 0 gives three channels; 1, 7 and -1 all have the lowest bit set and give four, so further
// bits must not be refused or change the layout.
TEST(RenderPage, ChannelsFollowTheFlagAndRowsArePacked) {
  OwnedDoc doc = open_bytes(content_pages_pdf({kRedSquare}));
  struct Case {
    int flags;
    uint32_t channels;
  };
  for (const Case c : {Case{0, 3}, Case{1, 4}, Case{7, 4}, Case{-1, 4}}) {
    PixmapGuard g;
    ASSERT_EQ(kx_render_page(doc.get(), 0, 2.0f, c.flags, &g.pix), 0) << last_error();
    EXPECT_EQ(g.pix.width, 400);
    EXPECT_EQ(g.pix.height, 200);
    EXPECT_EQ(g.pix.channels, c.channels) << c.flags;
    // No padding at the end of a row: 400 pixels take 1200 bytes with three channels and 1600 with
    // four, and the whole pixmap is 200 such rows.
    EXPECT_EQ(g.pix.stride, size_t{400} * c.channels);
    EXPECT_EQ(g.pix.len, g.pix.stride * 200);
    // Display space has y downwards: the square sits near the bottom left.
    const uint8_t* inside = g.pix.data + size_t{170} * g.pix.stride + size_t{60} * c.channels;
    // At scale 2 the square covers columns 20 to 100 and, counted from the top, rows 100 to 180.
    // The first point (60, 170) lies in it, and would miss it if the page were upside down; this
    // one (300, 20) is background.
    const uint8_t* outside = g.pix.data + size_t{20} * g.pix.stride + size_t{300} * c.channels;
    EXPECT_EQ(inside[0], 255);
    EXPECT_EQ(inside[1], 0);
    EXPECT_EQ(inside[2], 0);
    if (c.channels == 4) {
      EXPECT_EQ(inside[3], 255);
      EXPECT_EQ(std::vector<uint8_t>(outside, outside + 4), (std::vector<uint8_t>{0, 0, 0, 0})) << "transparent";
    } else {
      EXPECT_EQ(std::vector<uint8_t>(outside, outside + 3), (std::vector<uint8_t>{255, 255, 255})) << "white";
    }
  }
}

TEST(RenderPagePng, ChecksAndBytesThatDecodeToTheRenderedPixels) {
  OwnedDoc doc = open_bytes(content_pages_pdf({kRedSquare}));
  // Values no call would return, so that the NULL and 0 expected after a refusal must have been
  // written by the call.
  uint8_t* data = reinterpret_cast<uint8_t*>(1);
  size_t len = 99;
  EXPECT_EQ(kx_render_page_png(doc.get(), 0, 1, -1, nullptr, &len), 10);
  EXPECT_EQ(last_error(), "invalid argument: out_data/out_len must not be NULL");
  EXPECT_EQ(kx_render_page_png(doc.get(), 0, 1, -1, &data, nullptr), 10);
  // The values just outside the two allowed ranges: 10 and -2 around -1 to 9, and 99 and 101
  // around 100.
  for (int bad : {10, -2, 99, 101}) {
    EXPECT_EQ(kx_render_page_png(doc.get(), 0, 1, bad, &data, &len), 10) << bad;
    EXPECT_EQ(last_error(), "invalid argument: compression must be -1, 0-9 or 100");
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(len, 0u);
  }
  EXPECT_EQ(kx_render_page_png(nullptr, 0, 1, 10, &data, &len), 10);
  EXPECT_EQ(last_error(), "invalid argument: document handle must not be NULL") << "the document is checked first";
  EXPECT_EQ(kx_render_page_png(doc.get(), 0, 0, -1, &data, &len), 10);
  EXPECT_EQ(last_error(), "invalid argument: scale must be positive and finite (got 0)");

  PixmapGuard ref;
  ASSERT_EQ(kx_render_page(doc.get(), 0, 1.5f, 0, &ref.pix), 0);
  // PNG is lossless, so each setting may change the size of the file but must decode to the same
  // pixels as the plain render at this scale.
  for (int compression : {-1, 0, 1, 6, 9, 100}) {
    ASSERT_EQ(kx_render_page_png(doc.get(), 0, 1.5f, compression, &data, &len), 0) << last_error();
    std::optional<DecodedPng> png = decode_png(data, len, 3);
    // The call returns a bare pointer and length, while the release function takes a KxBuffer, so
    // one is put together here. It is released before the assertion below, which would otherwise
    // leave the test with the bytes still held.
    KxBuffer release{data, len, len};
    kx_free_buffer(&release);
    ASSERT_TRUE(png) << compression;
    EXPECT_EQ(png->width, 300u);
    EXPECT_EQ(png->height, 150u);
    EXPECT_EQ(png->pixels, std::vector<uint8_t>(ref.pix.data, ref.pix.data + ref.pix.len)) << compression;
  }
}

TEST(SavePagePng, ChecksRefuseBeforeTouchingAnything) {
  kx::testing::TempDir dir;
  const fs::path source = dir.file("doc.pdf");
  kx::testing::write_file(source, content_pages_pdf({kRedSquare}));
  KxDocument* raw = nullptr;
  // Opened by path and not from bytes: the rows that aim at the open PDF need a document that has
  // a file.
  ASSERT_EQ(kx_open(source.c_str(), nullptr, &raw), 0);
  OwnedDoc doc(raw);
  const std::string own_bytes = kx::testing::read_file(source);
  fs::create_directory(dir.file("folder"));
  const std::string missing = dir.file("nowhere").string();
  const std::string good = dir.file("page.png").string();
  // The byte 0xff occurs in no valid UTF-8 text.
  const std::string bad_utf8 = std::string(dir.path()) + "/\xff.png";
  // Names the open PDF by a detour through the folder, so comparing the path strings alone would
  // not notice that it is the same file.
  const std::string dotdot = (dir.path() / "folder/../doc.pdf").string();
  const std::string in_missing = missing + "/p.png";
  const std::string folder = dir.file("folder").string();
  struct Case {
    KxDocument* doc;
    const char* path;
    int compression;
    float scale;
    int page;
    int code;
    std::string message;
  };
  // Nearly every row also carries scale 0 and page 9, which are wrong too, so an earlier message
  // proves that the path and compression checks come first. The last row has a good scale and so
  // gets as far as the page.
  const std::vector<Case> cases = {
      {nullptr, nullptr, 5, 0, 9, 10, "invalid argument: document handle must not be NULL"},
      {doc.get(), nullptr, 5, 0, 9, 10, "invalid argument: path must not be NULL"},
      {doc.get(), bad_utf8.c_str(), 5, 0, 9, 10, "invalid argument: path is not valid UTF-8"},
      {doc.get(), good.c_str(), 11, 0, 9, 10, "invalid argument: compression must be -1, 0-9 or 100"},
      {doc.get(), source.c_str(), -1, 0, 9, 10, "invalid argument: cannot write the PNG over the open PDF"},
      {doc.get(), dotdot.c_str(), -1, 0, 9, 10,
       "invalid argument: cannot write the PNG over the open PDF"},
      {doc.get(), in_missing.c_str(), -1, 0, 9, 1,
       "I/O error: cannot create '" + missing + "/p.png': directory '" + missing + "' does not exist"},
      {doc.get(), folder.c_str(), -1, 0, 9, 1, "I/O error: cannot create '" + folder + "': it is a directory"},
      {doc.get(), good.c_str(), -1, 0, 9, 10, "invalid argument: scale must be positive and finite (got 0)"},
      {doc.get(), good.c_str(), -1, 1, 9, 10, "invalid argument: page 9 out of range (document has 1 pages)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kx_save_page_png(c.doc, c.page, c.scale, c.compression, c.path), c.code) << c.message;
    EXPECT_EQ(last_error(), c.message);
  }
  EXPECT_EQ(kx::testing::read_file(source), own_bytes);
  EXPECT_EQ(folder_names(dir.path()).size(), 2u) << "only the document and the folder";
}

TEST(SavePagePng, WritesTheRenderedPixelsAndKeepsAnExistingFileOnFailure) {
  OwnedDoc doc = open_bytes(content_pages_pdf({kRedSquare}));
  kx::testing::TempDir dir;
  const std::string path = dir.file("page.png").string();
  kx::testing::write_file(path, "old contents");
  ::chmod(path.c_str(), 0640);
  ASSERT_EQ(kx_save_page_png(doc.get(), 0, 1, -1, path.c_str()), 0) << last_error();
  EXPECT_EQ(last_error(), "");
  PixmapGuard ref;
  ASSERT_EQ(kx_render_page(doc.get(), 0, 1, 0, &ref.pix), 0);
  std::optional<DecodedPng> png = decode_png(kx::testing::read_file(path), 3);
  ASSERT_TRUE(png);
  EXPECT_EQ(png->pixels, ref.bytes());
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The mask drops the file type bits and leaves the permissions set by chmod above.
  EXPECT_EQ(info.st_mode & 0777, 0640u) << "the replaced file keeps its permissions";

  // A page too large to render fails after the checks: the file stays whole.
  const std::string before = kx::testing::read_file(path);
  // At this scale the page would be 200 million by 100 million pixels. The code is 5 and not 10,
  // since the arguments themselves are valid.
  EXPECT_EQ(kx_save_page_png(doc.get(), 0, 1e6f, -1, path.c_str()), 5);
  EXPECT_EQ(kx::testing::read_file(path), before);
  EXPECT_EQ(folder_names(dir.path()).size(), 1u) << "no temporary file stays behind";
}

}  // namespace
}  // namespace kx::capi_test
