// The JPEG 2000 images of corpus PDFs (JPXDecode streams stored without
// another filter) against opj_decompress at the same reduction, and the
// second back end against the first.
#include <gtest/gtest.h>

#include <string_view>

#include "../../src/jpx/jpx_boxes.h"
#include "../../src/jpx/second_backend.h"
#include "jpx_fixtures.h"
#include "kx/codecs/jpx.h"
#include "kx/testing/corpus.h"

namespace kx {
namespace {

struct CorpusJpx {
  std::string name;
  std::vector<uint8_t> bytes;
};

bool starts_jpx(std::string_view data) {
  return data.substr(0, 2) == "\xFF\x4F" || (data.size() >= 8 && data.substr(4, 4) == "jP  ");
}

// Streams whose dictionary names JPXDecode and whose data is a JP2 file or
// a codestream.
std::vector<CorpusJpx> corpus_jpx(size_t max_bytes) {
  std::vector<CorpusJpx> out;
  for (const auto& f : testing::corpus_manifest()) {
    if (!f.has_tag("jpx") || f.encrypted) continue;
    const std::string pdf = testing::read_file(f.full_path());
    const std::string_view v(pdf);
    for (size_t at = v.find("/JPXDecode"); at != std::string_view::npos; at = v.find("/JPXDecode", at + 1)) {
      size_t s = v.find("stream", at);
      if (s == std::string_view::npos || s - at > 400) continue;
      s += 6;
      if (s < v.size() && v[s] == '\r') ++s;
      if (s < v.size() && v[s] == '\n') ++s;
      if (!starts_jpx(v.substr(s, 12))) continue;
      const size_t e = v.find("endstream", s);
      if (e == std::string_view::npos || e - s > max_bytes) continue;
      out.push_back({f.path + "@" + std::to_string(s), std::vector<uint8_t>(pdf.begin() + static_cast<long>(s),
                                                                           pdf.begin() + static_cast<long>(e))});
    }
  }
  return out;
}

size_t count_differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

// opj_decompress is the reference where its output means the same samples:
// 8-bit data (it writes deeper samples as they are, and a palette at the
// depth the palette states).
TEST(JpxCorpus, DecodesAsOpjDecompressAndTheSecondBackEndAgrees) {
  if (!jpx_test::tools_present()) GTEST_SKIP() << "opj_decompress missing";
  const std::vector<CorpusJpx> files = corpus_jpx(256 << 10);
  if (files.empty()) GTEST_SKIP() << "no corpus";
  jpx_test::JpxDir dir;
  size_t compared = 0, second_compared = 0;
  for (size_t n = 0; n < files.size(); ++n) {
    const CorpusJpx& f = files[n];
    SCOPED_TRACE(f.name);
    Result<JpxHeader> header = read_jpx_header(f.bytes);
    ASSERT_TRUE(header) << header.error().to_string();
    const bool jp2 = f.bytes[0] == 0;
    for (uint8_t reduction : {0, 1}) {
      JpxParams params;
      params.reduction = reduction;
      Result<JpxImage> image = decode_jpx(f.bytes, params);
      ASSERT_TRUE(image) << image.error().to_string();
      ASSERT_EQ(image->pixels.size(), size_t{image->width} * image->height * image->components);
      // opj_decompress refuses a reduction beyond the data's resolutions,
      // which the engine answers at the smallest one.
      const auto ref = dir.try_decompress(f.bytes, reduction, "corpus" + std::to_string(n), jp2 ? "jp2" : "j2k");
      const auto planar = jpx_test::to_planar(image->pixels, image->components);
      if (ref && header->bit_depth == 8 && ref->size() == planar.size()) {
        EXPECT_EQ(count_differing(planar, *ref), 0u) << "reduction " << int{reduction};
        ++compared;
      }
      // libavcodec reads a palette whose entries exceed their stated depth
      // otherwise; such files are the first back end's alone.
      if (reduction != 0 || !jpx::palette_entry_precisions(f.bytes).empty()) continue;
      Result<JpxImage> second = jpx::decode_jpx_second_with_retry(f.bytes, params);
      if (!second || second->pixels.size() != image->pixels.size()) continue;
      size_t far = 0;
      for (size_t i = 0; i < image->pixels.size(); ++i) far += std::abs(image->pixels[i] - second->pixels[i]) > 3;
      EXPECT_LE(far, image->pixels.size() / 1000) << "second back end";
      ++second_compared;
    }
  }
  RecordProperty("compared", static_cast<int>(compared));
  EXPECT_GE(compared, 4u);
  EXPECT_GE(second_compared, 4u);
}

}  // namespace
}  // namespace kx
