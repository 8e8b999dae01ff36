// Adding image files through the C interface: drawable JPEGs kept byte for
// byte under DCTDecode with the colour space their frame header gives (and
// through a save), other JPEG frames decoded or refused, PNGs and
// BMPs stored as Flate RGB with a soft mask only when some pixel is not
// opaque, the refusals that add nothing, and a saved file that other tools
// read back.
#include <gtest/gtest.h>
#include <kxengine.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../support/owned_doc.h"
#include "../support/owned_obj.h"
#include "../support/refusals.h"
#include "../support/render_fixtures.h"
#include "image_files.h"
#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {
namespace {

// Tests here feed image files to a new document, then read the resulting object back through the C
// getters to compare its dictionary entries and bytes with a table row. The file bytes come from
// in-memory builders or from command-line encoders, and a test that needs a tool which is not
// installed skips itself. Raw reads show what is stored, while decoded reads show the samples, and
// both go through one helper that copies a KxBuffer and frees it, so a buffer must not be used
// after that. Refusals are judged by the null handle, the error text and unchanged object and
// history counts. Later tests save the document and let qpdf and pdfimages inspect the result.
std::vector<uint8_t> buffer_bytes(KxBuffer& b) {
  std::vector<uint8_t> out(b.data, b.data + b.len);
  kx_free_buffer(&b);
  return out;
}

// Returns the bytes as stored, with the stream's filter still applied. For a DCTDecode image this
// is the JPEG file itself, so it can be compared with the input. A failed read is recorded and
// yields an empty vector if the buffer was left zeroed.
std::vector<uint8_t> raw_of(KxObj* stream) {
  KxBuffer b{};
  EXPECT_EQ(kx_stream_raw(stream, &b), 0) << kx_last_error();
  return buffer_bytes(b);
}

// Returns the bytes after the stream's filter is undone. Flate output may differ between
// compressors, so tests of Flate images compare these samples and not the stored bytes.
std::vector<uint8_t> samples_of(KxObj* stream) {
  KxBuffer b{};
  EXPECT_EQ(kx_stream_data(stream, &b), 0) << kx_last_error();
  return buffer_bytes(b);
}

std::vector<uint8_t> bytes_of(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// A PNG whose header claims another size (its CRC made right again).
std::string png_claiming(std::string png, uint32_t width, uint32_t height) {
  // A PNG has an 8-byte signature, then the IHDR chunk's length and type, so width starts at byte
  // 16 and height at byte 20, both big-endian. For 20000 (0x4E20) the four bytes written are 00 00
  // 4E 20.
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
    png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
  }
  // The chunk's CRC covers its 4 type bytes and 13 data bytes, 17 in total from byte 12, and is
  // stored right after them at byte 29. With a stale CRC the header would be damaged in a second
  // way, and the test could no longer tell a refusal of the size from one of the checksum.
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17);
  for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
  return png;
}

