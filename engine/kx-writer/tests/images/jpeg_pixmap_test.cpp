// encode_pixmap_jpeg: the size limits, the file's fixed layout (baseline,
// JFIF 1.02 without resolution, chroma subsampling by quality, nothing
// else), the quality clamp, alpha laid over white, gray as one component,
// and the files read back by libjpeg, djpeg and ImageMagick and compared
// with cjpeg's.
#include "kx/writer/jpeg_pixmap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"
#include "jpeg_decoded.h"

namespace kx {
namespace {

// Encodes synthetic pixmaps with encode_pixmap_jpeg and examines the bytes at three levels: the
// marker segments, the samples libjpeg decodes, and what external programs make of the file. The
// pixmap builders supply inputs whose expected result is known, and the encode helper turns an
// unexpected failure into a recorded test failure with an empty file. Tests that need a program
// skip when it is not installed; where the same test also has checks without a tool, those run
// first.
Pixmap make_pixmap(uint32_t w, uint32_t h, ColorKind kind, bool alpha) {
  Result<Pixmap> p = Pixmap::create(w, h, kind, alpha);
  EXPECT_TRUE(p.ok());
  return std::move(*p);
}

// Every pixel the same.
Pixmap uniform(uint32_t w, uint32_t h, ColorKind kind, bool alpha, const std::vector<uint8_t>& pixel) {
  // The pixel must hold as many bytes as the pixmap has channels, alpha included. The pattern
  // simply repeats through the data, so it relies on rows without padding.
  Pixmap p = make_pixmap(w, h, kind, alpha);
  for (size_t i = 0; i < p.data.size(); ++i) p.data[i] = pixel[i % pixel.size()];
  return p;
}

// A smooth RGB picture: gradients compress well and come back close.
Pixmap gradient(uint32_t w, uint32_t h) {
  // Both sides must be at least 2, since the ramps divide by w - 1 and h - 1. At width 40 the red
  // runs from 0 to 39 * 255 / 39 = 255. Blue climbs from 128 to 191 and then starts over.
  Pixmap p = make_pixmap(w, h, ColorKind::rgb(), false);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      uint8_t* px = p.data.data() + y * p.stride + x * 3;
      px[0] = static_cast<uint8_t>(x * 255 / (w - 1));
      px[1] = static_cast<uint8_t>(y * 255 / (h - 1));
      px[2] = static_cast<uint8_t>(128 + (x + y) % 64);
    }
  }
  return p;
}

// The payload leaves out the marker and the two length bytes, so payload offsets count from the
// first byte after the length.
struct Segment {
  uint8_t marker;
  std::vector<uint8_t> payload;
};

// The marker segments from SOI up to and including SOS.
std::vector<Segment> segments(const std::vector<uint8_t>& file) {
  // Stops quietly at the first thing that does not parse and returns what it has so far, so
  // callers check for the segments they expect.
  std::vector<Segment> out;
  if (file.size() < 4 || file[0] != 0xFF || file[1] != 0xD8) return out;
  size_t at = 2;
  while (at + 4 <= file.size() && file[at] == 0xFF) {
    const uint8_t marker = file[at + 1];
    const size_t length = size_t{file[at + 2]} << 8 | file[at + 3];
    // The stored length counts its own two bytes. A JFIF segment with length 16 therefore has 14
    // bytes of payload, and anything below 2 or running past the end is malformed.
    if (length < 2 || at + 2 + length > file.size()) break;
    out.push_back({marker, {file.begin() + at + 4, file.begin() + at + 2 + length}});
    // Compressed scan data follows this segment and has no length to step over.
    if (marker == 0xDA) break;
    at += 2 + length;
  }
  return out;
}

using jpeg_test::Decoded;
using jpeg_test::decode;

std::vector<uint8_t> encode(const Pixmap& p, int quality) {
  Result<std::vector<uint8_t>> file = encode_pixmap_jpeg(p, quality);
  EXPECT_TRUE(file.ok()) << (file.ok() ? "" : file.error().message());
  return file.ok() ? std::move(*file) : std::vector<uint8_t>{};
}

void write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  // The temporary stream is closed at the end of the statement, so a tool started afterwards finds
  // the whole file.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

