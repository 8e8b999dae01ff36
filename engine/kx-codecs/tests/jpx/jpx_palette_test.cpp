// JP2 files with a palette (pclr and cmap boxes around an index codestream
// made by opj_compress): both back ends give the palette's colours.
#include <gtest/gtest.h>

#include <array>

#include "../../src/jpx/openjpeg_backend.h"
#include "../../src/jpx/second_backend.h"
#include "jpx_fixtures.h"
#include "kx/codecs/jpx.h"

namespace kx {
namespace {

using jpx_test::box;
using jpx_test::Bytes;

// A JP2 file whose one index component selects among `entries` RGB colours
// stored one byte each; `stated_bits` is the depth the palette declares.
Bytes palette_jp2(const Bytes& codestream, uint32_t width, uint32_t height, uint8_t index_bits,
                  const std::vector<std::array<uint8_t, 3>>& entries, uint8_t stated_bits) {
  Bytes pclr{static_cast<uint8_t>(entries.size() >> 8), static_cast<uint8_t>(entries.size()), 3};
  for (int j = 0; j < 3; ++j) pclr.push_back(static_cast<uint8_t>(stated_bits - 1));
  for (const auto& e : entries) pclr.insert(pclr.end(), e.begin(), e.end());
  const Bytes cmap{0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 1, 2};
  return jpx_test::jp2_file(codestream, width, height, 1, index_bits, 16, {box("pclr", pclr), box("cmap", cmap)});
}

TEST(JpxPaletteTest, BothBackEndsGiveThePaletteColours) {
  if (!jpx_test::tools_present()) GTEST_SKIP() << "opj_compress missing";
  struct Case {
    const char* name;
    uint8_t index_bits;
    uint32_t entries;
    uint8_t stated_bits;
    bool second;  // the second back end reads such a palette too
  };
  // The second case declares 4-bit entries but stores 8-bit colours, as
  // some files do: the colours are taken as stored.
  const Case cases[] = {{"eight_bit", 8, 200, 8, true}, {"stated_four_stored_eight", 4, 16, 4, false}};
  jpx_test::JpxDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t w = 64, h = 40;
    jpx_test::Image index{w, h, 1, {}};
    for (uint32_t i = 0; i < w * h; ++i) index.bytes.push_back(static_cast<uint8_t>((i * 7 + i / w) % c.entries));
    std::vector<std::array<uint8_t, 3>> entries;
    for (uint32_t e = 0; e < c.entries; ++e) {
      entries.push_back({static_cast<uint8_t>(e * 37 + 11), static_cast<uint8_t>(255 - e * 13), static_cast<uint8_t>(e * 91)});
    }
    const Bytes cs = dir.compress(index, {}, c.name, "j2k", "", c.index_bits);
    const Bytes file = palette_jp2(cs, w, h, c.index_bits, entries, c.stated_bits);
    Bytes expected;
    for (uint8_t i : index.bytes) expected.insert(expected.end(), entries[i].begin(), entries[i].end());

    // OpenJPEG applies a palette to whole images only.
    EXPECT_FALSE(jpx::tile_decoding_allowed(file));
    auto image = decode_jpx(file, {});
    ASSERT_TRUE(image) << image.error().to_string();
    ASSERT_EQ(image->components, 3u);
    EXPECT_EQ(image->pixels, expected);
    if (!c.second) continue;
    auto second = jpx::decode_jpx_second_with_retry(file, {});
    ASSERT_TRUE(second) << second.error().to_string();
    ASSERT_EQ(second->components, 3u);
    EXPECT_EQ(second->pixels, expected);
  }
}

}  // namespace
}  // namespace kx
