// The fax images of corpus PDFs (streams whose only filter is
// CCITTFaxDecode) decode bit for bit as libtiff decodes the same data
// wrapped in a TIFF file (tiffcp -c none).
#include <gtest/gtest.h>

#include <iostream>
#include <map>

#include "kx/codecs/ccitt.h"
#include "kx/testing/corpus.h"
#include "kx/testing/filter_streams.h"
#include "tiff_fixture.h"

namespace kx {
namespace {

using fax_test::Bytes;
using fax_test::TiffDir;
using testing::dict_integer;
using testing::dict_true;

struct Outcome {
  bool compared = false;
  std::string why_not;
  std::string kind;  // "G4", "G3 1-D" or "G3 2-D", with " aligned" for EncodedByteAlign
};

// Decodes one stream both ways and compares; reports whether libtiff could
// serve as the reference for it.
Outcome compare_with_libtiff(const testing::FilterStream& s, TiffDir& dir) {
  CcittParams p;
  p.k = static_cast<int32_t>(dict_integer(s.dict, "K").value_or(0));
  p.columns = static_cast<uint32_t>(dict_integer(s.dict, "Columns").value_or(1728));
  p.rows = static_cast<uint32_t>(dict_integer(s.dict, "Rows").value_or(0));
  p.encoded_byte_align = dict_true(s.dict, "EncodedByteAlign");
  p.end_of_line = dict_true(s.dict, "EndOfLine");
  p.black_is_1 = true;  // 1 = black, as libtiff gives WhiteIsZero rows
  const uint32_t height = p.rows != 0 ? p.rows : static_cast<uint32_t>(dict_integer(s.dict, "Height").value_or(0));
  if (height == 0) return {false, "no height", {}};
  // A TIFF file cannot say that Group 4 rows start on byte boundaries.
  if (p.k < 0 && p.encoded_byte_align) return {false, "byte-aligned Group 4", {}};
  const uint32_t compression = p.k < 0 ? 4 : 3;
  const uint32_t options = (p.k > 0 ? 1u : 0u) | (p.encoded_byte_align ? 4u : 0u);
  dir.write("in.tif", p.columns, height, compression, options, Bytes(s.data.begin(), s.data.end()));
  if (!dir.tiffcp({"-c", "none", "-r", std::to_string(height)}, "in.tif", "out.tif")) return {false, "libtiff fails", {}};
  const Bytes reference = dir.read("out.tif").joined();
  const uint32_t row = (p.columns + 7) / 8;
  if (reference.size() != size_t{row} * height) return {false, "libtiff gives a short image", {}};

  std::string kind = p.k < 0 ? "G4" : p.k == 0 ? "G3 1-D" : "G3 2-D";
  if (p.encoded_byte_align) kind += " aligned";
  p.rows = height;
  Result<CodecRaster> ours = decode_ccitt(Bytes(s.data.begin(), s.data.end()), p, Limits{});
  EXPECT_TRUE(ours) << s.name << ": " << ours.error().to_string();
  if (!ours) return {true, "", kind};
  EXPECT_EQ(ours->width, p.columns) << s.name;
  EXPECT_EQ(ours->height, height) << s.name;
  if (ours->pixels.size() != reference.size()) {
    ADD_FAILURE() << s.name << ": " << ours->pixels.size() << " bytes, libtiff " << reference.size();
    return {true, "", kind};
  }
  // Padding bits past the width are not pixels.
  const uint8_t last_mask = static_cast<uint8_t>(0xFF << ((8 - p.columns % 8) % 8));
  size_t differing_rows = 0;
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* a = ours->pixels.data() + size_t{y} * row;
    const uint8_t* b = reference.data() + size_t{y} * row;
    bool same = std::equal(a, a + row - 1, b) && ((a[row - 1] ^ b[row - 1]) & last_mask) == 0;
    if (!same) ++differing_rows;
  }
  EXPECT_EQ(differing_rows, 0u) << s.name << " K=" << p.k << " columns " << p.columns << " rows " << height;
  return {true, "", kind};
}

TEST(CcittCorpus, FaxImagesDecodeAsLibtiff) {
  if (!TiffDir::tools_present()) GTEST_SKIP() << "tiffcp missing";
  TiffDir dir;
  size_t compared = 0;
  std::map<std::string, size_t> kinds;
  std::string skipped;
  for (const auto& f : testing::corpus_manifest()) {
    if (!f.has_tag("ccitt")) continue;
    // A few images a file: a book of scanned pages adds nothing after that.
    std::vector<testing::FilterStream> streams = testing::filter_streams(f, "CCITTFaxDecode", 4u << 20);
    if (streams.size() > 12) streams.resize(12);
    for (const testing::FilterStream& s : streams) {
      const Outcome o = compare_with_libtiff(s, dir);
      if (o.compared) {
        ++compared;
        ++kinds[o.kind];
      } else {
        skipped += "\n  " + s.name + ": " + o.why_not;
      }
    }
  }
  if (compared == 0 && skipped.empty()) GTEST_SKIP() << "no corpus or no qpdf";
  EXPECT_GE(compared, 10u) << "skipped:" << skipped;
  std::cout << "compared " << compared << " fax images with libtiff:";
  for (const auto& [kind, n] : kinds) std::cout << " " << n << " " << kind << ";";
  std::cout << " skipped:" << skipped << "\n";
}

}  // namespace
}  // namespace kx