TEST(JpegPixmap, SidesOutsideOneTo65535AreRefused) {
  struct Case {
    uint32_t w, h;
  };
  // The pixmap itself can be created at these sizes; the refusal must come from the encoder, with
  // the size in its message.
  for (const Case c : {Case{65536, 1}, Case{1, 65536}, Case{0, 4}, Case{4, 0}}) {
    Pixmap p = make_pixmap(c.w, c.h, ColorKind::gray(), false);
    Result<std::vector<uint8_t>> file = encode_pixmap_jpeg(p, 75);
    ASSERT_FALSE(file.ok()) << c.w << "x" << c.h;
    EXPECT_EQ(file.error().kind(), ErrorKind::InvalidArgument);
    EXPECT_EQ(file.error().message(),
              "cannot store a " + std::to_string(c.w) + "x" + std::to_string(c.h) + " image as JPEG");
  }
}

// libjpeg-turbo writes (and reads) no side beyond 65500 pixels: the sides
// from there to 65535 are its refusal, passed on as an encoding failure.
TEST(JpegPixmap, SidesBeyondTheLibrarysLimitAreItsEncodingFailure) {
  for (const auto& [w, h] : {std::pair{65501u, 1u}, std::pair{65535u, 1u}, std::pair{1u, 65535u}}) {
    Pixmap p = make_pixmap(w, h, ColorKind::gray(), false);
    Result<std::vector<uint8_t>> file = encode_pixmap_jpeg(p, 75);
    ASSERT_FALSE(file.ok()) << w << "x" << h;
    // A different kind from the refusal of 65536, which is InvalidArgument: these sides pass the
    // encoder's own check and fail in the library.
    EXPECT_EQ(file.error().kind(), ErrorKind::Codec);
    EXPECT_EQ(file.error().message(), "JPEG encoding failed: Maximum supported image dimension is 65500 pixels");
  }
}

TEST(JpegPixmap, WidestImageIsWrittenAndReadByDjpeg) {
  Pixmap p = make_pixmap(65500, 1, ColorKind::rgb(), false);
  // i / 3 is the pixel, so all three channels agree, and the level rises by one every 257 pixels.
  // The last pixel gives 65499 / 257 = 254, which fits a byte.
  for (size_t i = 0; i < p.data.size(); ++i) p.data[i] = static_cast<uint8_t>(i / 3 / 257);
  const std::vector<uint8_t> file = encode(p, 85);
  const Decoded ours = decode(file, p.data.size());
  EXPECT_EQ(ours.width, 65500u);
  EXPECT_EQ(ours.height, 1u);
  // The library's reading has already been checked at this point, so a skip loses just the djpeg
  // part.
  if (!testing::have_tool("djpeg")) GTEST_SKIP() << "djpeg (libjpeg-turbo-progs) is not installed";
  testing::TempDir dir;
  write_file(dir.file("wide.jpg"), file);
  const auto out = testing::run_tool({"djpeg", "-pnm", dir.file("wide.jpg").string()});
  ASSERT_TRUE(out && out->exit_code == 0);
  const std::string header = "P6\n65500 1\n255\n";
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(out->out.rfind(header, 0), 0u);
  EXPECT_EQ(out->out.size(), header.size() + p.data.size());
}

