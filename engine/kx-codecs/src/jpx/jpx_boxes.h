// JP2 box walking and the byte patterns of the JPX entry, shared by the
// entry and the OpenJPEG back end.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kx::jpx {

inline uint32_t be32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}
inline uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

bool starts_with_signature_box(std::span<const uint8_t> data);
bool starts_with_codestream(std::span<const uint8_t> data);

// The content of the first box of type `type` among the boxes that fill
// `data`, cut to the data's end; the walk ends at a box shorter than its
// header or one reaching beyond the data. `max_boxes` bounds the walk.
std::optional<std::span<const uint8_t>> find_box(std::span<const uint8_t> data, std::string_view type,
                                                 uint64_t max_boxes = UINT64_MAX);

// The codestream: the "jp2c" content of a JP2 file, or the data itself when
// it starts with one; nothing otherwise.
std::optional<std::span<const uint8_t>> find_codestream(std::span<const uint8_t> data);

// For a JP2 file with a palette: per output component (in component-mapping
// order), the precision its palette entries really need when some entry
// exceeds the bit depth the palette states (files that declare 4-bit
// entries but store 8-bit colours). Empty when nothing needs widening.
std::vector<std::optional<uint32_t>> palette_entry_precisions(std::span<const uint8_t> data);

}  // namespace kx::jpx