TEST(AddImageFile, JpegKeptByteForByteWithItsFrameColours) {
  // The Adobe segment (16 bytes after the start marker) moved before the end marker.
  std::string adobe_after_frame = jpeg_markers(16, 8, 4, false);
  // The segment is 2 marker bytes plus a 14-byte body, hence 16. Only that slice is taken from the
  // one-component donor, so the donor's own frame does not matter. Inserting at size - 2 keeps the
  // end marker last.
  adobe_after_frame.insert(adobe_after_frame.size() - 2, jpeg_markers(16, 8, 1, true).substr(2, 16));
  struct Case {
    const char* why;
    std::string file;
    int components;
    const char* space;
    // True when a Decode array of four [1 0] pairs is expected. Such a pair maps a stored 0 to
    // full ink and 255 to none, which is how the inversion is expressed without touching the JPEG
    // bytes. The table expects it just for four components together with the Adobe segment.
    bool decode;
  } cases[] = {
      {"gray", jpeg_markers(16, 8, 1, false), 1, "DeviceGray", false},
      {"RGB", jpeg_markers(16, 8, 3, false), 3, "DeviceRGB", false},
      {"CMYK written by Adobe is inverted", jpeg_markers(16, 8, 4, true), 4, "DeviceCMYK", true},
      {"CMYK without the Adobe segment", jpeg_markers(16, 8, 4, false), 4, "DeviceCMYK", false},
      {"an Adobe segment on RGB changes nothing", jpeg_markers(16, 8, 3, true), 3, "DeviceRGB", false},
      {"extended sequential frame", with_frame(jpeg_markers(16, 8, 3, false), 0xC1, 8), 3, "DeviceRGB", false},
      {"progressive frame", with_frame(jpeg_markers(16, 8, 1, false), 0xC2, 8), 1, "DeviceGray", false},
      {"an Adobe segment after the frame header counts too",
       adobe_after_frame, 4, "DeviceCMYK", true},
      {"fill bytes and standalone markers before the frame",
       std::string("\xFF\xD8\xFF\xFF\xD0", 5) + jpeg_markers(16, 8, 1, false).substr(2), 1, "DeviceGray", false},
  };
  for (const Case& c : cases) {
    OwnedDoc doc = new_doc();
    OwnedObj image = add_file(doc.get(), c.file);
    ASSERT_TRUE(image) << c.why << ": " << kx_last_error();
    // A successful add must leave the error text empty, so a caller does not find a stale message.
    EXPECT_STREQ(kx_last_error(), "") << c.why;
    int w = 0, h = 0, comps = 0, bits = 0;
    ASSERT_EQ(kx_doc_image_info(doc.get(), image.get(), &w, &h, &comps, &bits), 0) << c.why << kx_last_error();
    EXPECT_EQ(w, 16) << c.why;
    EXPECT_EQ(h, 8) << c.why;
    EXPECT_EQ(comps, c.components) << c.why;
    EXPECT_EQ(bits, 8) << c.why;
    EXPECT_EQ(name_at(image.get(), "ColorSpace"), c.space) << c.why;
    EXPECT_EQ(name_at(image.get(), "Filter"), "DCTDecode") << c.why;
    // An image without a Decode array reads back as the text "null", which lets one comparison
    // cover both outcomes.
    EXPECT_EQ(text_of(OwnedObj(kx_dict_get(image.get(), "Decode")).get()),
              c.decode ? "[1 0 1 0 1 0 1 0]" : "null")
        << c.why;
    // The whole file has to match, including segments and fill bytes ahead of the frame header, so
    // parsing the header must not trim or rewrite anything.
    EXPECT_EQ(raw_of(image.get()), bytes_of(c.file)) << c.why;
  }
}

// The marker-only files of the previous test check the stored form, whereas this one has real scan
// data and so also checks that the kept stream can be decoded to pixels.
TEST(AddImageFile, RealJpegDecodesFromTheStoredBytes) {
  if (!kx::testing::have_tool("cjpeg")) GTEST_SKIP() << "cjpeg is not installed";
  kx::testing::TempDir dir;
  std::string ppm = "P6\n8 8\n255\n";
  // Every pixel is (200, 50, 50). A flat colour has no edges for JPEG to blur, so the decoded
  // values can be held to a narrow tolerance.
  for (int i = 0; i < 64; ++i) ppm += std::string{'\xC8', '\x32', '\x32'};
  kx::testing::write_file(dir.file("in.ppm"), ppm);
  auto run = kx::testing::run_tool({"cjpeg", "-quality", "95", "-outfile", dir.file("out.jpg").string(),
                                    dir.file("in.ppm").string()});
  ASSERT_TRUE(run && run->exit_code == 0);
  const std::string jpeg = kx::testing::read_file(dir.file("out.jpg"));

  OwnedDoc doc = new_doc();
  OwnedObj image = add_file(doc.get(), jpeg);
  ASSERT_TRUE(image) << kx_last_error();
  EXPECT_EQ(raw_of(image.get()), bytes_of(jpeg));
  PixmapGuard out;
  ASSERT_EQ(kx_doc_image_pixmap(doc.get(), image.get(), &out.pix), 0) << kx_last_error();
  ASSERT_EQ(out.pix.width, 8);
  // These are assertions that stop the test because the loop below steps by 3 and reads i + 1,
  // which relies on three channels per pixel.
  ASSERT_EQ(out.pix.channels, 3u);
  for (size_t i = 0; i < out.pix.len; i += 3) {
    // JPEG is lossy even for a flat colour, through colour conversion and rounding, so values may
    // drift by up to 6.
    EXPECT_NEAR(out.pix.data[i], 200, 6);
    EXPECT_NEAR(out.pix.data[i + 1], 50, 6);
  }
}

