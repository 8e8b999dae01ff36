// Large JPEG and JPEG 2000 images reduced from a reduced decode, against
// the whole decode shrunk by the box filter; the shrinking from a reduced
// size itself; and the pass's progress and stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/edit/image_rewrite.h"
#include "kx/edit/image_shrink.h"
#include "kx/render/image_stream.h"
#include "kx/testing/corpus.h"
#include "kx/testing/jpeg_writer.h"
#include "kx/testing/many_scan_jpeg.h"
#include "kx/testing/pdf_writer.h"
#include "kx/testing/tools.h"

namespace kx {
namespace {

struct Diff {
  double mean = 0;
  int max = 256;
};

Diff compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  Diff d;
  if (a.size() != b.size() || a.empty()) return d;
  uint64_t sum = 0;
  d.max = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const int delta = std::abs(int{a[i]} - int{b[i]});
    sum += static_cast<uint64_t>(delta);
    d.max = std::max(d.max, delta);
  }
  d.mean = static_cast<double>(sum) / static_cast<double>(a.size());
  return d;
}

// A photograph-like gray picture: smooth shading with a few hard edges.
std::string photo(uint32_t w, uint32_t h) {
  std::string out(size_t{w} * h, '\0');
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      const double v = 128 + 60 * std::sin(x / 97.0) * std::cos(y / 71.0) + (((x / 301) + (y / 257)) % 2 ? 40 : -40);
      out[size_t{y} * w + x] = static_cast<char>(std::clamp(static_cast<int>(v), 0, 255));
    }
  }
  return out;
}

// One page drawing image object 10 (w x h) at `dpi` over the whole page.
DocPtr page_with_image(const std::string& entries, const std::string& data, uint32_t w, uint32_t h, double dpi,
                       const Limits& limits = Limits{}) {
  const std::string pw = std::to_string(w * 72.0 / dpi), ph = std::to_string(h * 72.0 / dpi);
  const std::string content = "q " + pw + " 0 0 " + ph + " 0 0 cm /Im Do Q";
  testing::PdfWriter pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + pw + " " + ph +
                    "] /Resources << /XObject << /Im 10 0 R >> >> /Contents 4 0 R >>");
  pdf.object(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  pdf.object(10, "<< /Type /XObject /Subtype /Image /Width " + std::to_string(w) + " /Height " + std::to_string(h) +
                     " " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
                     "\nendstream");
  const std::string bytes = pdf.finish();
  auto src = Source::open(FileData::from_bytes(as_bytes(bytes)), "", limits, false);
  EXPECT_TRUE(src.ok()) << src.error().to_string();
  return src.ok() ? Document::from_source(std::move(src).value()) : nullptr;
}

// Image 10's samples as the document decodes them, and its size.
struct Decoded {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> samples;
};

Decoded decode_image(const Document& doc) {
  Result<Object> object = doc.object(10);
  if (!object.ok() || !object->as_stream()) return {};
  const Stream& s = *object->as_stream();
  const auto w = static_cast<uint32_t>(*dict_int(doc, s.dict, {"Width"}));
  const auto h = static_cast<uint32_t>(*dict_int(doc, s.dict, {"Height"}));
  Result<ImageSamples> r = decode_image_samples(doc, s, w, h, 1, 8, false, 0, Limits{});
  if (!r.ok()) return {};
  const Bytes bytes = r->data.span();
  return Decoded{r->width, r->height, std::vector<uint8_t>(bytes.begin(), bytes.end())};
}

// Reversible (lossless) JPEG 2000 of gray samples, made by opj_compress from a PGM.
std::optional<std::string> jpx_of(const std::string& gray, uint32_t w, uint32_t h) {
  const testing::TempDir dir;
  testing::write_file(dir.file("in.pgm"), "P5\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n" + gray);
  const auto made = testing::run_tool({"opj_compress", "-i", dir.file("in.pgm").string(), "-o",
                                       dir.file("out.jp2").string()});
  if (!made || made->exit_code != 0) return std::nullopt;
  return testing::read_file(dir.file("out.jp2"));
}

