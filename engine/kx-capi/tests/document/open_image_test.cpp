// Image files opened as one-page documents through the interface: the page
// size each recorded resolution gives, the drawing, the saved file as other
// tools read it, and the refusals.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"

namespace open_image_test {
namespace {

using kx::testing::have_tool;
using kx::testing::run_tool;
using kx::testing::TempDir;

// A non-null marker put in the out-parameter before a call that must fail, so that a reset to null
// can be seen. It points at nothing and must never be closed or dereferenced.
KxDocument* const kGarbage = reinterpret_cast<KxDocument*>(0x1);

// The deleter behind Doc. A unique_ptr does not call it for null, so an empty Doc from a failed
// open closes nothing.
struct Closer {
  void operator()(KxDocument* doc) const { kx_close(doc); }
};
using Doc = std::unique_ptr<KxDocument, Closer>;

void write_file(const std::string& path, const std::string& bytes) {
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the engine opens it. Binary mode keeps newline bytes in the image data unchanged.
  std::ofstream(path, std::ios::binary) << bytes;
}

Doc open_image(const std::string& path) {
  KxDocument* doc = nullptr;
  // EXPECT is used because ASSERT cannot return from a function with a result. A failed open
  // therefore yields an empty Doc, and callers must check it with ASSERT_TRUE before use.
  EXPECT_EQ(kx_open_image(path.c_str(), &doc), 0) << path << ": " << kx_last_error();
  return Doc(doc);
}

// Runs ImageMagick's convert; false when it is missing or fails.
bool convert(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"convert"};
  argv.insert(argv.end(), args.begin(), args.end());
  const auto run = run_tool(argv);
  return run && run->exit_code == 0;
}

// ----- PNG fixtures, written by the engine's own encoder ----------------------

uint32_t crc32(const std::string& bytes) {
  // The CRC-32 that PNG chunks carry, worked out bit by bit from the low end. The register starts
  // as all ones and is inverted at the end, so empty input gives 0.
  uint32_t crc = 0xFFFFFFFF;
  // Reading the bytes as unsigned matters: a negative char would be sign-extended and disturb the
  // upper bits of the register.
  for (unsigned char c : bytes) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
  }
  return ~crc;
}

void put_be32(std::string& out, uint32_t v) {
  // Highest byte first, as PNG stores its integers: 9 becomes 00 00 00 09.
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift & 0xFF);
}

uint32_t be32_at(const std::string& b, size_t at) {
  // The cast to uint8_t stops bytes from 0x80 up being sign-extended over their neighbours. The
  // caller must make sure that four bytes exist from this position.
  return uint32_t{uint8_t(b[at])} << 24 | uint32_t{uint8_t(b[at + 1])} << 16 | uint32_t{uint8_t(b[at + 2])} << 8 |
         uint32_t{uint8_t(b[at + 3])};
}

// The PNG without its pHYs chunk (the engine's encoder writes one of 72 dpi).
std::string without_phys(const std::string& png) {
  std::string out = png.substr(0, 8);
  // The walk starts after the 8-byte signature. A chunk takes at least 12 bytes (length, type and
  // CRC), so the condition also keeps the length and type reads inside the string.
  for (size_t at = 8; at + 12 <= png.size();) {
    // The stored length counts only the chunk's data. A pHYs chunk with 9 bytes of data thus spans
    // 21 bytes.
    const size_t size = 12 + size_t{be32_at(png, at)};
    // Kept chunks are copied whole with their CRC, so nothing has to be recomputed.
    if (png.compare(at + 4, 4, "pHYs") != 0) out += png.substr(at, size);
    at += size;
  }
  return out;
}

// The PNG with a pHYs chunk right after IHDR (which ends at byte 33).
std::string with_phys(const std::string& png, uint32_t x_per_unit, uint32_t y_per_unit, uint8_t unit) {
  std::string body = "pHYs";
  put_be32(body, x_per_unit);
  put_be32(body, y_per_unit);
  body += static_cast<char>(unit);
  std::string chunk;
  // The length covers the two 4-byte densities and the unit byte, but not the type. The CRC below
  // does cover the type, which is why body starts with it.
  put_be32(chunk, 9);
  chunk += body;
  put_be32(chunk, crc32(body));
  // Byte 33 is the 8-byte signature plus the 25-byte IHDR chunk. Inserting here puts pHYs ahead of
  // the image data, where PNG requires it.
  return png.substr(0, 33) + chunk + png.substr(33);
}