TEST(AddImageFile, DecodedFilesBecomeFlateRgbWithASoftMaskWhenTranslucent) {
  // A bottom-up 24-bit BMP row holds blue, green, red; rows are padded to 4.
  const std::string bmp_rows("\x00\x00\xFF\x00\xFF\x00\x00\x00" "\xFF\x00\x00\xFF\xFF\xFF\x00\x00", 16);
  // These are the same two rows as above in the opposite order. Together with the negative height
  // they must give the same picture as the bottom-up file. The explicit length 16 is needed
  // because the literal contains zero bytes.
  const std::string bmp_top_down("\xFF\x00\x00\xFF\xFF\xFF\x00\x00" "\x00\x00\xFF\x00\xFF\x00\x00\x00", 16);
  // Top row first, in RGB: blue and white, then red and green. The two padding bytes that end a
  // stored row must not show up here.
  const std::vector<uint8_t> bmp_pixels{0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 0};
  // Colours under partial alpha lose precision on the way in. 200 at alpha 128 premultiplies to
  // 100, and 100 x 255 / 128 gives 199. At alpha 51 the values 10, 11 and 12 all premultiply to 2
  // and come back as 10. At alpha 0 the colour is gone and black is stored. Opaque pixels pass
  // through unchanged.
  struct Case {
    const char* why;
    std::string file;
    std::vector<uint8_t> samples;  // the RGB samples stored
    std::vector<uint8_t> alpha;    // the soft mask's samples; empty: none
  } cases[] = {
      {"opaque PNG", png_file(2, 1, 3, {10, 20, 30, 40, 50, 60}), {10, 20, 30, 40, 50, 60}, {}},
      {"gray PNG widened to RGB", png_file(2, 1, 1, {0, 200}), {0, 0, 0, 200, 200, 200}, {}},
      {"gray and alpha PNG, all opaque", png_file(2, 1, 2, {7, 255, 9, 255}), {7, 7, 7, 9, 9, 9}, {}},
      // Decoding premultiplies and storing makes the colour straight again:
      // 200 at alpha 128 comes back as 199.
      {"PNG with a transparent pixel", png_file(3, 1, 4, {10, 20, 30, 255, 200, 0, 0, 128, 90, 90, 90, 0}),
       {10, 20, 30, 199, 0, 0, 0, 0, 0}, {255, 128, 0}},
      {"palette PNG whose pixels use only opaque entries",
       palette_png_file(2, 1, {0, 1}, {255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 0, 0}), {255, 0, 0, 0, 0, 255}, {}},
      {"palette PNG with a pixel of a translucent entry",
       palette_png_file(2, 1, {0, 2}, {255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 0, 0}), {255, 0, 0, 0, 0, 0}, {255, 0}},
      {"RGBA PNG of two rows", png_file(2, 2, 4, {1, 2, 3, 255, 4, 5, 6, 0, 7, 8, 9, 255, 10, 11, 12, 51}),
       {1, 2, 3, 0, 0, 0, 7, 8, 9, 10, 10, 10}, {255, 0, 255, 51}},
      {"interlaced RGBA PNG",
       png_file_written(3, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8, true,
                        {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255, 13, 14, 15, 0, 16, 17, 18, 255}),
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 0, 0, 16, 17, 18}, {255, 255, 255, 255, 0, 255}},
      {"16-bit RGB PNG cut to 8 bits",
       png_file_written(2, 1, PNG_COLOR_TYPE_RGB, 16, false, {1, 9, 2, 9, 3, 9, 250, 0, 251, 0, 252, 0}),
       {1, 2, 3, 250, 251, 252}, {}},
      {"bottom-up BMP", bmp_file(2, 2, 24, bmp_rows), bmp_pixels, {}},
      {"1-bit BMP reads its first pixel from the top bit",
       bmp_file(3, 1, 1, std::string("\xA0\x00\x00\x00", 4), 0, std::string("\x00\x00\x00\x00\xFF\xFF\xFF\x00", 8)),
       {255, 255, 255, 0, 0, 0, 255, 255, 255}, {}},
      {"top-down BMP", bmp_file(2, -2, 24, bmp_top_down), bmp_pixels, {}},
      {"32-bit BMP whose fourth bytes are all 0 is opaque",
       bmp_file(1, 1, 32, std::string("\x01\x02\x03\x00", 4)), {3, 2, 1}, {}},
      {"32-bit BMP with alpha", bmp_file(2, 1, 32, std::string("\x01\x02\x03\xFF\x00\x00\x00\x00", 8)),
       {3, 2, 1, 0, 0, 0}, {255, 0}},
  };
  // Some rows separate similar rules. In the 16-bit PNG the sample 250,0 must give 250, its high
  // byte, where scaling 64000 to 8 bits would give 249. In the 1-bit BMP 0xA0 is binary 10100000,
  // so the three pixels are white, black, white. The palette rows show that a translucent entry
  // matters only if a pixel uses it, and the 32-bit BMP rows that fourth bytes count as alpha once
  // one of them is not 0.
  for (const Case& c : cases) {
    OwnedDoc doc = new_doc();
    OwnedObj image = add_file(doc.get(), c.file);
    ASSERT_TRUE(image) << c.why << ": " << kx_last_error();
    EXPECT_EQ(name_at(image.get(), "ColorSpace"), "DeviceRGB") << c.why;
    EXPECT_EQ(name_at(image.get(), "Filter"), "FlateDecode") << c.why;
    EXPECT_EQ(kx_dict_get_int(image.get(), "BitsPerComponent", 0), 8) << c.why;
    EXPECT_FALSE(has_key(image.get(), "Decode")) << c.why;
    EXPECT_EQ(samples_of(image.get()), c.samples) << c.why;
    OwnedObj mask(kx_dict_get(image.get(), "SMask"));
    // The key must be absent for opaque images, not merely hold a mask full of 255. The mask
    // handle above is used only when a mask is expected.
    EXPECT_EQ(has_key(image.get(), "SMask"), !c.alpha.empty()) << c.why;
    if (!c.alpha.empty()) {
      EXPECT_EQ(name_at(mask.get(), "ColorSpace"), "DeviceGray") << c.why;
      EXPECT_EQ(name_at(mask.get(), "Filter"), "FlateDecode") << c.why;
      EXPECT_EQ(samples_of(mask.get()), c.alpha) << c.why;
    }
    // One step holds the image and its mask.
    EXPECT_EQ(kx_doc_history_count(doc.get()), 1) << c.why;
    EXPECT_EQ(take_text(kx_doc_history_label(doc.get(), -1)), "Add image") << c.why;
  }
}