TEST(JpegPixmap, FileIsBaselineJfifWithSubsamplingByQuality) {
  struct Case {
    int quality;
    uint8_t luma_sampling;  // chroma stays 1x1: 0x22 halves it both ways
  };
  const Pixmap p = gradient(40, 24);
  // 89 and 90 sit on either side of the switch: below 90 chroma is halved both ways, from 90 on it
  // keeps full resolution.
  for (const Case c : {Case{1, 0x22}, Case{75, 0x22}, Case{89, 0x22}, Case{90, 0x11}, Case{100, 0x11}}) {
    const std::vector<Segment> segs = segments(encode(p, c.quality));
    ASSERT_GE(segs.size(), 2u) << c.quality;
    ASSERT_EQ(segs.front().marker, 0xE0) << "JFIF first, quality " << c.quality;
    // "JFIF\0", version 1.02, units 0, density 1 x 1, no thumbnail.
    EXPECT_EQ(segs.front().payload, (std::vector<uint8_t>{'J', 'F', 'I', 'F', 0, 1, 2, 0, 0, 1, 0, 1, 0, 0}));
    int frames = 0;
    for (const Segment& s : segs) {
      // No application segment other than APP0 may appear, so no Adobe marker, Exif data or colour
      // profile.
      EXPECT_FALSE(s.marker >= 0xE1 && s.marker <= 0xEF) << "APP" << (s.marker - 0xE0) << " at " << c.quality;
      EXPECT_NE(s.marker, 0xDD) << "restart interval at " << c.quality;
      // 0xC1 is extended sequential and 0xC2 progressive; baseline frames use 0xC0.
      EXPECT_TRUE(s.marker != 0xC1 && s.marker != 0xC2) << "not baseline at " << c.quality;
      if (s.marker != 0xC0) continue;
      ++frames;
      // The frame header has 6 bytes for precision, height, width and component count, then 3 per
      // component: id, sampling, quantisation table. The sampling bytes are therefore at 7, 10 and
      // 13.
      ASSERT_EQ(s.payload.size(), 6u + 3 * 3);
      EXPECT_EQ(s.payload[5], 3);  // components
      EXPECT_EQ(s.payload[6 + 1], c.luma_sampling) << c.quality;
      EXPECT_EQ(s.payload[9 + 1], 0x11);
      EXPECT_EQ(s.payload[12 + 1], 0x11);
    }
    // Also fails when no baseline frame was found, in which case the checks inside the loop would
    // not have run.
    EXPECT_EQ(frames, 1) << c.quality;
  }
}

TEST(JpegPixmap, ImageMagickReadsTheSamplingFactors) {
  if (!testing::have_tool("identify")) GTEST_SKIP() << "identify (imagemagick) is not installed";
  testing::TempDir dir;
  const Pixmap p = gradient(64, 48);
  struct Case {
    int quality;
    const char* sampling;
  };
  for (const Case c : {Case{89, "2x2,1x1,1x1"}, Case{90, "1x1,1x1,1x1"}}) {
    const auto path = dir.file("q" + std::to_string(c.quality) + ".jpg");
    write_file(path, encode(p, c.quality));
    const auto out = testing::run_tool({"identify", "-format", "%[jpeg:sampling-factor]", path.string()});
    ASSERT_TRUE(out && out->exit_code == 0);
    EXPECT_EQ(out->out, c.sampling) << "quality " << c.quality;
  }
}

TEST(JpegPixmap, FileIsCjpegsOfTheSameSettingsButForTheJfifVersion) {
  // cjpeg keeps the library's defaults: with its chroma sampling set as
  // ours, any other choice of ours (tables, Huffman optimisation, markers)
  // would show as a difference.
  if (!testing::have_tool("cjpeg")) GTEST_SKIP() << "cjpeg (libjpeg-turbo-progs) is not installed";
  testing::TempDir dir;
  // Neither side is a multiple of 8, so the partly filled blocks at the right and bottom edges are
  // compared too.
  const Pixmap p = gradient(77, 45);
  std::string ppm = "P6\n77 45\n255\n";
  // A PPM has no row padding, so copying the data whole depends on the pixmap's rows being packed.
  ppm.append(reinterpret_cast<const char*>(p.data.data()), p.data.size());
  std::ofstream(dir.file("in.ppm"), std::ios::binary) << ppm;
  struct Case {
    int quality;
    const char* sampling;
  };
  for (const Case c : {Case{60, "2x2"}, Case{89, "2x2"}, Case{90, "1x1"}, Case{100, "1x1"}}) {
    const auto out = testing::run_tool({"cjpeg", "-quality", std::to_string(c.quality), "-sample", c.sampling,
                                        dir.file("in.ppm").string()});
    ASSERT_TRUE(out && out->exit_code == 0);
    std::vector<uint8_t> theirs(out->out.begin(), out->out.end());
    std::vector<uint8_t> ours = encode(p, c.quality);
    ASSERT_GT(ours.size(), 13u);
    ASSERT_EQ(theirs.size(), ours.size()) << c.quality;
    // Offset 12 follows from SOI (2 bytes), the marker (2), the length (2), "JFIF" with its zero
    // (5) and the major version (1). The sizes were checked above, so the index is valid in both
    // files.
    EXPECT_EQ(ours[12], 2);  // JFIF 1.02; cjpeg writes 1.01
    EXPECT_EQ(theirs[12], 1);
    // With the one expected difference levelled, the remaining bytes must agree exactly.
    ours[12] = theirs[12];
    EXPECT_EQ(ours, theirs) << "quality " << c.quality;
  }
}

