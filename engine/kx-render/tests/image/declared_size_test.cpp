// Images whose codec data claims a raster far larger than the image
// dictionary declares: decoded in memory that follows from the declared
// size (measured with the heap hooks), with a warning in the document, or
// refused with one; and a refinement chain that a render's monitor stops.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "../imgstream/image_fixture.h"
#include "jpeg_writer.h"
#include "kx/render/load_image.h"
#include "kx/testing/heap_hooks.h"
#include "kx/testing/hostile_jbig2.h"

namespace kx {
namespace {
namespace declared_size_test {

using image_test::dict_of;
using image_test::empty_document;
using image_test::raw_stream;

constexpr float kInf = std::numeric_limits<float>::infinity();

// G4 data of "vertical 0" rows, all white, under /Columns and /Rows of 32768.
Stream huge_ccitt_mask() {
  return raw_stream("<< /Width 64 /Height 64 /ImageMask true /Filter /CCITTFaxDecode "
                    "/DecodeParms << /K -1 /Columns 32768 /Rows 32768 >> >>",
                    std::string(4800, '\xFF'));
}

bool has_warning(const Document& doc, std::string_view text) {
  for (const std::string& w : doc.warnings())
    if (w.find(text) != std::string::npos) return true;
  return false;
}

struct Measured {
  Result<std::optional<LoadedImage>> result;
  int64_t peak;
};

Measured load_measured(const Document& doc, const Stream& s, float tw = kInf, float th = kInf,
                       const Limits& limits = Limits{}) {
  testing::reset_heap_peak();
  const int64_t before = testing::heap_live_bytes();
  auto r = load_image(doc, s, std::nullopt, nullptr, limits, tw, th);
  return {std::move(r), testing::heap_peak_bytes() - before};
}

TEST(DeclaredSize, CodecRasterLargerThanTheImageIsKeptToItsSize) {
  const std::string jbig2 = testing::jbig2::huge_page(32768);
  const std::string jpeg = image_test::write_jpeg(2048, 2048, 1);
  struct Case {
    const char* what;
    Stream stream;
    uint32_t width, height;  // of the pixels made
    ImageKind kind;
    const char* warning;
    int64_t peak_at_most;
  };
  const Case cases[] = {
      {"JBIG2 stencil", raw_stream("<< /Width 64 /Height 64 /ImageMask true /Filter /JBIG2Decode >>", jbig2), 64, 64,
       ImageKind::MaskBits, "image 64x64: JBIG2Decode data claims 32768x32768", 1 << 20},
      {"CCITT stencil", huge_ccitt_mask(), 64, 64, ImageKind::MaskBits,
       "image 64x64: CCITTFaxDecode data claims 32768x32768", 1 << 20},
      {"JBIG2 gray", raw_stream("<< /Width 64 /Height 32 /ColorSpace /DeviceGray /BitsPerComponent 1 "
                                "/Filter /JBIG2Decode >>", jbig2),
       64, 32, ImageKind::Gray, "image 64x32: JBIG2Decode data claims 32768x32768", 1 << 20},
      // An eighth of the JPEG is within twice the image's size: decoded at
      // that, never at the 4 MiB of its full size.
      {"DCT reduced", raw_stream("<< /Width 128 /Height 128 /ColorSpace /DeviceGray /BitsPerComponent 8 "
                                 "/Filter /DCTDecode >>", jpeg),
       256, 256, ImageKind::Gray, "image 128x128: DCTDecode data claims 2048x2048", 1 << 20},
  };
  for (const Case& c : cases) {
    auto doc = empty_document();
    const Measured m = load_measured(*doc, c.stream);
    ASSERT_TRUE(m.result.ok()) << c.what << ": " << m.result.error().to_string();
    ASSERT_TRUE(*m.result) << c.what;
    const LoadedImage& image = **m.result;
    EXPECT_EQ(image.image->width(), c.width) << c.what;
    EXPECT_EQ(image.image->height(), c.height) << c.what;
    EXPECT_EQ(image.image->kind(), c.kind) << c.what;
    EXPECT_TRUE(has_warning(*doc, c.warning)) << c.what;
    EXPECT_LT(m.peak, c.peak_at_most) << c.what;
    std::printf("%s: peak heap %.1f KiB\n", c.what, m.peak / 1024.0);
  }
}

// A JPEG whose eighth is still more than twice the image's size is refused
// with a warning, before anything is decoded.
TEST(DeclaredSize, FarLargerJpegIsRefusedWithAWarning) {
  auto doc = empty_document();
  const Stream s = raw_stream("<< /Width 64 /Height 64 /ColorSpace /DeviceGray /BitsPerComponent 8 "
                              "/Filter /DCTDecode >>", image_test::write_jpeg(2048, 1024, 1));
  const Measured m = load_measured(*doc, s);
  ASSERT_FALSE(m.result.ok());
  EXPECT_EQ(m.result.error().kind(), ErrorKind::LimitExceeded);
  EXPECT_EQ(m.result.error().message(), "DCT: data of 2048x1024 far larger than the image");
  EXPECT_TRUE(has_warning(*doc, "image 64x64: DCT: data of 2048x1024 far larger than the image"));
  EXPECT_LT(m.peak, 64 << 10);
}

// How much larger than its image a JPEG may be decoded is the document's
// limit: the 2048 x 1024 JPEG of a 64 x 64 image is refused at twice,
// decoded at an eighth at 4 times and at half at 16 times.
TEST(DeclaredSize, JpegOversizeRatioIsTheDocumentsLimit) {
  const Stream s = raw_stream("<< /Width 64 /Height 64 /ColorSpace /DeviceGray /BitsPerComponent 8 "
                              "/Filter /DCTDecode >>", image_test::write_jpeg(2048, 1024, 1));
  struct Case {
    uint32_t ratio;
    uint32_t width, height;  // 0: refused
  };
  const Case cases[] = {{2, 0, 0}, {4, 256, 128}, {16, 1024, 512}};
  for (const Case& c : cases) {
    auto doc = empty_document();
    const Measured m = load_measured(*doc, s, kInf, kInf, Limits{.jpeg_oversize_ratio = c.ratio});
    if (c.width == 0) {
      ASSERT_FALSE(m.result.ok()) << c.ratio;
      EXPECT_EQ(m.result.error().kind(), ErrorKind::LimitExceeded) << c.ratio;
      continue;
    }
    ASSERT_TRUE(m.result.ok() && *m.result) << c.ratio;
    EXPECT_EQ((*m.result)->image->width(), c.width) << c.ratio;
    EXPECT_EQ((*m.result)->image->height(), c.height) << c.ratio;
  }
}

// A huge stencil drawn small is reduced from its bits: no byte a pixel at
// its full size (a 2048 x 2048 mask would be 4 MiB of coverage).
TEST(DeclaredSize, HugeStencilDrawnSmallIsReducedFromItsBits) {
  auto doc = empty_document();
  const Stream s = raw_stream("<< /Width 8192 /Height 8192 /ImageMask true /Filter /JBIG2Decode >>",
                              testing::jbig2::huge_page(8192, 2));
  const Measured m = load_measured(*doc, s, 100, 100);
  ASSERT_TRUE(m.result.ok()) << m.result.error().to_string();
  ASSERT_TRUE(*m.result);
  EXPECT_LT((*m.result)->image->width(), 8192u / 8);
  // The 8 MiB of bits and the reduced coverage, never the 64 MiB of coverage.
  EXPECT_LT(m.peak, 24 << 20);
  std::printf("8192 x 8192 stencil drawn at 100 x 100: peak heap %.1f MiB\n", m.peak / 1048576.0);
}

// An intermediate region refined 3000 times: the render's monitor is asked
// through the chain, and the decode ends at its first yes.
TEST(DeclaredSize, RefinementChainEndsWhenTheMonitorSaysStop) {
  const Stream s = raw_stream("<< /Width 256 /Height 256 /ImageMask true /Filter /JBIG2Decode >>",
                              testing::jbig2::refinement_chain(256, 3000));
  // Says stop from its `stop_at`th question on.
  class Monitor final : public RenderMonitor {
   public:
    explicit Monitor(int stop_at) : stop_at_(stop_at) {}
    bool should_stop() override { return ++asked >= stop_at_; }
    int asked = 0;

   private:
    int stop_at_;
  };
  // Each refinement pays for its whole region, so the chain itself ends at
  // its work limit after some 1,400 questions: the stops come before.
  for (const int stop_at : {1, 50, 1000}) {
    auto doc = empty_document();
    Monitor monitor(stop_at);
    auto r = load_image(*doc, s, std::nullopt, nullptr, Limits{}, kInf, kInf, &monitor);
    ASSERT_FALSE(r.ok()) << stop_at;
    EXPECT_EQ(r.error().message(), "JBIG2: decode stopped by the caller") << stop_at;
    EXPECT_EQ(monitor.asked, stop_at);
  }
}

}  // namespace declared_size_test
}  // namespace
}  // namespace kx