// The image and its mask must leave and return together, since they were added as one history
// step.
TEST(AddImageFile, UndoTakesTheImageAway) {
  OwnedDoc doc = new_doc();
  const int before = kx_doc_object_count(doc.get());
  OwnedObj image = add_file(doc.get(), png_file(1, 1, 4, {1, 2, 3, 4}));
  ASSERT_TRUE(image) << kx_last_error();
  // Alpha 4 is not opaque, so two objects are added: the image stream and its soft mask.
  EXPECT_EQ(kx_doc_object_count(doc.get()), before + 2);
  ASSERT_EQ(kx_doc_undo(doc.get()), 0) << kx_last_error();
  // The handle itself survives the undo, but what it refers to is no longer an image, so the query
  // returns 10, the code that goes with the invalid argument text. After the redo the same handle
  // works again. The four null outputs are accepted, as the 0 returned below shows.
  EXPECT_EQ(kx_doc_image_info(doc.get(), image.get(), nullptr, nullptr, nullptr, nullptr), 10);
  EXPECT_STREQ(kx_last_error(), "invalid argument: not an image stream");
  ASSERT_EQ(kx_doc_redo(doc.get()), 0) << kx_last_error();
  EXPECT_EQ(kx_doc_image_info(doc.get(), image.get(), nullptr, nullptr, nullptr, nullptr), 0);
}