TEST(JpegPixmap, QualityIsClampedToOneAndHundred) {
  const Pixmap p = gradient(33, 17);
  const std::vector<uint8_t> q1 = encode(p, 1), q100 = encode(p, 100);
  // Without this the comparisons below would also pass for an encoder that ignored the quality.
  EXPECT_NE(q1, q100);
  for (int q : {0, -1, -1000}) EXPECT_EQ(encode(p, q), q1) << q;
  for (int q : {101, 250, 500}) EXPECT_EQ(encode(p, q), q100) << q;
}

TEST(JpegPixmap, AlphaIsLaidOverWhite) {
  struct Case {
    ColorKind kind;
    // The colour is already multiplied by alpha, so laying it over white adds 255 - alpha to each
    // channel. At alpha 128 that is 127, turning 64, 0, 128 into 191, 127, 255; at alpha 200 gray
    // 40 becomes 95.
    std::vector<uint8_t> pixel;  // premultiplied, alpha last
    std::vector<uint8_t> seen;   // the decoded colour
    const char* why;
  };
  const Case cases[] = {
      {ColorKind::rgb(), {0, 0, 0, 0}, {255, 255, 255}, "transparent becomes white"},
      {ColorKind::rgb(), {10, 200, 30, 255}, {10, 200, 30}, "opaque as it is"},
      {ColorKind::rgb(), {64, 0, 128, 128}, {191, 127, 255}, "half: c + 127, capped"},
      {ColorKind::gray(), {0, 0}, {255}, "transparent gray"},
      {ColorKind::gray(), {40, 200}, {95}, "gray 40 + 55"},
  };
  for (const Case& c : cases) {
    const Pixmap p = uniform(16, 16, c.kind, true, c.pixel);
    // Room for three components covers the gray cases as well, which use a third of it. A uniform
    // picture keeps the coding error down to rounding, hence the tolerance of 2.
    const Decoded d = decode(encode(p, 100), 16 * 16 * 3);
    // Alpha must not turn up as an extra component.
    ASSERT_EQ(d.components, static_cast<int>(c.seen.size())) << c.why;
    // Looks at the first pixel, which stands for the rest because the picture is uniform.
    for (size_t i = 0; i < c.seen.size(); ++i) {
      EXPECT_NEAR(d.pixels[i], c.seen[i], 2) << c.why << ", sample " << i;
    }
  }
}

TEST(JpegPixmap, ConvertedRowsGiveTheSameFileAsRowsTakenAsTheyLie) {
  // Opaque alpha and padded rows go through the per-row conversion or the
  // stride; neither may change what is written.
  const Pixmap plain = gradient(50, 37);
  Pixmap opaque = make_pixmap(50, 37, ColorKind::rgb(), true);
  Pixmap padded = plain;
  // Seven extra bytes per row, 157 instead of 150, so the stride is not a multiple of the pixel
  // size and a reader that ignored it would go out of step.
  padded.stride = plain.stride + 7;
  // The new stride needs a larger buffer, and the filler gives any padding that reaches the
  // encoder a visible effect.
  padded.data.assign(padded.stride * plain.height, 0xEE);
  for (uint32_t y = 0; y < plain.height; ++y) {
    for (uint32_t x = 0; x < plain.width; ++x) {
      for (int c = 0; c < 3; ++c) {
        opaque.data[y * opaque.stride + x * 4 + c] = plain.data[y * plain.stride + x * 3 + c];
        padded.data[y * padded.stride + x * 3 + c] = plain.data[y * plain.stride + x * 3 + c];
      }
      opaque.data[y * opaque.stride + x * 4 + 3] = 255;
    }
  }
  // One quality with subsampled chroma and one without.
  for (int q : {50, 95}) {
    const std::vector<uint8_t> expected = encode(plain, q);
    EXPECT_EQ(encode(opaque, q), expected) << q;
    EXPECT_EQ(encode(padded, q), expected) << q;
  }
}

