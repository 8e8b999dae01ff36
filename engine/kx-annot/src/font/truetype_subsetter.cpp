#include "kx/annot/truetype_subsetter.h"

#include "kx/font/truetype_subset.h"

namespace kx {

std::optional<SfntDirectory> read_table_directory(Bytes font) { return read_sfnt_directory(font, 0); }

Result<std::vector<uint8_t>> subset_truetype(Bytes font, std::span<const uint32_t> glyph_ids) {
  return subset_glyf_font(font, glyph_ids, {}, std::nullopt);
}

}  // namespace kx
