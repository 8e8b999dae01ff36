/*
 * Tests PNG encoding from the pixmap to the finished bytes, at two depths. Small images are
 * checked byte by byte through `chunks_of`, which splits a file into its chunks, while larger ones
 * are decoded again and compared with the expected samples. `encode_png` does the whole job in one
 * call; `plan_png` followed by `write_png` does it in two steps, which lets a test choose the
 * thread count. Refused pixmaps, option parsing and chunk checksums are covered as well.
 */
#include "kx/writer/png_encoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>

#include "png_test_util.h"

namespace kx {
namespace {

using Bytes8 = std::vector<uint8_t>;

struct Chunk {
  std::string type;
  Bytes8 data;
};

// Expects a well-formed file. It skips the 8-byte signature, then steps over 12 + n bytes per
// chunk: length, type and CRC take 4 each, and n is the data. CRCs are dropped without being
// checked.
std::vector<Chunk> chunks_of(const Bytes8& file) {
  std::vector<Chunk> chunks;
  size_t at = 8;
  while (at + 12 <= file.size()) {
    // The top byte is widened first so that the shift by 24 cannot reach the sign bit of an int.
    const uint32_t n = (uint32_t{file[at]} << 24) | (file[at + 1] << 16) | (file[at + 2] << 8) | file[at + 3];
    chunks.push_back({std::string(file.begin() + at + 4, file.begin() + at + 8),
                      Bytes8(file.begin() + at + 8, file.begin() + at + 8 + n)});
    at += 12 + n;
  }
  return chunks;
}

// A resolution of 0 leaves out the pHYs chunk, so IDAT is then chunk 1; with a resolution set it
// is chunk 2.
Pixmap gray_pixel(uint8_t v, uint32_t res) {
  Pixmap p = *Pixmap::from_data({v}, 1, 1, ColorKind::gray(), false);
  p.xres = p.yres = res;
  return p;
}

TEST(PngEncoder, OneGrayPixelStored) {
  auto file = encode_png(gray_pixel(0x80, 0), PngCompression::stored());
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(Bytes8(file->begin(), file->begin() + 8), Bytes8(kPngSignature.begin(), kPngSignature.end()));
  const auto chunks = chunks_of(*file);
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(chunks[0].type, "IHDR");
  // Width 1 and height 1 as four bytes each, then bit depth 8, colour type 0 (gray), and zeros for
  // compression, filter and interlace.
  EXPECT_EQ(chunks[0].data, (Bytes8{0, 0, 0, 1, 0, 0, 0, 1, 8, 0, 0, 0, 0}));
  EXPECT_EQ(chunks[1].type, "IDAT");
  // Zlib header 78 01, then a final stored block of length 2 with complement 0xFFFD, holding
  // filter type 0 and the pixel 0x80. The Adler-32 sums are 1 + 0 + 0x80 = 0x81 and 1 + 0x81 =
  // 0x82, written as 00 82 00 81.
  EXPECT_EQ(chunks[1].data, (Bytes8{0x78, 0x01, 0x01, 0x02, 0x00, 0xFD, 0xFF, 0x00, 0x80, 0x00, 0x82, 0x00, 0x81}));
  EXPECT_EQ(chunks[2].type, "IEND");
  EXPECT_TRUE(chunks[2].data.empty());
  // The same file through libpng.
  const auto decoded = png_test::decode_png(*file);
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(decoded.samples, Bytes8{0x80});
}

TEST(PngEncoder, PhysicalSizeFromTheResolution) {
  // Dots per inch divided by 0.0254 and rounded to the nearest whole number: 72 gives 2834.6, so
  // 2835 pixels per metre.
  const std::pair<uint32_t, uint32_t> cases[] = {{72, 2835}, {96, 3780}, {300, 11811}};
  for (auto [dpi, ppm] : cases) {
    const auto chunks = chunks_of(*encode_png(gray_pixel(1, dpi), PngCompression::fast()));
    ASSERT_EQ(chunks[1].type, "pHYs");
    const Bytes8 be = {static_cast<uint8_t>(ppm >> 24), static_cast<uint8_t>(ppm >> 16), static_cast<uint8_t>(ppm >> 8),
                       static_cast<uint8_t>(ppm)};
    Bytes8 expected = be;
    expected.insert(expected.end(), be.begin(), be.end());
    // Unit 1 means that the two densities are per metre.
    expected.push_back(1);
    EXPECT_EQ(chunks[1].data, expected);
  }
  Pixmap half = gray_pixel(1, 72);
  // One unknown axis is enough to leave the chunk out.
  half.yres = 0;
  for (const Chunk& c : chunks_of(*encode_png(half, PngCompression::fast()))) EXPECT_NE(c.type, "pHYs");
}

TEST(PngEncoder, ZlibHeaderFollowsTheLevel) {
  // The top two bits of the second byte give the level class: 0x01 is 0, 0x5E is 1, 0x9C is 2 and
  // 0xDA is 3. The low bits make the two-byte header a multiple of 31, as in 0x789C = 30876 = 31 *
  // 996.
  const std::pair<PngCompression, uint8_t> cases[] = {
      {PngCompression::stored(), 0x01},        {PngCompression::with_level(0), 0x01}, {PngCompression::fast(), 0x01},
      {PngCompression::default_choice(), 0x5E}, {PngCompression::with_level(6), 0x9C}, {PngCompression::with_level(9), 0xDA}};
  for (auto [choice, flg] : cases) {
    const auto chunks = chunks_of(*encode_png(gray_pixel(1, 72), choice));
    EXPECT_EQ(chunks[2].data[0], 0x78);
    EXPECT_EQ(chunks[2].data[1], flg);
  }
}

// Each pixmap starts out valid or default and is then changed by hand, since the encoder must
// check the fields itself. The exact messages also fix which check answers first.
TEST(PngEncoder, RefusesPixmapsItCannotWrite) {
  Pixmap lab = *Pixmap::create(2, 2, ColorKind::lab(), false);
  Pixmap rgb4 = *Pixmap::create(2, 2, ColorKind::rgb(), false);
  rgb4.channels = 4;
  Pixmap short_stride = *Pixmap::create(4, 2, ColorKind::rgb(), false);
  // A row needs 4 * 3 = 12 bytes, and two such rows need the 24 that the next case falls one short
  // of.
  short_stride.stride = 11;
  Pixmap short_buffer = *Pixmap::create(4, 2, ColorKind::rgb(), false);
  short_buffer.data.resize(23);
  Pixmap empty;
  empty.width = 0;
  empty.height = 5;
  Pixmap huge = *Pixmap::create(1, 1, ColorKind::gray(), false);
  huge.height = 3;
  // Half the range of size_t, so two rows already overflow it. The one-byte buffer is too short as
  // well, but the overflow must be the error reported.
  huge.stride = ~size_t{0} / 2 + 1;
  const std::pair<Pixmap*, std::string> cases[] = {
      {&lab, "unsupported: PNG output from Lab pixmap"},
      {&rgb4, "invalid argument: pixmap n=4 inconsistent with Rgb alpha=false"},
      {&short_stride, "invalid argument: stride 11 smaller than row size 12"},
      {&short_buffer, "invalid argument: pixel buffer has 23 bytes, need 24"},
      {&empty, "invalid argument: PNG dimensions 0x5 out of range"},
      {&huge, "limit exceeded: PNG image size overflow"},
  };
  for (auto& [pixmap, text] : cases) {
    auto r = encode_png(*pixmap, PngCompression::default_choice());
    ASSERT_FALSE(r.ok()) << text;
    EXPECT_EQ(r.error().to_string(), text);
  }
}

TEST(PngEncoder, PremultipliedAlphaIsUndoneOnce) {
  // 64 * 255 / 128 = 127.5, rounded to 128. Dividing by alpha a second time would give 255.
  Pixmap p = *Pixmap::from_data({64, 64, 64, 128}, 1, 1, ColorKind::rgb(), true);
  const auto decoded = png_test::decode_png(*encode_png(p, PngCompression::fast()));
  EXPECT_EQ(decoded.colour_type, 6);
  EXPECT_EQ(decoded.samples, (Bytes8{128, 128, 128, 128}));
}

TEST(PngEncoder, GrayRgbImagesAreWrittenAsGray) {
  Pixmap p = png_test::page_like(40, 30, ColorKind::gray(), false);
  Pixmap rgb = *Pixmap::create(40, 30, ColorKind::rgb(), false);
  // Copies each gray sample into all three channels, so no pixel has any colour.
  for (uint32_t y = 0; y < 30; ++y)
    for (uint32_t x = 0; x < 40; ++x)
      for (int c = 0; c < 3; ++c) rgb.data[y * rgb.stride + x * 3 + c] = p.data[y * p.stride + x];
  auto decoded = png_test::decode_png(*encode_png(rgb, PngCompression::default_choice()));
  EXPECT_EQ(decoded.colour_type, 0);
  EXPECT_EQ(decoded.samples, png_test::expected_samples(rgb, true));
  // Changes green by one in the bottom right pixel, so the encoder may choose gray only after
  // looking at the whole image.
  rgb.data[29 * rgb.stride + 39 * 3 + 1] ^= 1;  // one colour pixel, the very last
  decoded = png_test::decode_png(*encode_png(rgb, PngCompression::default_choice()));
  EXPECT_EQ(decoded.colour_type, 2);
  EXPECT_EQ(decoded.samples, png_test::expected_samples(rgb, false));
}

// Every colour type, every choice, several thread counts: libpng reads the
// exact pixels back; the same thread count always gives the same bytes.
TEST(PngEncoder, EveryKindChoiceAndThreadCountDecodesToThePixels) {
  // `colour_type` is the PNG type expected in the file: 0 gray, 2 RGB, 4 gray with alpha, 6 RGB
  // with alpha. CMYK has no PNG type and is expected as RGB.
  struct Kind {
    ColorKind kind;
    bool alpha;
    int colour_type;
  };
  const Kind kinds[] = {{ColorKind::gray(), false, 0}, {ColorKind::gray(), true, 4}, {ColorKind::rgb(), false, 2},
                        {ColorKind::rgb(), true, 6},   {ColorKind::cmyk(), false, 2}, {ColorKind::cmyk(), true, 6}};
  std::vector<PngCompression> choices = {PngCompression::default_choice(), PngCompression::fast(),
                                         PngCompression::stored()};
  for (uint8_t n = 0; n <= 9; ++n) choices.push_back(PngCompression::with_level(n));
  for (const Kind& k : kinds) {
    // Large enough for several pieces at two threads and more.
    const Pixmap p = png_test::page_like(420, 700, k.kind, k.alpha, 11);
    const Bytes8 expected = png_test::expected_samples(p, false);
    for (PngCompression choice : choices) {
      const PngOptions options = PngOptions::from_compression(choice);
      const PngLayout layout = *plan_png(p, options);
      // Files from different thread counts are compared only by their pixels, as their compressed
      // bytes may differ.
      for (size_t threads : {1u, 2u, 8u}) {
        auto file = write_png(layout, options, threads);
        ASSERT_TRUE(file.ok()) << file.error().to_string();
        const auto decoded = png_test::decode_png(*file);
        ASSERT_TRUE(decoded.ok) << k.kind.name() << " threads " << threads;
        EXPECT_EQ(decoded.colour_type, k.colour_type);
        EXPECT_EQ(decoded.bit_depth, 8);
        EXPECT_EQ(decoded.samples, expected) << k.kind.name() << (k.alpha ? "+alpha" : "") << " level "
                                             << int(options.level) << " threads " << threads;
        // A second run with many threads would show output that depends on which piece finishes
        // first.
        if (threads == 8) {
          EXPECT_EQ(*write_png(layout, options, threads), *file);
        }
      }
    }
  }
}

TEST(PngEncoder, LargeImagesSpreadOverIdatChunksOfAtMostOneMebibyte) {
  Pixmap p = *Pixmap::create(1200, 1000, ColorKind::rgb(), false);
  std::mt19937 rng(5);
  for (auto& b : p.data) b = static_cast<uint8_t>(rng());
  for (size_t threads : {1u, 4u}) {
    const PngOptions options = PngOptions::from_compression(PngCompression::stored());
    const Bytes8 file = *write_png(*plan_png(p, options), options, threads);
    std::vector<Chunk> idat;
    for (Chunk& c : chunks_of(file))
      if (c.type == "IDAT") idat.push_back(c);
    // Stored data does not shrink: 1000 rows of 3600 bytes plus a filter byte make 3,601,000
    // bytes, more than three slices of 1 MiB.
    ASSERT_GT(idat.size(), 3u);
    for (size_t i = 0; i < idat.size(); ++i) {
      // The slice limit leaves out the 2-byte zlib header in the first chunk and the 4-byte
      // Adler-32 in the last.
      const size_t extra = (i == 0 ? 2 : 0) + (i + 1 == idat.size() ? 4 : 0);
      EXPECT_LE(idat[i].data.size(), kPngMaxIdatSlice + extra);
    }
    EXPECT_EQ(png_test::decode_png(file).samples, png_test::expected_samples(p, false));
  }
}

TEST(PngEncoder, PngcheckAcceptsTheFiles) {
  const Pixmap p = png_test::page_like(500, 600, ColorKind::rgb(), true, 3);
  const std::string path = ::testing::TempDir() + "/kx_pngcheck.png";
  const Bytes8 file = *encode_png(p, PngCompression::default_choice());
  // The temporary stream is closed at the end of this statement, so the whole file is on disk
  // before pngcheck opens it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  // The tool must be installed: a shell that cannot find it returns a nonzero status, and so does
  // a timeout.
  const int rc = std::system(("timeout 60 pngcheck -q " + path + " > /dev/null").c_str());
  EXPECT_EQ(rc, 0);
  std::remove(path.c_str());
}

TEST(PngEncoder, ParsesCompressionOptionValues) {
  using C = PngCompression;
  // Case and surrounding blanks are ignored, including the ideographic space U+3000. Numbers may
  // have a plus sign and leading zeros, so the value decides and not the digit count. The split
  // literal keeps the `f` and `a` of "fast" out of the hex escape.
  const std::pair<std::string, std::optional<C>> cases[] = {
      {"", C::default_choice()}, {"-1", C::default_choice()}, {"Default", C::default_choice()},
      {" FAST\t", C::fast()},    {"\xE3\x80\x80" "fast", C::fast()}, {"none", C::stored()},
      {"store", C::stored()},    {"9", C::with_level(9)},           {"+007", C::with_level(7)},
      {"0", C::with_level(0)},   {"10", std::nullopt},              {"-2", std::nullopt},
      {"+", std::nullopt},       {"fastest", std::nullopt},         {"0000000000000000000003", C::with_level(3)}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(C::parse(text), expected) << "'" << text << "'";
}

TEST(PngEncoder, ChunksCarryTheirCrc) {
  Bytes8 out;
  const Bytes8 a = {'a', 'b'}, b = {'c'};
  // The two pieces are written as one data field, so the length is 2 + 1 = 3.
  ASSERT_TRUE(write_png_chunk(out, "tEXt", a, b).ok());
  ASSERT_EQ(out.size(), 4u + 4 + 3 + 4);
  EXPECT_EQ(Bytes8(out.begin(), out.begin() + 4), (Bytes8{0, 0, 0, 3}));
  // The CRC covers the type and the data, 4 + 3 bytes from offset 4, but not the length.
  const uint32_t crc = static_cast<uint32_t>(crc32(0, out.data() + 4, 7));
  EXPECT_EQ(Bytes8(out.end() - 4, out.end()), (Bytes8{static_cast<uint8_t>(crc >> 24), static_cast<uint8_t>(crc >> 16),
                                                      static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc)}));
}

}  // namespace
}  // namespace kx