TEST(JpegPixmap, GradientComesBackClose) {
  const Pixmap p = gradient(96, 64);
  const Decoded d = decode(encode(p, 95), p.data.size());
  ASSERT_EQ(d.components, 3);
  ASSERT_EQ(d.pixels.size(), p.data.size());
  int worst = 0;
  // The largest error of any sample, so one bad block cannot hide in an average.
  for (size_t i = 0; i < p.data.size(); ++i) worst = std::max(worst, std::abs(d.pixels[i] - p.data[i]));
  EXPECT_LE(worst, 12);
}

TEST(JpegPixmap, FileLargerThanItsFirstBufferIsWhole) {
  // Noise at quality 100 needs several times the first output buffer.
  Pixmap p = make_pixmap(256, 256, ColorKind::rgb(), false);
  // A fixed seed gives the same noise on every run. The top byte is taken because the low bits of
  // such a generator repeat after short periods.
  uint32_t seed = 7;
  for (uint8_t& v : p.data) {
    seed = seed * 1664525u + 1013904223u;
    v = static_cast<uint8_t>(seed >> 24);
  }
  const std::vector<uint8_t> file = encode(p, 100);
  // More than 262144 bytes, which exceeds even the 196608 bytes of raw samples.
  EXPECT_GT(file.size(), size_t{4} << 16);
  // A file cut short when the output buffer grew would lack the closing marker.
  EXPECT_EQ(file[file.size() - 2], 0xFF);
  EXPECT_EQ(file.back(), 0xD9);  // the end marker
  const Decoded d = decode(file, p.data.size());
  ASSERT_EQ(d.pixels.size(), p.data.size());
  uint64_t total = 0;
  for (size_t i = 0; i < p.data.size(); ++i) total += static_cast<uint64_t>(std::abs(d.pixels[i] - p.data[i]));
  // Decoding noise has large single errors, so the mean is bounded here instead of the maximum.
  EXPECT_LT(static_cast<double>(total) / static_cast<double>(p.data.size()), 3.0);
}

TEST(JpegPixmap, GrayPixmapIsOneComponent) {
  Pixmap p = make_pixmap(32, 8, ColorKind::gray(), false);
  // A ramp across each 32-pixel row, from 0 to 31 * 8 = 248.
  for (size_t i = 0; i < p.data.size(); ++i) p.data[i] = static_cast<uint8_t>(i % 32 * 8);
  const std::vector<uint8_t> file = encode(p, 85);
  for (const Segment& s : segments(file)) {
    if (s.marker == 0xC0) {
      EXPECT_EQ(s.payload[5], 1);
    }
  }
  const Decoded d = decode(file, p.data.size());
  // Confirms the component count independently of the segment loop, which checks nothing if it
  // meets no baseline frame.
  EXPECT_EQ(d.components, 1);
  if (!testing::have_tool("identify")) GTEST_SKIP() << "identify (imagemagick) is not installed";
  testing::TempDir dir;
  write_file(dir.file("gray.jpg"), file);
  const auto out =
      testing::run_tool({"identify", "-format", "%[colorspace] %[channels]", dir.file("gray.jpg").string()});
  ASSERT_TRUE(out && out->exit_code == 0);
  EXPECT_EQ(out->out, "Gray gray");
}

TEST(JpegPixmap, KindsWithoutThreeColoursAreRefused) {
  // Only gray and kinds of three or more colours fit; a one-colour Other
  // must not be read past its samples.
  Pixmap p = make_pixmap(4, 4, ColorKind::other(1), false);
  Result<std::vector<uint8_t>> file = encode_pixmap_jpeg(p, 75);
  ASSERT_FALSE(file.ok());
  // The kind matters: the refusal comes from the argument check and not from the library, which
  // would give Codec.
  EXPECT_EQ(file.error().kind(), ErrorKind::InvalidArgument);
}

}  // namespace
}  // namespace kx
