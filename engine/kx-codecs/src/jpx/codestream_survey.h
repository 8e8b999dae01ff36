// The engine's own reading of a codestream's main header and tile-part
// chain, made before any decoder sees the data: what the COD repair, the
// choice between whole-image and tile decoding, and the size of the
// decoder's bookkeeping need.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kx::jpx {

// How one tile-component is cut: decomposition levels, code-block size
// exponents and the precinct size exponents of each resolution.
struct CodingStyle {
  uint32_t levels = 5;
  uint32_t block_width_exp = 6;
  uint32_t block_height_exp = 6;
  // Resolution 0 first; empty when the default (2^15) applies throughout.
  std::vector<uint8_t> precincts;  // PPy << 4 | PPx

  bool operator==(const CodingStyle&) const = default;
};

// The image and tile grid of SIZ.
struct SizGeometry {
  uint32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;                   // image area on the canvas
  uint32_t tile_x0 = 0, tile_y0 = 0, tile_width = 0, tile_height = 0;
  struct Component {
    uint8_t dx = 1, dy = 1;
  };
  std::vector<Component> components;
};

struct CodestreamSurvey {
  std::optional<uint64_t> mct_patch_offset;
  uint64_t tile_count = 1;
  bool tile_parts_consistent = true;
  // The main header and the tile-part chain read cleanly to EOC (or to a
  // last tile-part that runs to the end).
  bool sound = false;
  // The Psot field of a tile-part that claims more bytes than the data
  // holds, counted from the codestream's start.
  std::optional<uint64_t> past_end_length_offset;
  // Present when SIZ was read whole.
  std::optional<SizGeometry> geometry;
  // Per component: the main header's style (COD, then COC).
  std::vector<CodingStyle> styles;
  // The distinct per-component styles that tile-part headers set for their
  // tiles, at most kMaxTileStyleSets of them; `tile_styles_dropped` when
  // more were seen.
  std::vector<std::vector<CodingStyle>> tile_styles;
  bool tile_styles_dropped = false;
  // Where the tile-part chain breaks or runs to the data's end: the offset
  // of a second codestream (SOC and a sound SIZ) past the main header.
  std::optional<uint64_t> second_codestream;
};

inline constexpr size_t kMaxTileStyleSets = 64;
// The engine turns at most this many components into pixels; the styles
// of tile-part headers are read only up to it.
inline constexpr size_t kMostComponents = 64;

CodestreamSurvey survey_main_header(std::span<const uint8_t> codestream);

}  // namespace kx::jpx
