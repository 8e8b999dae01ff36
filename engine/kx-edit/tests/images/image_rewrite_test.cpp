/*
 * Builds small one-page PDF documents, lowers the resolution of the images drawn on them, and
 * checks the dictionary entries and samples that result. Objects from image_object and placements
 * from draw go through open_doc into a Document; rewrite changes that document in place, and
 * stream_of, entry_text and decoded_data read it back. Streams therefore have to be fetched again
 * after a rewrite or an undo. The expected samples come from the shrink and resample functions,
 * which the ImageShrink tests check on their own with small inputs. Most placements are at 600 dpi
 * against a target of 150, which gives a factor of 4, so a side of 64 becomes 16.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/edit/image_rewrite.h"
#include "kx/edit/image_shrink.h"
#include "kx/render/image_stream.h"
#include "kx/writer/png_pixmap.h"
#include "kx/testing/corpus.h"
#include "kx/testing/jpeg_writer.h"
#include "kx/testing/lzw_encode.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/tools.h"
#include "kx/testing/zlib_deflate.h"

namespace kx {
namespace {

// Points a side of `pixels` takes when drawn at `dpi`.
std::string points(uint32_t pixels, double dpi) { return std::to_string(pixels * 72.0 / dpi); }

// An image XObject: `entries` after the subtype, `data` stored as given.
std::string image_object(int num, const std::string& entries, const std::string& data) {
  // The length is written as a number taken from the data, which may be binary, while the page
  // content in open_doc uses the fixture's own length placeholder.
  return "{{object " + std::to_string(num) + " 0}} << /Type /XObject /Subtype /Image " + entries + " /Length " +
         std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream\nendobj\n";
}

// One 600 x 600 page drawing `content`, with /Im<n> naming object n for
// each number in `images`; `objects` are the objects from 10 on.
DocPtr open_doc(const std::string& objects, const std::string& content, const std::vector<int>& images) {
  std::string xobjects;
  // For images {10, 11} this gives "/Im10 10 0 R /Im11 11 0 R ", the names that draw uses. An
  // image left out of the list could not be found by its Do operator.
  for (int n : images) xobjects += "/Im" + std::to_string(n) + " " + std::to_string(n) + " 0 R ";
  const auto fixture = testing::PdfFixture::from_template(
      "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
      "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
      "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 600 600] /Resources << /XObject << " +
      xobjects + " >> >> /Contents 4 0 R >> endobj\n{{object 4 0}} << /Length {{streamlen}} >>\nstream\n" + content +
      "\nendstream\nendobj\n" + objects + "{{xref}}\n{{trailer}}\n{{startxref}}\n");
  auto src = Source::open(FileData::from_bytes(as_bytes(fixture.bytes)), "", Limits{}, false);
  // The message is evaluated when the expectation fails, so error() is not asked of a good result.
  EXPECT_TRUE(src.ok()) << src.error().to_string();
  // Null tells the caller that the source did not open. A helper that returns a value cannot use
  // ASSERT, so the tests assert on the pointer themselves.
  return src.ok() ? Document::from_source(std::move(src).value()) : nullptr;
}

// Draws image n, w x h pixels, at `dpi`.
std::string draw(int n, uint32_t w, uint32_t h, double dpi) {
  // An image fills the unit square, so the matrix scales it to its size in points: 64 x 60 at 300
  // dpi is 15.36 x 14.4. The q and Q keep one placement's scale from multiplying into the next,
  // and the trailing space lets calls be joined.
  return "q " + points(w, dpi) + " 0 0 " + points(h, dpi) + " 0 0 cm /Im" + std::to_string(n) + " Do Q ";
}

// Samples that do not compress away: a fixed pseudo-random sequence.
std::string noise(size_t size, uint32_t seed = 1) {
  std::string out(size, '\0');
  for (char& c : out) {
    // Unsigned arithmetic wraps at 32 bits by definition, so a seed gives the same bytes on every
    // platform.
    seed = seed * 1103515245u + 12345u;
    // Bits 16 to 23 are taken because the lowest bits of such a generator repeat after very short
    // periods.
    c = static_cast<char>(seed >> 16);
    if (c == '{') c = 'z';  // never a fixture placeholder
  }
  return out;
}

// Smooth samples, as photographs are, so that JPEG sizes behave.
std::string gradient(uint32_t w, uint32_t h, uint32_t components) {
  std::string out;
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      // Components are interleaved, rows from the top. Values wrap at 256: the last pixel of a 64
      // x 64 image has 63 * 3 + 63 * 2 = 315, stored as 59. The offset of 40 keeps the components
      // of a pixel different, which the colour-key tests depend on.
      for (uint32_t c = 0; c < components; ++c) out += static_cast<char>((x * 3 + y * 2 + c * 40) & 0xff);
    }
  }
  return out;
}

// Returns the stream by value because the object it is found in is local to this function. On
// failure an empty stream comes back, so the test goes on to report its entries as missing instead
// of following a null pointer.
Stream stream_of(const DocPtr& doc, int num) {
  Result<Object> object = doc->object(static_cast<uint32_t>(num));
  EXPECT_TRUE(object.ok());
  const Stream* stream = object.ok() ? object->as_stream() : nullptr;
  EXPECT_TRUE(stream) << "object " << num << " is not a stream";
  return stream ? *stream : Stream{};
}

// Turns an entry into text that can be compared in one expectation, with "(none)" for an absent
// key and "?" for a kind it does not handle. A reference shows its object number without the
// generation, as "20 R".
std::string entry_text(const Stream& s, std::string_view key) {
  const Object* v = s.dict.get(key);
  if (!v) return "(none)";
  if (auto n = v->as_name()) return "/" + std::string(*n);
  if (auto i = v->as_int()) return std::to_string(*i);
  if (auto r = v->as_ref()) return std::to_string(r->num) + " R";
  if (const Array* a = v->as_array()) {
    std::string out = "[";
    // Each item is followed by a space, the last one too, so expected arrays end in " ]".
    for (const Object& item : *a) out += (item.as_int() ? std::to_string(*item.as_int()) : "?") + " ";
    return out + "]";
  }
  return "?";
}

std::vector<uint8_t> decoded_data(const DocPtr& doc, const Stream& s) {
  Result<std::vector<uint8_t>> data = doc->stream_data(s);
  // A failed decode is recorded here and yields an empty vector, so the comparison in the caller
  // fails as well.
  EXPECT_TRUE(data.ok());
  return data.ok() ? *data : std::vector<uint8_t>();
}

std::vector<uint8_t> bytes_of(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Quality 75 matters where the result is stored as JPEG; tests of other qualities call
// rewrite_images directly.
Result<uint64_t> rewrite(const DocPtr& doc, uint32_t dpi = 150) { return rewrite_images(*doc, dpi, 75); }

TEST(ImageShrink, FiveByFiveByTwoAveragesWhatEachBlockHolds) {
  std::vector<uint8_t> source(25);
  // The samples run from 0 to 240, so the last of the 25 still fits in a byte.
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 10);
  const std::vector<uint8_t> out = shrink_samples(source, 5, 5, 1, 2);
  // A partial block at the right or bottom edge still makes a pixel: 5 / 2 rounded up is 3 a side,
  // 9 in all.
  ASSERT_EQ(out.size(), 9u);
  // Adding half the divisor before the integer division rounds to nearest: 122 / 4 is 30. Edge
  // blocks divide by the pixels they really hold, not by 4, or they would come out too dark.
  EXPECT_EQ(out[0], (0 + 10 + 50 + 60 + 2) / 4);
  EXPECT_EQ(out[2], (40 + 90 + 1) / 2);    // last column: two pixels
  EXPECT_EQ(out[6], (200 + 210 + 1) / 2);  // last row: two pixels
  EXPECT_EQ(out[8], 240);                  // corner: the corner pixel
  // Rounding is half up: 1 and 2 average to 2.
  EXPECT_EQ(shrink_samples(std::vector<uint8_t>{1, 2}, 2, 1, 1, 2)[0], 2);
}

TEST(ImageShrink, TransparentPixelsLendNoColour) {
  // Two RGB pixels, one red and opaque, one green and transparent.
  const std::vector<uint8_t> rgb{255, 0, 0, 0, 255, 0};
  const std::vector<uint8_t> alpha{255, 0};
  // Each colour is weighted by its alpha, so the result is pure red. A plain mean would give 128,
  // 128, 0 and leave a green tint at the edge of the visible area.
  EXPECT_EQ(shrink_samples_under_alpha(rgb, alpha, 2, 1, 3, 2), (std::vector<uint8_t>{255, 0, 0}));
  // Opaque everywhere it is the plain box filter; wholly clear, the plain mean.
  const std::string n = noise(7 * 5 * 3);
  const std::vector<uint8_t> samples = bytes_of(n);
  // 7 x 5 by 3 gives 3 x 2 blocks, with partial ones on both edges, so the two filters have to
  // agree on those too.
  EXPECT_EQ(shrink_samples_under_alpha(samples, std::vector<uint8_t>(35, 255), 7, 5, 3, 3),
            shrink_samples(samples, 7, 5, 3, 3));
  // With all weights zero there is nothing to divide by, so the plain mean stands in.
  EXPECT_EQ(shrink_samples_under_alpha(samples, std::vector<uint8_t>(35, 0), 7, 5, 3, 3),
            shrink_samples(samples, 7, 5, 3, 3));
}

TEST(ImageRewrite, FactorFollowsTheSharpnessOverTheTarget) {
  struct Case {
    float resolution;
    uint32_t target;
    // Zero stands for leaving the image as it is.
    uint32_t factor;
  };
  // Above 1.5 times the target the ratio is rounded down but is at least 2: 225.5 / 150 is 1.503
  // and still gives 2, while 585 / 150 is 3.9 and gives 3. The last case has a ratio too large for
  // 32 bits, which has to saturate because converting such a float to an integer is undefined.
  const Case cases[] = {
      {600, 150, 4}, {225, 150, 0},     // exactly 1.5 x: left alone
      {225.5f, 150, 2},                 // just above: halved
      {585, 150, 3},                    // 3.9 x: by 3, not 4
      {300, 150, 2}, {150, 150, 0}, {100, 150, 0},
      {1e12f, 1, std::numeric_limits<uint32_t>::max()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(image_reduction_factor(c.resolution, c.target), c.factor) << c.resolution << " / " << c.target;
  }
}

TEST(ImageRewrite, ShrinksBySharpestPlacementAsOneUndoableStep) {
  // 64 x 60 gray drawn at 300 and at 600 dpi: judged at 600, reduced by 4.
  const std::string pixels = noise(64 * 60);
  const DocPtr doc = open_doc(
      image_object(10, "/Width 64 /Height 60 /ColorSpace /DeviceGray /BitsPerComponent 8 /Interpolate true "
                       "/Foo 1",
                   pixels),
      draw(10, 64, 60, 300) + draw(10, 64, 60, 600), {10});
  ASSERT_TRUE(doc);
  // Taken after opening, so the later comparison counts just what the rewrite adds.
  const uint64_t steps = doc->history_len();
  Result<uint64_t> count = rewrite(doc);
  ASSERT_TRUE(count.ok()) << count.error().to_string();
  EXPECT_EQ(*count, 1u);
  const Stream s = stream_of(doc, 10);
  EXPECT_EQ(entry_text(s, "Width"), "16");
  EXPECT_EQ(entry_text(s, "Height"), "15");
  EXPECT_EQ(entry_text(s, "Filter"), "/FlateDecode");
  // An entry the rewrite does not know is dropped, whereas Interpolate, which still holds for the
  // smaller image, is carried over.
  EXPECT_EQ(entry_text(s, "Foo"), "(none)");
  EXPECT_TRUE(s.dict.get("Interpolate"));
  EXPECT_EQ(decoded_data(doc, s), shrink_samples(bytes_of(pixels), 64, 60, 1, 4));
  // Undo has to bring back samples and dictionary together, so the whole rewrite may add no more
  // than one step.
  EXPECT_EQ(doc->history_len(), steps + 1);
  ASSERT_TRUE(doc->undo());
  // The stream is fetched anew, since s still holds the one from before the undo.
  EXPECT_EQ(entry_text(stream_of(doc, 10), "Width"), "64");
}

TEST(ImageShrink, ResamplingAveragesEachAreaByWhatItCovers) {
  struct Case {
    std::vector<uint8_t> source;
    uint32_t width, height, channels, out_width, out_height;
    std::vector<uint8_t> expected;
    const char* why;
  };
  const std::vector<Case> cases{
      // Three pixels into two: each new one covers one and a half.
      {{0, 90, 180}, 3, 1, 1, 2, 1, {30, 150}, "fractional columns"},
      {{0, 90, 180}, 1, 3, 1, 1, 2, {30, 150}, "fractional rows"},
      {{10, 20, 30, 40, 50, 60}, 2, 1, 3, 1, 1, {25, 35, 45}, "channels kept apart"},
      {std::vector<uint8_t>(25 * 3, 77), 25, 3, 1, 8, 2, std::vector<uint8_t>(16, 77), "flat stays flat"},
      {{1, 2, 3, 4}, 2, 2, 1, 2, 2, {1, 2, 3, 4}, "the same size changes nothing"},
  };
  for (const Case& c : cases) {
    // In the first case the middle sample is split between both results: (0 + 90 / 2) / 1.5 is 30
    // and (90 / 2 + 180) / 1.5 is 150. In the RGB case each channel is averaged with its own kind:
    // (10 + 40) / 2 is 25.
    EXPECT_EQ(resample_samples(c.source, c.width, c.height, c.channels, c.out_width, c.out_height), c.expected)
        << c.why;
  }
}

TEST(ImageRewrite, AWholeFactorShortOfTheTargetIsResampledToIt) {
  // 64 x 60 drawn at 300 dpi for 96: a factor of 3 would leave 100 dpi, so
  // it is brought to 20 x 19 (93.75 dpi), the largest not above 96.
  const std::string pixels = noise(64 * 60);
  const DocPtr doc = open_doc(
      image_object(10, "/Width 64 /Height 60 /ColorSpace /DeviceGray /BitsPerComponent 8", pixels),
      draw(10, 64, 60, 300), {10});
  ASSERT_TRUE(doc);
  Result<uint64_t> count = rewrite(doc, 96);
  ASSERT_TRUE(count.ok()) << count.error().to_string();
  EXPECT_EQ(*count, 1u);
  const Stream s = stream_of(doc, 10);
  EXPECT_EQ(entry_text(s, "Width"), "20");
  EXPECT_EQ(entry_text(s, "Height"), "19");
  // The work has two stages: the whole factor, 300 / 96 rounded down to 3, gives 22 x 20, and
  // resampling then gives 20 x 19, from 64 * 96 / 300 = 20.48 and 60 * 96 / 300 = 19.2 rounded
  // down. Each stage rounds its samples, so going straight from 64 x 60 could differ in some
  // bytes.
  EXPECT_EQ(decoded_data(doc, s), resample_samples(shrink_samples(bytes_of(pixels), 64, 60, 1, 3), 22, 20, 1, 20, 19));
}

TEST(ImageRewrite, DctStaysDctAndLzwBecomesFlate) {
  const std::string rgb = gradient(64, 64, 3);
  const std::string jpeg = testing::jpeg_of_samples(rgb, 64, 64, 3, 95);
  const std::string gray = noise(64 * 64, 7);
  const std::vector<uint8_t> packed = testing::lzw_encode(bytes_of(gray));
  const std::string lzw(packed.begin(), packed.end());
  const DocPtr doc = open_doc(
      image_object(10, "/Width 64 /Height 64 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode", jpeg) +
          image_object(11, "/Width 64 /Height 64 /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /LZWDecode",
                       lzw),
      draw(10, 64, 64, 600) + draw(11, 64, 64, 600), {10, 11});
  ASSERT_TRUE(doc);
  // The fixture itself decodes to the samples written.
  ASSERT_EQ(decoded_data(doc, stream_of(doc, 11)), bytes_of(gray));
  Result<uint64_t> count = rewrite(doc);
  ASSERT_TRUE(count.ok());
  EXPECT_EQ(*count, 2u);
  const Stream dct = stream_of(doc, 10);
  // JPEG is lossy, so for this image the entries are checked and not the exact samples.
  EXPECT_EQ(entry_text(dct, "Filter"), "/DCTDecode");
  EXPECT_EQ(entry_text(dct, "Width"), "16");
  EXPECT_EQ(entry_text(dct, "ColorSpace"), "/DeviceRGB");
  const Stream flate = stream_of(doc, 11);
  EXPECT_EQ(entry_text(flate, "Filter"), "/FlateDecode");
  EXPECT_EQ(decoded_data(doc, flate), shrink_samples(bytes_of(gray), 64, 64, 1, 4));
}

TEST(ImageRewrite, FourComponentJpegIsStoredWithFlateInItsOwnSpace) {
  const std::string jpeg = testing::jpeg_of_samples(gradient(64, 64, 4), 64, 64, 4, 95);
  const DocPtr doc = open_doc(image_object(10, "/Width 64 /Height 64 /ColorSpace /DeviceCMYK /BitsPerComponent 8 "
                                               "/Decode [1 0 1 0 1 0 1 0] /Filter /DCTDecode",
                                           jpeg),
                              draw(10, 64, 64, 600), {10});
  ASSERT_TRUE(doc);
  // The expected samples are those the JPEG decodes to, not the gradient, which the encoding has
  // already altered. They have to be taken now, because the rewrite replaces the stream.
  Result<ImageSamples> before = decode_image_samples(*doc, stream_of(doc, 10), 64, 64, 4, 8, false, 0, Limits{});
  ASSERT_TRUE(before.ok());
  Result<uint64_t> count = rewrite(doc);
  ASSERT_TRUE(count.ok());
  EXPECT_EQ(*count, 1u);
  const Stream s = stream_of(doc, 10);
  EXPECT_EQ(entry_text(s, "Filter"), "/FlateDecode");
  EXPECT_EQ(entry_text(s, "ColorSpace"), "/DeviceCMYK");
  // The samples are averaged as stored and the inverting Decode stays with them. Applying it to
  // the samples and keeping it as well would invert the colours twice.
  EXPECT_EQ(entry_text(s, "Decode"), "[1 0 1 0 1 0 1 0 ]");
  const Bytes samples = before->data.span();
  EXPECT_EQ(decoded_data(doc, s), shrink_samples(samples, 64, 64, 4, 4));
}

TEST(ImageRewrite, KeepsTheImagesOwnColourSpaceAndDecode) {
  // CMYK with an inverting Decode, and 4-bit gray widened exactly to 8 bits.
  const std::string cmyk = noise(32 * 32 * 4, 3);
  std::string four_bit;
  // Two pixels a byte, so a row of 32 takes 16 bytes with no padding. Since 7 and 16 share no
  // factor, both halves of the byte run through all 16 values.
  for (int i = 0; i < 32 * 32 / 2; ++i) four_bit += static_cast<char>(((i % 16) << 4) | ((i * 7) % 16));
  const DocPtr doc = open_doc(
      image_object(10, "/Width 32 /Height 32 /ColorSpace /DeviceCMYK /BitsPerComponent 8 "
                       "/Decode [1 0 1 0 1 0 1 0]",
                   cmyk) +
          image_object(11, "/Width 32 /Height 32 /ColorSpace /DeviceGray /BitsPerComponent 4 /Decode [0.2 0.8]",
                       four_bit),
      draw(10, 32, 32, 600) + draw(11, 32, 32, 600), {10, 11});
  ASSERT_TRUE(doc);
  Result<uint64_t> count = rewrite(doc);
  ASSERT_TRUE(count.ok());
  EXPECT_EQ(*count, 2u);
  const Stream c = stream_of(doc, 10);
  EXPECT_EQ(entry_text(c, "ColorSpace"), "/DeviceCMYK");
  EXPECT_EQ(entry_text(c, "Decode"), "[1 0 1 0 1 0 1 0 ]");
  EXPECT_EQ(decoded_data(doc, c), shrink_samples(bytes_of(cmyk), 32, 32, 4, 4));
  const Stream g = stream_of(doc, 11);
  // Widening multiplies by 17, which maps 15 to 255 and keeps every level's share of the range.
  // Decode applies to that share, so it stays right at the new depth.
  EXPECT_EQ(entry_text(g, "BitsPerComponent"), "8");
  EXPECT_TRUE(g.dict.get("Decode"));
  std::vector<uint8_t> widened;
  for (char b : four_bit) {
    // The high half of a byte is the left pixel, so it is pushed first.
    widened.push_back(static_cast<uint8_t>(((static_cast<uint8_t>(b) >> 4) & 15) * 17));
    widened.push_back(static_cast<uint8_t>((static_cast<uint8_t>(b) & 15) * 17));
  }
  EXPECT_EQ(decoded_data(doc, g), shrink_samples(widened, 32, 32, 1, 4));
}

TEST(ImageRewrite, LeavesAloneWhatItCannotReduceFaithfully) {
  struct Case {
    const char* what;
    std::string entries;
    std::string data;
  };
  // Twelve hex digits are six bytes, the two RGB entries that a highest index of 1 calls for.
  // Averaging indices would pick unrelated colours, which is why such an image is left alone.
  const std::string palette = "<" + std::string(6 * 2, 'f') + ">";
  const Case cases[] = {
      {"indexed", "/ColorSpace [/Indexed /DeviceRGB 1 " + palette + "] /BitsPerComponent 8", noise(64 * 64)},
      {"1-bit", "/ColorSpace /DeviceGray /BitsPerComponent 1", noise(8 * 64)},
      {"mask", "/ImageMask true /BitsPerComponent 1", noise(8 * 64)},
      {"16-bit", "/ColorSpace /DeviceGray /BitsPerComponent 16", noise(64 * 64 * 2)},
      {"JBIG2", "/ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /JBIG2Decode", noise(64 * 64)},
      {"CCITT", "/ColorSpace /DeviceGray /BitsPerComponent 8 /Filter [/CCITTFaxDecode]", noise(64 * 64)},
      // 2 x 2 raw bytes: a 1 x 1 Flate stream is not smaller.
      {"not smaller", "/ColorSpace /DeviceGray /BitsPerComponent 8", "abcd"},
  };
  for (const Case& c : cases) {
    // Just the last case has four bytes of data; its image is 2 x 2 and the others are 64 x 64.
    const uint32_t side = c.data.size() == 4 ? 2 : 64;
    const std::string size = "/Width " + std::to_string(side) + " /Height " + std::to_string(side) + " ";
    const DocPtr doc = open_doc(image_object(10, size + c.entries, c.data), draw(10, side, side, 600), {10});
    ASSERT_TRUE(doc) << c.what;
    Result<uint64_t> count = rewrite(doc);
    // An image that cannot be reduced is passed over, not reported as an error. The noise given
    // for JBIG2 and CCITT is no encoded image, and the call still has to succeed.
    ASSERT_TRUE(count.ok()) << c.what;
    EXPECT_EQ(*count, 0u) << c.what;
    EXPECT_EQ(entry_text(stream_of(doc, 10), "Width"), std::to_string(side)) << c.what;
  }
}

TEST(ImageRewrite, MasksAreKeptOrTurnedIntoSoftMasks) {
  // 11: soft-masked; 12: stencil-masked; 13: colour-keyed with keyed
  // pixels; 14: colour-keyed with none.
  std::string keyed = gradient(64, 64, 3);
  // Every fifth pixel becomes 16, 32, 48, the colour keyed by image 13. No gradient pixel can
  // match by chance: one with 16 in red has 56 in green.
  for (size_t p = 0; p < 64 * 64; p += 5) keyed.replace(p * 3, 3, "\x10\x20\x30");
  const std::string smask = image_object(20, "/Width 64 /Height 64 /ColorSpace /DeviceGray /BitsPerComponent 8",
                                         noise(64 * 64, 9));
  // At one bit a pixel, a row of 64 takes 8 bytes.
  const std::string stencil = image_object(21, "/Width 64 /Height 64 /ImageMask true", noise(8 * 64, 5));
  const std::string rgb = "/Width 64 /Height 64 /ColorSpace /DeviceRGB /BitsPerComponent 8 ";
  const DocPtr doc = open_doc(image_object(11, rgb + "/SMask 20 0 R", noise(64 * 64 * 3, 2)) +
                                  image_object(12, rgb + "/Mask 21 0 R", noise(64 * 64 * 3, 4)) +
                                  image_object(13, rgb + "/Mask [16 16 32 32 48 48]", keyed) +
                                  image_object(14, rgb + "/Mask [1 1 2 2 3 3]", gradient(64, 64, 3)) + smask +
                                  stencil,
                              draw(11, 64, 64, 600) + draw(12, 64, 64, 600) + draw(13, 64, 64, 600) +
                                  draw(14, 64, 64, 600),
                              {11, 12, 13, 14});
  ASSERT_TRUE(doc);
  Result<uint64_t> count = rewrite(doc);
  ASSERT_TRUE(count.ok());
  // Counts the four drawn images; neither the masks they refer to nor the soft mask made for image
  // 13 adds to it.
  EXPECT_EQ(*count, 4u);
  EXPECT_EQ(entry_text(stream_of(doc, 11), "SMask"), "20 R");
  EXPECT_EQ(entry_text(stream_of(doc, 20), "Width"), "64");  // the soft mask is not shrunk
  EXPECT_EQ(entry_text(stream_of(doc, 12), "Mask"), "21 R");
  const Stream k = stream_of(doc, 13);
  // The colour key has to go, because averaged pixels no longer hold the exact key colour. The new
  // soft mask takes its place.
  EXPECT_EQ(entry_text(k, "Mask"), "(none)");
  // Asserted first because the next statement follows the reference.
  ASSERT_TRUE(k.dict.get_ref("SMask"));
  const Stream made = stream_of(doc, static_cast<int>(k.dict.get_ref("SMask")->num));
  EXPECT_EQ(entry_text(made, "Width"), "16");
  EXPECT_EQ(entry_text(made, "ColorSpace"), "/DeviceGray");
  std::vector<uint8_t> alpha(64 * 64, 255);
  for (size_t p = 0; p < alpha.size(); p += 5) alpha[p] = 0;
  EXPECT_EQ(decoded_data(doc, made), shrink_samples(alpha, 64, 64, 1, 4));
  // Keyed colours do not bleed into the opaque ones they are averaged with.
  EXPECT_EQ(decoded_data(doc, k), shrink_samples_under_alpha(bytes_of(keyed), alpha, 64, 64, 3, 4));
  // None of its pixels match the key, for 1 in red comes with 41 in green, so the key is dropped
  // and no soft mask is needed.
  const Stream plain = stream_of(doc, 14);
  EXPECT_EQ(entry_text(plain, "Mask"), "(none)");
  EXPECT_EQ(entry_text(plain, "SMask"), "(none)");
}

// JPEG 2000 with an alpha channel, made by opj_compress from a PNG.
std::optional<std::string> jpx_with_alpha(const std::string& rgba, uint32_t w, uint32_t h) {
  Result<Pixmap> pixmap = Pixmap::from_data(std::vector<uint8_t>(rgba.begin(), rgba.end()), w, h, ColorKind::rgb(), true);
  if (!pixmap.ok()) return std::nullopt;
  Result<std::vector<uint8_t>> png = encode_pixmap_png(std::move(*pixmap), PngCompression::default_choice());
  if (!png.ok()) return std::nullopt;
  // A named local, so that it lasts through writing the input, running the tool and reading the
  // result.
  const testing::TempDir dir;
  testing::write_file(dir.file("in.png"), std::string(png->begin(), png->end()));
  const auto made = testing::run_tool({"opj_compress", "-i", dir.file("in.png").string(), "-o",
                                       dir.file("out.jp2").string()});
  // Covers both a tool that could not be run and one that reported failure.
  if (!made || made->exit_code != 0) return std::nullopt;
  return testing::read_file(dir.file("out.jp2"));
}

TEST(ImageRewrite, JpxAlphaBecomesAShrunkSoftMask) {
  // Without the tool the test is skipped; with it, a failure to make the image fails the test.
  if (!testing::have_tool("opj_compress")) GTEST_SKIP() << "opj_compress is not installed";
  // Premultiplied RGBA with alpha 0 or 255 only, so the PNG holds it exactly.
  std::string rgba = gradient(64, 64, 4);
  std::vector<uint8_t> alpha(64 * 64);
  for (size_t p = 0; p < alpha.size(); ++p) {
    alpha[p] = p % 3 == 0 ? 0 : 255;
    // Premultiplied colour under zero alpha must be zero. The alpha test in the loop condition
    // skips opaque pixels, whose colours stay as they are.
    for (size_t c = 0; c < 3 && alpha[p] == 0; ++c) rgba[p * 4 + c] = 0;
    rgba[p * 4 + 3] = static_cast<char>(alpha[p]);
  }
  const std::optional<std::string> jpx = jpx_with_alpha(rgba, 64, 64);
  ASSERT_TRUE(jpx);
  // ColorSpace and BitsPerComponent are left out, as JPEG 2000 data carries both itself.
  const DocPtr doc = open_doc(image_object(10, "/Width 64 /Height 64 /SMaskInData 1 /Filter /JPXDecode", *jpx),
                              draw(10, 64, 64, 600), {10});
  ASSERT_TRUE(doc);
  Result<uint64_t> count = rewrite(doc);
  ASSERT_TRUE(count.ok());
  EXPECT_EQ(*count, 1u);
  const Stream s = stream_of(doc, 10);
  EXPECT_EQ(entry_text(s, "Filter"), "/DCTDecode");
  EXPECT_EQ(entry_text(s, "ColorSpace"), "/DeviceRGB");
  // The new JPEG holds no alpha for this entry to refer to; the alpha now lives in the separate
  // soft mask.
  EXPECT_EQ(entry_text(s, "SMaskInData"), "(none)");
  ASSERT_TRUE(s.dict.get_ref("SMask"));
  const Stream mask = stream_of(doc, static_cast<int>(s.dict.get_ref("SMask")->num));
  EXPECT_EQ(entry_text(mask, "Width"), "16");
  // An exact match shows that the mask is stored without loss, even though the colours go to JPEG.
  EXPECT_EQ(decoded_data(doc, mask), shrink_samples(alpha, 64, 64, 1, 4));
}

TEST(ImageRewrite, RefusesTargetZeroAndClampsTheQuality) {
  const std::string rgb = gradient(64, 64, 3);
  const std::string jpeg = testing::jpeg_of_samples(rgb, 64, 64, 3, 95);
  const std::string objects =
      image_object(10, "/Width 64 /Height 64 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode", jpeg);
  const DocPtr doc = open_doc(objects, draw(10, 64, 64, 600), {10});
  ASSERT_TRUE(doc);
  const uint64_t steps = doc->history_len();
  Result<uint64_t> refused = rewrite_images(*doc, 0, 75);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message(), "dpi must be positive");
  // The refusal comes before any change, so there is no empty step to undo.
  EXPECT_EQ(doc->history_len(), steps);
  ASSERT_TRUE(rewrite_images(*doc, 150, 0).ok());
  // A second document from the same objects is needed because the first has already been reduced.
  const DocPtr other = open_doc(objects, draw(10, 64, 64, 600), {10});
  ASSERT_TRUE(rewrite_images(*other, 150, 1).ok());
  const Stream a = stream_of(doc, 10);
  const Stream b = stream_of(other, 10);
  // Shows that the rewrite took place; two untouched documents would also have equal data.
  EXPECT_EQ(entry_text(a, "Width"), "16");
  // Compares the stored JPEG bytes, not decoded samples: quality 0 has to give the very same file
  // data as quality 1.
  EXPECT_EQ(a.data.view(), b.data.view());
}

}  // namespace
}  // namespace kx