TEST(ImageShrinkReduced, EqualsTheBoxFilterFromTheFullSize) {
  struct Case {
    uint32_t w, h, channels, factor;
  };
  const std::string gray = photo(67, 45);
  for (const Case c : {Case{67, 45, 1, 2}, Case{67, 45, 1, 5}, Case{22, 15, 3, 4}, Case{67, 45, 1, 100}}) {
    const std::vector<uint8_t> samples(gray.begin(), gray.begin() + c.w * c.h * c.channels);
    EXPECT_EQ(shrink_reduced_samples(samples, c.w, c.h, c.channels, c.w, c.h, c.factor),
              shrink_samples(samples, c.w, c.h, c.channels, c.factor))
        << c.w << "x" << c.h << " by " << c.factor;
  }
}

TEST(ImageShrinkReduced, FromAHalvedImageIsCloseToTheWholeShrunk) {
  // The halved image is the exact 2 x 2 mean: by 4 it gives the whole
  // image's 4 x 4 means but for rounding twice; by 3 and 5 the blocks cut
  // halved pixels, weighed by the part they cover.
  const uint32_t w = 300, h = 200;
  const std::string text = photo(w, h);
  const std::vector<uint8_t> full(text.begin(), text.end());
  const std::vector<uint8_t> half = shrink_samples(full, w, h, 1, 2);
  struct Case {
    uint32_t factor;
    int max;
  };
  for (const Case c : {Case{4, 1}, Case{3, 8}, Case{5, 8}, Case{6, 1}}) {
    const std::vector<uint8_t> expected = shrink_samples(full, w, h, 1, c.factor);
    const std::vector<uint8_t> got = shrink_reduced_samples(half, w / 2, h / 2, 1, w, h, c.factor);
    const Diff d = compare(got, expected);
    EXPECT_LE(d.max, c.max) << "by " << c.factor;
    EXPECT_LE(d.mean, 0.6) << "by " << c.factor;
  }
}

// Large enough (over 4 Mi pixels) to be decoded reduced.
constexpr uint32_t kWide = 2400, kHigh = 1800;

TEST(ImageRewriteReduced, LargeJpegAndJpxAreCloseToTheWholeDecodeShrunk) {
  const std::string gray = photo(kWide, kHigh);
  struct Case {
    const char* what;
    std::string entries;
    std::string data;
    double dpi;  // the placement's, reduced to 150: factor floor(dpi / 150)
    double mean;
    int max;
  };
  // A JPEG's reduced transform is close to the mean of the block (the codec
  // tests allow 4 levels on average, 24 at most, against a full decode
  // scaled); JPEG 2000's lower resolutions are its wavelet's low band, centred
  // half a pixel from the box at each level, so hard edges move a little.
  std::vector<Case> cases = {
      {"jpeg by 8 (1/8 scale)", "/ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /DCTDecode",
       testing::jpeg_of_samples(gray, kWide, kHigh, 1, 92), 1200, 0.5, 8},
      {"jpeg by 6 (1/4 scale, then 1.5)", "/ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /DCTDecode",
       testing::jpeg_of_samples(gray, kWide, kHigh, 1, 92), 900, 1.5, 24},
      {"progressive jpeg by 3 (1/2 scale, then 1.5)", "/ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /DCTDecode",
       testing::many_scan_jpeg(gray, kWide, kHigh, 1, 0, 92), 450, 1.5, 24},
  };
  // The data states its colour, which the dictionary leaves to it.
  if (testing::have_tool("opj_compress")) {
    const std::optional<std::string> jpx = jpx_of(gray, kWide, kHigh);
    ASSERT_TRUE(jpx);
    cases.push_back({"jpx by 4 (level 2)", "/Filter /JPXDecode", *jpx, 600, 4, 64});
    cases.push_back({"jpx by 12 (level 3, then 1.5)", "/Filter /JPXDecode", *jpx, 1800, 4, 64});
  }
  for (const Case& c : cases) {
    const DocPtr doc = page_with_image(c.entries, c.data, kWide, kHigh, c.dpi);
    ASSERT_TRUE(doc) << c.what;
    const uint32_t factor = static_cast<uint32_t>(c.dpi / 150);
    const Decoded whole = decode_image(*doc);
    ASSERT_EQ(whole.width, kWide) << c.what;
    const std::vector<uint8_t> expected = shrink_samples(whole.samples, kWide, kHigh, 1, factor);
    Result<uint64_t> count = rewrite_images(*doc, 150, 100);
    ASSERT_TRUE(count.ok()) << c.what << ": " << count.error().to_string();
    ASSERT_EQ(*count, 1u) << c.what;
    const Decoded made = decode_image(*doc);
    EXPECT_EQ(made.width, shrunk_side(kWide, factor)) << c.what;
    EXPECT_EQ(made.height, shrunk_side(kHigh, factor)) << c.what;
    // The new JPEG's own loss at quality 100 included.
    const Diff d = compare(made.samples, expected);
    EXPECT_LE(d.mean, c.mean) << c.what;
    EXPECT_LE(d.max, c.max) << c.what;
  }
}