// One document serves all the refusals, so the counts compared at the end would reveal an object
// or history step left behind by any of them.
TEST(AddImageFile, RefusalsAddNothing) {
  OwnedDoc doc = new_doc();
  const int objects = kx_doc_object_count(doc.get());
  const std::string tiny_png = png_file(1, 1, 3, {1, 2, 3});
  // Gives 1 when an image was made and 0 when it was refused. The handle is freed before the
  // caller reads the error text, so freeing a null handle must leave that text alone.
  auto add = [&](KxDocument* d, const std::string& bytes) -> long long {
    KxObj* image = kx_doc_add_image_file(d, bytes.data(), bytes.size());
    kx_obj_free(image);
    return image != nullptr;
  };
  // Supplies a valid pointer for the length 0 row, so that the length alone is the reason for the
  // refusal.
  const std::string some = "data";
  // A row holds a name, the call, the value it must return and the exact message. Several rows
  // also fix the order of checks: a null document is reported before missing data, and the 100000
  // x 100000 BMP and the 20000 x 20000 PNG are refused for their claimed size although their pixel
  // data is missing or far too short. The GIF literal ends at its first zero byte, so the
  // signature is enough to name the format, while the TIFF bytes need an explicit length.
  expect_refusals({
      {"no document first", [&] { return (long long)(kx_doc_add_image_file(nullptr, nullptr, 0) != nullptr); }, 0,
       "invalid argument: document handle must not be NULL"},
      {"no data", [&] { return (long long)(kx_doc_add_image_file(doc.get(), nullptr, 4) != nullptr); }, 0,
       "invalid argument: no image data"},
      {"length 0 with data", [&] { return (long long)(kx_doc_add_image_file(doc.get(), some.data(), 0) != nullptr); },
       0, "invalid argument: no image data"},
      {"the JPEG marker alone", [&] { return add(doc.get(), "\xFF\xD8"); }, 0,
       "codec error: JPEG without a frame header"},
      {"height given later by DNL", [&] { return add(doc.get(), jpeg_markers(16, 0, 3, false)); }, 0,
       "codec error: JPEG without a size (DNL) is not supported"},
      {"two components", [&] { return add(doc.get(), jpeg_markers(16, 16, 2, false)); }, 0,
       "codec error: JPEG with 2 components"},
      {"one byte", [&] { return add(doc.get(), "x"); }, 0, "unsupported: unknown image format"},
      {"GIF", [&] { return add(doc.get(), "GIF89a\x01\x00\x01\x00"); }, 0, "unsupported: GIF images are not supported"},
      {"TIFF", [&] { return add(doc.get(), std::string("II*\x00\x08\x00\x00\x00", 8)); }, 0,
       "unsupported: TIFF images are not supported"},
      {"unknown", [&] { return add(doc.get(), "%PDF-1.7"); }, 0, "unsupported: unknown image format"},
      {"three bytes of BMP", [&] { return add(doc.get(), "BMx"); }, 0, "codec error: truncated BMP"},
      {"BMP of absurd size", [&] { return add(doc.get(), bmp_file(100000, 100000, 24, "")); }, 0,
       "limit exceeded: image of 100000x100000 pixels"},
      {"BMP of negative width", [&] { return add(doc.get(), bmp_file(-1, 1, 24, "")); }, 0,
       "codec error: bad BMP size"},
      {"BMP without rows", [&] { return add(doc.get(), bmp_file(2, 2, 24, "")); }, 0,
       "codec error: truncated BMP pixel data"},
      {"16-bit BMP", [&] { return add(doc.get(), bmp_file(1, 1, 16, std::string(4, '\0'))); }, 0,
       "unsupported: BMP with 16 bits per pixel"},
      {"run-length BMP", [&] { return add(doc.get(), bmp_file(1, 1, 8, std::string(4, '\0'), 1)); }, 0,
       "unsupported: compressed BMP"},
      {"PNG claiming 20000 x 20000", [&] { return add(doc.get(), png_claiming(tiny_png, 20000, 20000)); }, 0,
       "limit exceeded: image of 20000x20000 pixels"},
  });
  // A PNG cut short fails in the decoder, with its words after the prefix.
  for (size_t cut : {size_t{8}, size_t{20}, size_t{40}, tiny_png.size() - 20}) {
    // The cuts fall after the 8-byte signature, between width and height at 20, and at 40, which
    // is 7 bytes past the end of the IHDR chunk at 33. The last one removes the 12-byte IEND chunk
    // and 8 bytes before it.
    EXPECT_EQ(add(doc.get(), tiny_png.substr(0, cut)), 0) << cut;
    // rfind with position 0 tests whether the text starts with the prefix. What follows is the
    // decoder's own wording, so it is not compared.
    EXPECT_EQ(std::string(kx_last_error()).rfind("codec error: PNG: ", 0), 0u) << cut << ": " << kx_last_error();
  }
  EXPECT_EQ(kx_doc_object_count(doc.get()), objects);
  EXPECT_EQ(kx_doc_history_count(doc.get()), 0);
}

// A JPEG written by a tool here: {program, arguments...} with the input
// and output files appended as the program wants them; "" when it fails.
std::string tool_jpeg(const kx::testing::TempDir& dir, const std::string& name, std::vector<std::string> argv) {
  // The picture is 16 x 8 with red rising by 16 per column (0 to 240), green by 30 per row (0 to
  // 210) and blue fixed at 100. The gradient gives neighbouring pixels different values, so
  // shifted or swapped samples show up in a comparison.
  std::string ppm = "P6\n16 8\n255\n";
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) ppm += std::string{static_cast<char>(x * 16), static_cast<char>(y * 30), '\x64'};
  }
  kx::testing::write_file(dir.file("in.ppm"), ppm);
  const std::string out = dir.file(name).string();
  // cjpeg takes its output through -outfile ahead of the input, while convert takes the input and
  // then the output. argv is a by-value copy, so appending does not affect the caller.
  if (argv[0] == "cjpeg") {
    argv.insert(argv.end(), {"-outfile", out, dir.file("in.ppm").string()});
  } else {
    argv.insert(argv.end(), {dir.file("in.ppm").string(), out});
  }
  auto run = kx::testing::run_tool(argv);
  // Callers must check for the empty string, because a failed tool is not reported here.
  return run && run->exit_code == 0 ? kx::testing::read_file(out) : "";
}