// The sides differ so that swapped width and height show up. Both are small enough for the colour
// ramps in alpha_pixels to fit a byte: 59 * 4 is 236 and 39 * 6 is 234.
constexpr uint32_t kPngW = 60, kPngH = 40;

// Premultiplied RGBA: opaque colours at the top, half-transparent ones in
// the middle, fully transparent rows at the bottom.
std::vector<uint8_t> alpha_pixels() {
  std::vector<uint8_t> px(size_t{kPngW} * kPngH * 4);
  for (uint32_t y = 0; y < kPngH; ++y) {
    for (uint32_t x = 0; x < kPngW; ++x) {
      uint8_t* p = &px[(size_t{y} * kPngW + x) * 4];
      // Rows 0 to 14 are opaque, 15 to 29 have alpha 128 and 30 to 39 have alpha 0. Premultiplied,
      // the blue value 200 becomes 200, 100 and 0 in these bands.
      const uint8_t a = y < 15 ? 255 : y < 30 ? 128 : 0;
      const uint8_t r = static_cast<uint8_t>(x * 4), g = static_cast<uint8_t>(y * 6), b = 200;
      p[0] = static_cast<uint8_t>(r * a / 255);
      p[1] = static_cast<uint8_t>(g * a / 255);
      p[2] = static_cast<uint8_t>(b * a / 255);
      p[3] = a;
    }
  }
  return px;
}

// A PNG of alpha_pixels without a recorded resolution.
std::string alpha_png() {
  std::vector<uint8_t> px = alpha_pixels();
  // The pixmap only points into px, which must stay alive until the encoder returns. A row is 240
  // bytes and the whole picture 9600.
  KxPixmap pix{int32_t{kPngW}, int32_t{kPngH}, 4, size_t{kPngW} * 4, px.data(), px.size()};
  KxBuffer png{};
  EXPECT_EQ(kx_pixmap_png(&pix, 6, &png), 0) << kx_last_error();
  // The bytes are copied out before the engine's buffer is freed.
  std::string out(reinterpret_cast<const char*>(png.data), png.len);
  kx_free_buffer(&png);
  return without_phys(out);
}

// ----- Reading the page back ---------------------------------------------------

std::string page_contents(KxDocument* doc) {
  KxBuffer buf{};
  EXPECT_EQ(kx_doc_page_contents(doc, 0, &buf), 0) << kx_last_error();
  std::string out(reinterpret_cast<const char*>(buf.data), buf.len);
  kx_free_buffer(&buf);
  return out;
}

std::string media_box_text(KxDocument* doc) {
  KxObj* page = kx_doc_page_obj(doc, 0);
  // Each lookup runs only if the one before gave something, so a missing page or key ends as an
  // empty string and fails the caller's comparison instead of crashing. Page and box are separate
  // objects and each is freed.
  KxObj* box = page ? kx_dict_get(page, "MediaBox") : nullptr;
  char* text = box ? kx_obj_to_string(box) : nullptr;
  std::string out = text ? text : "";
  kx_free_text(text);
  kx_obj_free(box);
  kx_obj_free(page);
  return out;
}

struct PageSize {
  float w = 0, h = 0;
};

PageSize page_size(KxDocument* doc) {
  PageSize s;
  EXPECT_EQ(kx_doc_page_size(doc, 0, &s.w, &s.h), 0) << kx_last_error();
  return s;
}