TEST(ImageRewriteReduced, FullSizeSamplesAreNeverHeld) {
  // Buffers of at most 2 MiB: the whole image's 4.3 MB (17 MB of JPEG 2000
  // planes) cannot be had, its eighth can.
  Limits limits;
  limits.alloc_limit = uint64_t{2} << 20;
  const std::string gray = photo(kWide, kHigh);
  struct Case {
    const char* what;
    std::string entries;
    std::string data;
  };
  std::vector<Case> cases = {{"jpeg", "/ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /DCTDecode",
                              testing::jpeg_of_samples(gray, kWide, kHigh, 1, 92)}};
  if (testing::have_tool("opj_compress")) {
    const std::optional<std::string> jpx = jpx_of(gray, kWide, kHigh);
    ASSERT_TRUE(jpx);
    cases.push_back({"jpx", "/Filter /JPXDecode", *jpx});
  }
  for (const Case& c : cases) {
    const DocPtr doc = page_with_image(c.entries, c.data, kWide, kHigh, 1200, limits);
    ASSERT_TRUE(doc) << c.what;
    Result<Object> object = doc->object(10);
    ASSERT_TRUE(object.ok()) << c.what;
    ASSERT_FALSE(decode_image_samples(*doc, *object->as_stream(), kWide, kHigh, 1, 8, false, 0, limits).ok())
        << c.what;
    Result<uint64_t> count = rewrite_images(*doc, 150, 75);
    ASSERT_TRUE(count.ok()) << c.what << ": " << count.error().to_string();
    EXPECT_EQ(*count, 1u) << c.what;
    EXPECT_EQ(decode_image(*doc).width, shrunk_side(kWide, 8)) << c.what;
  }
}

TEST(ImageRewriteReduced, ProgressIsToldPerImageAndAStopLeavesTheDocument) {
  const std::string gray = photo(256, 256);
  const std::string jpeg = testing::many_scan_jpeg(gray, 256, 256, 1, 3000);
  struct Case {
    int stop_at;  // the call that answers false; 0: none
    bool replaced;
  };
  for (const Case c : {Case{0, true}, Case{1, false}, Case{2, false}}) {
    const DocPtr doc = page_with_image("/ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /DCTDecode", jpeg, 256,
                                       256, 1200);
    ASSERT_TRUE(doc);
    const uint64_t steps = doc->history_len();
    std::vector<std::pair<uint64_t, uint64_t>> heard;
    Result<uint64_t> count = rewrite_images(*doc, 150, 75, [&](uint64_t done, uint64_t total) {
      heard.emplace_back(done, total);
      return static_cast<int>(heard.size()) != c.stop_at;
    });
    ASSERT_FALSE(heard.empty()) << c.stop_at;
    EXPECT_EQ(heard.front(), std::make_pair(uint64_t{0}, uint64_t{1})) << c.stop_at;
    if (c.replaced) {
      ASSERT_TRUE(count.ok()) << count.error().to_string();
      EXPECT_EQ(*count, 1u);
      EXPECT_EQ(heard.back(), std::make_pair(uint64_t{1}, uint64_t{1}));
      EXPECT_EQ(decode_image(*doc).width, 32u);
    } else {
      ASSERT_FALSE(count.ok()) << c.stop_at;
      EXPECT_EQ(count.error().message(), kRewriteImagesStopped) << c.stop_at;
      EXPECT_EQ(static_cast<int>(heard.size()), c.stop_at) << "asked again after the stop";
      EXPECT_EQ(doc->history_len(), steps) << c.stop_at;
      EXPECT_EQ(decode_image(*doc).width, 256u) << c.stop_at;
    }
  }
}

}  // namespace
}  // namespace kx
