// The JPEG images of corpus PDFs (DCTDecode streams stored without another
// filter): the entry against djpeg, the own decoder against the entry, and
// the reductions against djpeg -scale.
#include <gtest/gtest.h>

#include <string_view>

#include "jpeg_fixtures.h"
#include "kx/codecs/dct.h"
#include "kx/codecs/dct_scaled.h"
#include "kx/testing/corpus.h"

namespace kx {
namespace {

using jpeg_test::compare;
using jpeg_test::JpegDir;

struct CorpusJpeg {
  std::string name;
  std::vector<uint8_t> bytes;
};

// Streams whose dictionary names DCTDecode and whose data starts with SOI.
std::vector<CorpusJpeg> corpus_jpegs(size_t max_files, size_t max_bytes) {
  std::vector<CorpusJpeg> out;
  for (const auto& f : testing::corpus_manifest()) {
    if (!f.has_tag("jpeg") || f.encrypted) continue;
    const std::string pdf = testing::read_file(f.full_path());
    const std::string_view v(pdf);
    for (size_t at = v.find("/DCTDecode"); at != std::string_view::npos; at = v.find("/DCTDecode", at + 1)) {
      size_t s = v.find("stream", at);
      if (s == std::string_view::npos || s - at > 400) continue;
      s += 6;
      if (s < v.size() && v[s] == '\r') ++s;
      if (s < v.size() && v[s] == '\n') ++s;
      if (v.substr(s, 2) != "\xFF\xD8") continue;
      const size_t e = v.find("endstream", s);
      if (e == std::string_view::npos || e - s > max_bytes) continue;
      out.push_back({f.path + "@" + std::to_string(s), std::vector<uint8_t>(pdf.begin() + static_cast<long>(s),
                                                                           pdf.begin() + static_cast<long>(e))});
      if (out.size() >= max_files) return out;
    }
  }
  return out;
}

TEST(DctCorpus, DecodesAsDjpegAndTheOwnDecoderAgrees) {
  if (!JpegDir::tools_present()) GTEST_SKIP() << "djpeg missing";
  const std::vector<CorpusJpeg> files = corpus_jpegs(30, 256 << 10);
  if (files.empty()) GTEST_SKIP() << "no corpus";
  JpegDir dir;
  size_t compared_with_djpeg = 0;
  double reduced_mean_sum = 0;
  size_t reduced_count = 0;
  for (const CorpusJpeg& f : files) {
    Result<DctHeader> header = read_dct_header(f.bytes);
    ASSERT_TRUE(header) << f.name;
    Result<CodecRaster> full = decode_dct(f.bytes, DctParams{});
    ASSERT_TRUE(full) << f.name << ": " << full.error().to_string();
    const bool ycbcr = header->components == 3 && (!header->adobe || header->adobe_transform == 1);
    if (header->components == 1 || ycbcr) {
      jpeg_test::Image ref = dir.djpeg(f.bytes, {}, "corpus");
      if (ref.bytes.size() == full->pixels.size()) {
        EXPECT_EQ(full->pixels, ref.bytes) << f.name;
        ++compared_with_djpeg;
      }
    }
    DecodeBudget budget(Limits{});
    Result<DctPixels> own = decode_scans(8, f.bytes, DctParams{}, budget);
    if (!own) continue;  // a frame the own decoder refuses (12-bit, lossless, DNL)
    std::vector<uint8_t> bytes = own->bytes;
    if (header->components == 3 && (header->adobe ? header->adobe_transform != 0 : true)) ycbcr_to_rgb(bytes);
    if (header->components == 4) ycck_to_cmyk(bytes, header->adobe_transform != 0, false);
    const auto d = compare(bytes, full->pixels);
    ASSERT_TRUE(d.same_size) << f.name;
    EXPECT_LE(d.max, 3) << f.name;
    EXPECT_LE(d.mean, 0.5) << f.name;
    if (header->components == 4) continue;
    for (uint8_t reduction = 1; reduction <= 3; ++reduction) {
      DctParams params;
      params.reduction = reduction;
      Result<CodecRaster> small = decode_dct(f.bytes, params);
      ASSERT_TRUE(small) << f.name;
      jpeg_test::Image ref = dir.djpeg(f.bytes, {"-scale", "1/" + std::to_string(1 << reduction)}, "corpus_scaled");
      if (ref.bytes.size() != small->pixels.size()) continue;  // djpeg judged the colour space otherwise
      // Drawings with hard colour edges differ more from libjpeg's scaled
      // chroma (ours samples the subsampled chroma as it is): the average
      // over the files is what must stay within a few levels.
      reduced_mean_sum += compare(small->pixels, ref.bytes).mean;
      ++reduced_count;
    }
  }
  EXPECT_GT(compared_with_djpeg, 10u);
  ASSERT_GT(reduced_count, 10u);
  EXPECT_LE(reduced_mean_sum / static_cast<double>(reduced_count), 4.0);
}

}  // namespace
}  // namespace kx