// The page must draw the image across the whole page, and nothing else:
// the content is the template with the page's own width and height, which
// read back exactly.
void expect_image_page(KxDocument* doc) {
  // A failed ASSERT in this helper ends only the helper. The calling test carries on with its next
  // statement.
  ASSERT_EQ(kx_doc_page_count(doc), 1);
  const PageSize size = page_size(doc);
  const std::string content = page_contents(doc);
  char w_text[64] = {}, h_text[64] = {};
  int consumed = 0;
  // The result is 2 because %n is not counted as a conversion. If the text departs from the
  // template after the second number, consumed stays 0 and the length check below fails. The width
  // 63 leaves room for the terminating NUL.
  ASSERT_EQ(std::sscanf(content.c_str(), "q %63s 0 0 %63s 0 0 cm /Im0 Do Q%n", w_text, h_text, &consumed), 2)
      << content;
  // Equal lengths show that nothing follows the final Q.
  EXPECT_EQ(static_cast<size_t>(consumed), content.size()) << content;
  // The comparison is exact on purpose: the printed number has to parse back to the very same
  // float as the page size.
  EXPECT_EQ(std::strtof(w_text, nullptr), size.w) << content;
  EXPECT_EQ(std::strtof(h_text, nullptr), size.h) << content;
  // PDF numbers have no exponent form, but strtof accepts one, so the checks above would not
  // notice it.
  EXPECT_EQ(std::string(w_text).find_first_of("eE"), std::string::npos) << content;
  // Nothing to undo, but the document is new and unsaved.
  EXPECT_EQ(kx_doc_can_undo(doc), 0);
  EXPECT_EQ(kx_doc_history_count(doc), 0);
  EXPECT_EQ(kx_doc_is_modified(doc), 1);
}

// The rows `pdfimages -list` prints below its two heading lines, split into
// words; empty when it fails.
std::vector<std::vector<std::string>> pdfimages_rows(const std::string& path) {
  std::vector<std::vector<std::string>> rows;
  const auto run = run_tool({"pdfimages", "-list", path});
  if (!run || run->exit_code != 0) return rows;
  size_t line_no = 0, at = 0;
  while (at < run->out.size()) {
    // If the last line has no newline, find returns npos and the minimum turns that into the end
    // of the output. The next start is then past the end and the loop stops.
    const size_t end = std::min(run->out.find('\n', at), run->out.size());
    const std::string line = run->out.substr(at, end - at);
    at = end + 1;
    // The counter is raised for every line, empty ones included, because it stands first in the
    // condition.
    if (line_no++ < 2 || line.empty()) continue;
    std::vector<std::string> words;
    size_t w = 0;
    // Runs of spaces that pad the columns are skipped, so the word index equals the column index.
    while ((w = line.find_first_not_of(' ', w)) != std::string::npos) {
      const size_t stop = std::min(line.find(' ', w), line.size());
      words.push_back(line.substr(w, stop - w));
      w = stop;
    }
    rows.push_back(words);
  }
  return rows;
}

// Saves the document and checks the file with qpdf; returns its path.
std::string save_checked(KxDocument* doc, const TempDir& dir, const char* name) {
  const std::string path = dir.file(name).string();
  EXPECT_EQ(kx_doc_save(doc, path.c_str(), nullptr), 0) << kx_last_error();
  // Callers check for qpdf first and skip without it. Here a tool that did not run counts as a
  // failure.
  const auto check = run_tool({"qpdf", "--check", path});
  EXPECT_TRUE(check && check->exit_code == 0) << (check ? check->out : "qpdf did not run");
  return path;
}

// pdfimages columns: page num type width height color comp bpc enc ...
constexpr size_t kType = 2, kWidth = 3, kHeight = 4, kEnc = 8;

// ----- PNG ------------------------------------------------------------------------