// Frames that DCTDecode readers draw stay byte for byte through a save:
// pdfimages -j gives back the very files added.
TEST(AddImageFile, DrawableJpegsSurviveASaveByteForByte) {
  for (const char* tool : {"qpdf", "pdfimages", "cjpeg", "convert"}) {
    if (!kx::testing::have_tool(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  kx::testing::TempDir dir;
  const std::string baseline = tool_jpeg(dir, "base.jpg", {"cjpeg", "-quality", "90"});
  struct Case {
    const char* why;
    std::string file;
    // The expected text of the Decode entry, with "null" standing for an image that has none.
    const char* decode;
  } cases[] = {
      {"baseline RGB", baseline, "null"},
      {"baseline gray", tool_jpeg(dir, "gray.jpg", {"cjpeg", "-grayscale"}), "null"},
      {"progressive", tool_jpeg(dir, "prog.jpg", {"cjpeg", "-progressive"}), "null"},
      {"extended sequential", with_frame(baseline, 0xC1, 8), "null"},
      {"inverted CMYK with its Adobe segment", tool_jpeg(dir, "cmyk.jpg", {"convert", "-colorspace", "CMYK"}),
       "[1 0 1 0 1 0 1 0]"},
  };
  OwnedDoc doc = new_doc();
  // images owns the handles and drawn only borrows them, so images has to stay alive until the
  // page is saved.
  std::vector<OwnedObj> images;
  std::vector<KxObj*> drawn;
  for (const Case& c : cases) {
    ASSERT_FALSE(c.file.empty()) << c.why;
    OwnedObj image = add_file(doc.get(), c.file);
    ASSERT_TRUE(image) << c.why << ": " << kx_last_error();
    EXPECT_EQ(name_at(image.get(), "Filter"), "DCTDecode") << c.why;
    EXPECT_EQ(text_of(OwnedObj(kx_dict_get(image.get(), "Decode")).get()), c.decode) << c.why;
    // The pointer is taken before the move below, which hands ownership from image to the vector.
    drawn.push_back(image.get());
    images.push_back(std::move(image));
  }
  const std::string path = dir.file("jpegs.pdf").string();
  // An empty string means the save succeeded; otherwise the returned text appears in the failure.
  ASSERT_EQ(save_on_a_page(doc.get(), drawn, path), "");
  auto check = kx::testing::run_tool({"qpdf", "--check", path});
  ASSERT_TRUE(check);
  EXPECT_EQ(check->exit_code, 0) << check->out;
  // With -j pdfimages writes DCTDecode streams out as .jpg files without decoding them, which
  // makes the comparison below one of the stored bytes as another program finds them.
  auto extract = kx::testing::run_tool({"pdfimages", "-j", path, dir.file("out").string()});
  ASSERT_TRUE(extract && extract->exit_code == 0);
  for (size_t i = 0; i < std::size(cases); ++i) {
    char name[32];
    // Output files are numbered from 000 in the order the images are listed, which has to match
    // the order of the cases drawn on the page.
    std::snprintf(name, sizeof name, "out-%03zu.jpg", i);
    const auto out = dir.file(name);
    // An image stored with another filter would be written under a different extension, so a
    // missing .jpg already shows that the stream was not kept as JPEG.
    ASSERT_TRUE(std::filesystem::exists(out)) << cases[i].why << ": no " << name;
    // Comparing inside EXPECT_TRUE keeps binary file contents out of the failure message.
    EXPECT_TRUE(kx::testing::read_file(out) == cases[i].file) << cases[i].why << ": " << name << " differs";
  }
}

// 12-bit, lossless, arithmetic and hierarchical frames would be drawn white
// or refused by common readers if kept: they are decoded and stored as
// Flate pixels, or refused with the decoder's error, never passed through.
TEST(AddImageFile, OtherJpegFramesAreDecodedOrRefusedNeverKept) {
  for (const char* tool : {"cjpeg", "djpeg"}) {
    if (!kx::testing::have_tool(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  kx::testing::TempDir dir;
  const std::string baseline = tool_jpeg(dir, "base.jpg", {"cjpeg", "-quality", "95"});
  const std::string arithmetic = tool_jpeg(dir, "arith.jpg", {"cjpeg", "-quality", "95", "-arithmetic"});
  // cjpeg is known to be installed at this point, so an empty result is a failure and not a reason
  // to skip.
  ASSERT_FALSE(baseline.empty() || arithmetic.empty());
  // What djpeg, an independent decoder, makes of the arithmetic file.
  kx::testing::write_file(dir.file("arith.jpg"), arithmetic);
  auto djpeg = kx::testing::run_tool({"djpeg", "-ppm", dir.file("arith.jpg").string()});
  // djpeg writes a PPM to its standard output: a short text header, then 16 x 8 x 3 = 384 sample
  // bytes. The strict comparison makes sure that a header is there as well.
  ASSERT_TRUE(djpeg && djpeg->exit_code == 0 && djpeg->out.size() > 16 * 8 * 3);
  // Taking the last 384 bytes reaches the samples without parsing the header.
  const std::string reference = djpeg->out.substr(djpeg->out.size() - 16 * 8 * 3);
  // Either is for baseline files whose frame header was merely relabelled: their scan data does
  // not match the new label, so decoding and refusing are both accepted. Keeping the file as
  // DCTDecode fails the test under all three outcomes.
  enum Outcome { Decoded, Refused, Either };
  struct Case {
    const char* why;
    std::string file;
    Outcome outcome;
  } cases[] = {
      {"arithmetic coding (SOF9)", arithmetic, Decoded},
      {"12-bit samples", with_frame(baseline, 0xC0, 12), Either},
      {"lossless (SOF3)", with_frame(baseline, 0xC3, 8), Either},
      {"hierarchical (SOF5)", with_frame(baseline, 0xC5, 8), Either},
      {"12-bit frame without scans", jpeg_markers(16, 8, 3, false, 12), Refused},
      {"lossless frame without scans", with_frame(jpeg_markers(16, 8, 3, false), 0xC3, 8), Refused},
  };
  for (const Case& c : cases) {
    OwnedDoc doc = new_doc();
    const int objects = kx_doc_object_count(doc.get());
    OwnedObj image = add_file(doc.get(), c.file);
    // Copied at once, because the checks below make further library calls before they print it.
    const std::string error = kx_last_error();
    if (!image) {
      // A refusal is wrong only for the Decoded rows. For the others it must carry a codec error
      // and leave the document without new objects or history.
      EXPECT_NE(c.outcome, Decoded) << c.why << ": " << error;
      EXPECT_EQ(error.rfind("codec error: ", 0), 0u) << c.why << ": " << error;
      EXPECT_EQ(kx_doc_object_count(doc.get()), objects) << c.why;
      EXPECT_EQ(kx_doc_history_count(doc.get()), 0) << c.why;
      continue;
    }
    EXPECT_NE(c.outcome, Refused) << c.why;
    // Whatever was accepted must have been stored as pixels, with the size taken from the frame
    // header.
    EXPECT_EQ(name_at(image.get(), "Filter"), "FlateDecode") << c.why;
    EXPECT_EQ(name_at(image.get(), "ColorSpace"), "DeviceRGB") << c.why;
    EXPECT_EQ(kx_dict_get_int(image.get(), "BitsPerComponent", 0), 8) << c.why;
    EXPECT_EQ(kx_dict_get_int(image.get(), "Width", 0), 16) << c.why;
    EXPECT_EQ(kx_dict_get_int(image.get(), "Height", 0), 8) << c.why;
    // The relabelled files have no reference picture, so their samples are not compared.
    if (c.outcome != Decoded) continue;
    const std::vector<uint8_t> samples = samples_of(image.get());
    // The length has to be confirmed first, since the loop uses the same index into reference.
    ASSERT_EQ(samples.size(), 16u * 8 * 3) << c.why;
    for (size_t i = 0; i < samples.size(); ++i) {
      // The two decoders may round differently, so a difference of 3 is allowed. The cast is
      // needed because char may be signed, in which case a sample of 200 would read as -56.
      ASSERT_NEAR(samples[i], static_cast<uint8_t>(reference[i]), 3) << c.why << " at " << i;
    }
    EXPECT_EQ(kx_doc_history_count(doc.get()), 1) << c.why;
  }
}

// Every prefix of a good file either adds an image or fails with a message,
// never reading past the bytes given (checked by the sanitizers).
TEST(AddImageFile, EveryCutOfAFileFailsCleanly) {
  const std::string files[] = {
      png_file(3, 2, 4, std::vector<uint8_t>(24, 100)),
      bmp_file(3, 1, 1, std::string("\xA0\x00\x00\x00", 4), 0, std::string("\x00\x00\x00\x00\xFF\xFF\xFF\x00", 8)),
      jpeg_markers(16, 8, 4, true),
  };
  // One document is shared and no counts are checked, because a prefix that still holds enough of
  // the file may legitimately add an image.
  OwnedDoc doc = new_doc();
  for (const std::string& file : files) {
    for (size_t cut = 1; cut < file.size(); ++cut) {
      // substr gives each prefix its own string, so the rest of the file does not lie behind it in
      // memory and a read past the cut cannot quietly succeed on valid data.
      OwnedObj image = add_file(doc.get(), file.substr(0, cut));
      if (!image) {
        EXPECT_NE(std::string(kx_last_error()), "") << cut;
      }
    }
  }
}

// Two added images drawn on a new page, saved, checked by qpdf and listed
// by pdfimages, then read back from the saved file.
TEST(AddImageFile, SavedFileRoundTrips) {
  for (const char* tool : {"qpdf", "pdfimages"}) {
    if (!kx::testing::have_tool(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  // Six opaque RGB pixels for a 3 x 2 image. They are compared again after the save, which works
  // exactly because Flate is lossless and no alpha is involved.
  const std::vector<uint8_t> opaque{255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 8, 7, 60, 70, 80, 250, 250, 250};
  OwnedDoc doc = new_doc();
  OwnedObj plain = add_file(doc.get(), png_file(3, 2, 3, opaque));
  OwnedObj masked = add_file(doc.get(), png_file(2, 2, 4, {1, 2, 3, 255, 4, 5, 6, 0, 7, 8, 9, 255, 1, 1, 1, 255}));
  ASSERT_TRUE(plain && masked) << kx_last_error();
  OwnedObj resources(kx_obj_new_dict());
  // The nested dictionary is created inside resources, and the names put into it must match those
  // used by the Do operators in the content below.
  OwnedObj xobjects(kx_dict_put_dict(resources.get(), "XObject"));
  ASSERT_EQ(kx_dict_put(xobjects.get(), "Im1", plain.get()), 0) << kx_last_error();
  ASSERT_EQ(kx_dict_put(xobjects.get(), "Im2", masked.get()), 0) << kx_last_error();
  // An image fills the unit square, so each cm matrix sets its size and place: 30 x 20 at (10, 10)
  // and 20 x 20 at (50, 10), both inside the 100 x 50 page. q and Q keep the first matrix from
  // affecting the second image.
  const std::string content = "q 30 0 0 20 10 10 cm /Im1 Do Q q 20 0 0 20 50 10 cm /Im2 Do Q";
  OwnedObj page(kx_doc_new_page(doc.get(), 100, 50, resources.get(),
                                reinterpret_cast<const uint8_t*>(content.data()), content.size()));
  ASSERT_TRUE(page) << kx_last_error();
  ASSERT_EQ(kx_doc_insert_page(doc.get(), -1, page.get()), 0) << kx_last_error();

  kx::testing::TempDir dir;
  const std::string path = dir.file("images.pdf").string();
  ASSERT_EQ(kx_doc_save(doc.get(), path.c_str(), nullptr), 0) << kx_last_error();
  auto check = kx::testing::run_tool({"qpdf", "--check", path});
  ASSERT_TRUE(check);
  EXPECT_EQ(check->exit_code, 0) << check->out;
  auto list = kx::testing::run_tool({"pdfimages", "-list", path});
  ASSERT_TRUE(list && list->exit_code == 0);
  std::vector<std::string> rows;  // type, width, height, colour, components, bits
  std::istringstream lines(list->out);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string pg, num, type, width, height, colour, comps, bpc;
    // The listing begins with a line of column titles and a rule. The titles have "page" in the
    // first column and the rule has too few fields, so only lines for page 1 are kept.
    if (fields >> pg >> num >> type >> width >> height >> colour >> comps >> bpc && pg == "1") {
      rows.push_back(type + " " + width + "x" + height + " " + colour + " " + comps + " " + bpc);
    }
  }
  // The soft mask is listed right after the image it belongs to, and the opaque image has none.
  EXPECT_EQ(rows, (std::vector<std::string>{"image 3x2 rgb 3 8", "image 2x2 rgb 3 8", "smask 2x2 gray 1 8"}));

  OwnedDoc saved;
  {
    KxDocument* reopened = nullptr;
    ASSERT_EQ(kx_open(path.c_str(), nullptr, &reopened), 0) << kx_last_error();
    // kx_open hands the document back through a bare pointer, and saved takes it over here. It is
    // declared outside the block so that the document outlives the objects read from it below.
    saved.reset(reopened);
  }
  OwnedObj saved_page(kx_doc_page_obj(saved.get(), 0));
  OwnedObj im1 = at(saved_page.get(), "Resources/XObject/Im1");
  PixmapGuard out;
  ASSERT_EQ(kx_doc_image_pixmap(saved.get(), im1.get(), &out.pix), 0) << kx_last_error();
  EXPECT_EQ(out.pix.width, 3);
  EXPECT_EQ(out.pix.height, 2);
  EXPECT_EQ(out.pix.channels, 3u);
  EXPECT_EQ(out.bytes(), opaque);
}

}  // namespace
}  // namespace kx::capi_test
