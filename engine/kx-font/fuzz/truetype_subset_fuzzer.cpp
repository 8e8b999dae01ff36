// The TrueType subsetter on arbitrary font programs and glyph sets, with
// each option; the output must be a font the engine reads back with the
// glyph count, metrics and loca it claims.
//
// Input: 1 option byte (bit 0 keep glyph names, bit 1 symbol codes, bit 2
// advance overrides), 1 byte k, k 16-bit glyph ids, then the font bytes.
#include <cstdio>
#include <cstdlib>

#include "kx/font/sfnt_directory.h"
#include "kx/font/truetype_subset.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "truetype_subset_fuzzer: %s\n", what);
    std::abort();
  }
}

uint16_t be16(kx::Bytes b, size_t at) { return at + 2 <= b.size() ? uint16_t((b[at] << 8) | b[at + 1]) : 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (512u << 10)) return 0;
  const uint8_t flags = data[0];
  const size_t k = data[1];
  if (size < 2 + 2 * k) return 0;
  kx::SubsetOptions options;
  for (size_t i = 0; i < k; ++i) options.glyphs.push_back(uint32_t((data[2 + 2 * i] << 8) | data[3 + 2 * i]));
  options.keep_glyph_names = flags & 1;
  if (flags & 2) {
    options.symbol_codes.emplace();
    for (uint32_t g : options.glyphs) options.symbol_codes->emplace_back(uint8_t(g), g);
  }
  if (flags & 4) {
    for (uint32_t g : options.glyphs) options.advance_overrides.emplace_back(g, uint16_t(g * 7));
  }
  const kx::Bytes font(data + 2 + 2 * k, size - 2 - 2 * k);

  auto result = kx::subset_truetype_font(font, options);
  if (!result.ok()) return 0;
  auto dir = kx::read_sfnt_directory(result->bytes, 0);
  check(dir.has_value(), "output unreadable");
  if (!result->subset) return 0;
  const uint16_t glyphs = be16(dir->table(kx::sfnt_tag("maxp")), 4);
  check(glyphs >= 1, "no glyph kept");
  check(be16(dir->table(kx::sfnt_tag("hhea")), 34) == glyphs, "hhea disagrees with maxp");
  check(dir->table(kx::sfnt_tag("hmtx")).size() == 4u * glyphs, "hmtx size");
  const bool long_loca = be16(dir->table(kx::sfnt_tag("head")), 50) != 0;
  check(dir->table(kx::sfnt_tag("loca")).size() == (glyphs + 1u) * (long_loca ? 4 : 2), "loca size");
  check(dir->table(kx::sfnt_tag("glyf")).size() % 4 == 0, "glyf not padded");

  // Subsetting the subset with the same glyphs keeps the same glyphs.
  auto again = kx::subset_truetype_font(result->bytes, options);
  check(again.ok() && again->subset, "subset of a subset failed");
  auto dir2 = kx::read_sfnt_directory(again->bytes, 0);
  check(dir2 && be16(dir2->table(kx::sfnt_tag("maxp")), 4) == glyphs, "subset of a subset changed the glyph count");
  kx::Bytes g1 = dir->table(kx::sfnt_tag("glyf")), g2 = dir2->table(kx::sfnt_tag("glyf"));
  check(std::equal(g1.begin(), g1.end(), g2.begin(), g2.end()), "subset of a subset changed the glyphs");
  return 0;
}