TEST(OpenImagePng, PageSizeFollowsPhys) {
  TempDir dir;
  const std::string png = alpha_png();
  // The density in pixels a metre times 0.0254 is the dpi, and pixels * 72 / dpi is the side in
  // points: 5669 gives about 144 dpi, so 60 pixels make about 30 points. 197 gives about 5 dpi and
  // 800000 gives 20320. Both fall back to 72 dpi, and in the second case the usable x density is
  // dropped with y.
  struct Case {
    const char* why;
    std::string file;
    float w, h;
  } cases[] = {
      {"no pHYs: 72 dpi", png, 60, 40},
      // 11811 pixels a metre is 299.9994 dpi.
      {"about 300 dpi", with_phys(png, 11811, 11811, 1), float(60 * 72 / (11811 * 0.0254)),
       float(40 * 72 / (11811 * 0.0254))},
      {"x and y differ", with_phys(png, 5669, 11811, 1), float(60 * 72 / (5669 * 0.0254)),
       float(40 * 72 / (11811 * 0.0254))},
      {"5 dpi is ignored", with_phys(png, 197, 197, 1), 60, 40},
      {"one side beyond 20000 dpi is ignored", with_phys(png, 11811, 800000, 1), 60, 40},
      {"unit 0 is only an aspect ratio", with_phys(png, 11811, 11811, 0), 60, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string path = dir.file("image.png").string();
    write_file(path, c.file);
    Doc doc = open_image(path);
    ASSERT_TRUE(doc);
    const PageSize size = page_size(doc.get());
    // The expected sizes are computed in double and then narrowed, so a few units in the last
    // place are allowed.
    EXPECT_FLOAT_EQ(size.w, c.w);
    EXPECT_FLOAT_EQ(size.h, c.h);
    expect_image_page(doc.get());
  }
}

TEST(OpenImagePng, WholeSizesAreWrittenAsIntegers) {
  TempDir dir;
  const std::string path = dir.file("image.png").string();
  write_file(path, alpha_png());
  Doc doc = open_image(path);
  ASSERT_TRUE(doc);
  // Stricter than expect_image_page, which would also accept "60.0" because it compares parsed
  // values.
  EXPECT_EQ(page_contents(doc.get()), "q 60 0 0 40 0 0 cm /Im0 Do Q");
  EXPECT_EQ(media_box_text(doc.get()), "[0 0 60 40]");
}

TEST(OpenImagePng, DrawsThePictureOverWhite) {
  TempDir dir;
  const std::string path = dir.file("alpha.png").string();
  write_file(path, alpha_png());
  Doc doc = open_image(path);
  ASSERT_TRUE(doc);
  KxPixmap pix{};
  // At scale 1 a 72 dpi page renders one pixel for each image pixel, so both pixel arrays can be
  // compared index by index. The size and channel checks below must hold before that loop.
  ASSERT_EQ(kx_render_page(doc.get(), 0, 1.0f, 0, &pix), 0) << kx_last_error();
  ASSERT_EQ(pix.width, int32_t{kPngW});
  ASSERT_EQ(pix.height, int32_t{kPngH});
  ASSERT_EQ(pix.channels, 3u);
  const std::vector<uint8_t> want = alpha_pixels();
  // Keeps the largest channel difference; up to 3 passes. The expected blue is 200 in an opaque
  // row, 100 + 255 - 128 = 227 in a half-transparent one and 255, plain white, at the bottom. The
  // render has three channels and the source four, hence the two index factors.
  int worst = 0;
  for (size_t i = 0; i < size_t{kPngW} * kPngH; ++i) {
    for (size_t c = 0; c < 3; ++c) {
      // Premultiplied colour over white.
      const int expected = want[i * 4 + c] + 255 - want[i * 4 + 3];
      worst = std::max(worst, std::abs(int{pix.data[i * 3 + c]} - expected));
    }
  }
  kx_free_pixmap(&pix);
  EXPECT_LE(worst, 3);
}

TEST(OpenImagePng, SavedFileHoldsOneImageWithItsMask) {
  if (!have_tool("pdfimages") || !have_tool("qpdf")) GTEST_SKIP() << "pdfimages or qpdf missing";
  TempDir dir;
  const std::string path = dir.file("alpha.png").string();
  write_file(path, alpha_png());
  Doc doc = open_image(path);
  ASSERT_TRUE(doc);
  const auto rows = pdfimages_rows(save_checked(doc.get(), dir, "out.pdf"));
  // The alpha is stored as a separate soft mask, which pdfimages lists on its own row after the
  // image.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][kType], "image");
  EXPECT_EQ(rows[0][kWidth], "60");
  EXPECT_EQ(rows[0][kHeight], "40");
  EXPECT_EQ(rows[1][kType], "smask");
}

// ----- JPEG and BMP ---------------------------------------------------------------

TEST(OpenImageJpeg, JfifDensitySetsThePageAndTheDataStaysJpeg) {
  if (!have_tool("convert") || !have_tool("pdfimages") || !have_tool("qpdf")) {
    GTEST_SKIP() << "convert, pdfimages or qpdf missing";
  }
  TempDir dir;
  // 64 * 72 / 300 is 15.36 and 48 * 72 / 300 is 11.52. 118 dots a centimetre are 299.72 dpi, which
  // gives a slightly larger page, about 15.37 wide. Without a unit the 300 is not a resolution, so
  // the pixels map to points one to one.
  struct Case {
    const char* why;
    std::vector<std::string> density;
    float w, h;
  } cases[] = {
      {"300 dots an inch", {"-units", "PixelsPerInch", "-density", "300"}, 15.36f, 11.52f},
      {"118 dots a centimetre", {"-units", "PixelsPerCentimeter", "-density", "118"},
       float(64 * 72 / (118 * 2.54)), float(48 * 72 / (118 * 2.54))},
      {"no unit: 72 dpi", {"-units", "Undefined", "-density", "300"}, 64, 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string path = dir.file("image.jpg").string();
    std::vector<std::string> args = {"-size", "64x48", "gradient:red-blue"};
    args.insert(args.end(), c.density.begin(), c.density.end());
    args.push_back(path);
    ASSERT_TRUE(convert(args));
    Doc doc = open_image(path);
    ASSERT_TRUE(doc);
    const PageSize size = page_size(doc.get());
    EXPECT_FLOAT_EQ(size.w, c.w);
    EXPECT_FLOAT_EQ(size.h, c.h);
    expect_image_page(doc.get());
    const auto rows = pdfimages_rows(save_checked(doc.get(), dir, "out.pdf"));
    // One row only: no soft mask is added for a JPEG.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][kWidth], "64");
    // The encoding column shows that the saved stream is still JPEG and was not repacked in
    // another format.
    EXPECT_EQ(rows[0][kEnc], "jpeg");
  }
  // The shortest text of 64 x 72 / 300.
  const std::string path = dir.file("image.jpg").string();
  ASSERT_TRUE(convert({"-size", "64x48", "xc:gray", "-units", "PixelsPerInch", "-density", "300", path}));
  Doc doc = open_image(path);
  ASSERT_TRUE(doc);
  EXPECT_EQ(page_contents(doc.get()), "q 15.36 0 0 11.52 0 0 cm /Im0 Do Q");
  EXPECT_EQ(media_box_text(doc.get()), "[0 0 15.36 11.52]");
}

TEST(OpenImageBmp, OpensAt72DpiWhateverItRecords) {
  if (!have_tool("convert") || !have_tool("pdfimages") || !have_tool("qpdf")) {
    GTEST_SKIP() << "convert, pdfimages or qpdf missing";
  }
  TempDir dir;
  const std::string path = dir.file("image.bmp").string();
  // The BMP is written with 300 dpi requested, yet the page must come out at 30 by 20 points, one
  // point a pixel.
  ASSERT_TRUE(convert({"-size", "30x20", "xc:#3080C0", "-units", "PixelsPerInch", "-density", "300",
                       "BMP3:" + path}));
  Doc doc = open_image(path);
  ASSERT_TRUE(doc);
  const PageSize size = page_size(doc.get());
  EXPECT_EQ(size.w, 30);
  EXPECT_EQ(size.h, 20);
  expect_image_page(doc.get());
  KxPixmap pix{};
  ASSERT_EQ(kx_render_page(doc.get(), 0, 1.0f, 0, &pix), 0) << kx_last_error();
  // Exactly 1800 bytes means three channels and no padding between rows, which the index
  // arithmetic below relies on.
  ASSERT_EQ(pix.len, size_t{30} * 20 * 3);
  // Column 15 of row 10 starts at byte 945. The values are copied because the pixmap is freed
  // before they are compared.
  const uint8_t centre[3] = {pix.data[(10 * 30 + 15) * 3], pix.data[(10 * 30 + 15) * 3 + 1],
                             pix.data[(10 * 30 + 15) * 3 + 2]};
  kx_free_pixmap(&pix);
  EXPECT_NEAR(centre[0], 0x30, 2);
  EXPECT_NEAR(centre[1], 0x80, 2);
  EXPECT_NEAR(centre[2], 0xC0, 2);
  const auto rows = pdfimages_rows(save_checked(doc.get(), dir, "out.pdf"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][kType], "image");
}

// ----- Refusals -------------------------------------------------------------------

TEST(OpenImageChecks, CodesMessagesAndNoDocument) {
  TempDir dir;
  const std::string truncated = dir.file("truncated.png").string();
  // Sixty bytes keep the signature and the whole IHDR, which ends at byte 33. The file is thus
  // still recognised as PNG and fails for missing data, not as an unknown format.
  write_file(truncated, alpha_png().substr(0, 60));
  // A BMP header promising 2 x 2 pixels of 24 bits, and no pixels.
  std::string header = "BM";
  // The resize fills with zeros, so only the low byte of each little-endian field has to be set.
  // The 54 bytes are the 14-byte file header plus the 40-byte info header.
  header.resize(54);
  header[10] = 54;  // pixel data offset
  header[14] = 40;  // info header size
  header[18] = 2;  // width
  header[22] = 2;  // height
  header[26] = 1;  // planes
  header[28] = 24;  // bits per pixel
  const std::string bmp = dir.file("truncated.bmp").string();
  write_file(bmp, header);
  const std::string tiff = dir.file("image.tif").string();
  // The smallest little-endian TIFF header is enough to be told apart.
  write_file(tiff, std::string("II*\0\x08\0\0\0\0\0", 10));
  // Plain text under a .png name: the expected "unknown image format" shows that the content
  // decides, not the extension.
  const std::string text = dir.file("notes.png").string();
  write_file(text, "not an image at all");
  struct Case {
    const char* why;
    const char* path;
    bool null_out;
    int code;
    const char* message;
  } cases[] = {
      {"out is tested before the path", nullptr, true, 10, "invalid argument: out must not be NULL"},
      {"path NULL", nullptr, false, 10, "invalid argument: path must not be NULL"},
      {"path not UTF-8", "bad\xC3(.png", false, 10, "invalid argument: path is not valid UTF-8"},
      {"missing file", "/nonexistent/kx/missing.png", false, 1, "I/O error: No such file or directory"},
      {"a folder", "/", false, 1, "I/O error: Is a directory"},
      {"truncated PNG", truncated.c_str(), false, 6, "codec error: PNG: unexpected end of data"},
      {"truncated BMP", bmp.c_str(), false, 6, "codec error: truncated BMP pixel data"},
      {"TIFF", tiff.c_str(), false, 3, "unsupported: TIFF images are not supported"},
      {"not an image", text.c_str(), false, 3, "unsupported: unknown image format"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    KxDocument* doc = kGarbage;
    EXPECT_EQ(kx_open_image(c.path, c.null_out ? nullptr : &doc), c.code);
    EXPECT_STREQ(kx_last_error(), c.message);
    // With a null out the call never sees doc, which still holds the marker, so there is no reset
    // to check.
    if (!c.null_out) {
      EXPECT_EQ(doc, nullptr);
    }
  }
}

TEST(OpenImageChecks, ReloadWithoutAPathHasNoFileToRead) {
  TempDir dir;
  const std::string path = dir.file("image.png").string();
  write_file(path, alpha_png());
  Doc doc = open_image(path);
  ASSERT_TRUE(doc);
  // An image document does not remember its path as a source to reload, so a null path is refused.
  // The page count below shows that the handle survives the refusal.
  EXPECT_EQ(kx_doc_reload(doc.get(), nullptr, nullptr), 10);
  EXPECT_STREQ(kx_last_error(), "invalid argument: the document was not opened from a file: pass a path");
  EXPECT_EQ(kx_doc_page_count(doc.get()), 1);
}

}  // namespace
}  // namespace open_image_test
