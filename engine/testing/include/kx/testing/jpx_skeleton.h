// Codestream skeletons for tests: headers that lay out tiles, precincts and
// code-blocks, with empty tile-parts, so a decoder's bookkeeping can be
// asked for in a hundred bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace kx::testing {

inline void put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
}

// A codestream skeleton: SOC, SIZ, COD (5-3 wavelet, one layer), QCD, then
// `tile_parts` empty tile-parts (1: only the first tile's) and EOC. Enough
// for a decoder to lay out its tiles, precincts and code-blocks.
struct Skeleton {
  uint32_t width = 0, height = 0, tile_width = 0, tile_height = 0;
  uint16_t components = 1;
  uint8_t levels = 5;
  uint8_t block_exp = 6;               // code-blocks of 2^block_exp square
  std::vector<uint8_t> precincts = {};  // PPy << 4 | PPx per resolution; empty: the default
  // Markers placed in the first tile-part's header (a COD or COC of its own).
  std::vector<uint8_t> tile_header = {};
  uint32_t tile_parts = 1;
};

inline void put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}

// A marker segment: the marker, its length and `content`.
inline std::vector<uint8_t> segment(uint8_t marker, const std::vector<uint8_t>& content) {
  std::vector<uint8_t> b{0xFF, marker};
  put16(b, static_cast<uint32_t>(content.size() + 2));
  b.insert(b.end(), content.begin(), content.end());
  return b;
}

// SPcod / SPcoc: levels, code-block size, style, transform, precincts.
inline std::vector<uint8_t> coding_style(uint8_t levels, uint8_t block_exp, const std::vector<uint8_t>& precincts) {
  std::vector<uint8_t> b{levels, static_cast<uint8_t>(block_exp - 2), static_cast<uint8_t>(block_exp - 2), 0, 1};
  b.insert(b.end(), precincts.begin(), precincts.end());
  return b;
}

inline std::vector<uint8_t> cod_segment(uint8_t levels, uint8_t block_exp, const std::vector<uint8_t>& precincts = {}) {
  std::vector<uint8_t> b{static_cast<uint8_t>(precincts.empty() ? 0 : 1), 0, 0, 1, 0};
  const std::vector<uint8_t> sp = coding_style(levels, block_exp, precincts);
  b.insert(b.end(), sp.begin(), sp.end());
  return segment(0x52, b);
}

inline std::vector<uint8_t> coc_segment(uint8_t component, uint8_t levels, uint8_t block_exp) {
  std::vector<uint8_t> b{component, 0};
  const std::vector<uint8_t> sp = coding_style(levels, block_exp, {});
  b.insert(b.end(), sp.begin(), sp.end());
  return segment(0x53, b);
}

inline std::vector<uint8_t> skeleton_codestream(const Skeleton& k) {
  std::vector<uint8_t> siz;
  put16(siz, 0);
  for (uint32_t v : {k.width, k.height, 0u, 0u, k.tile_width, k.tile_height, 0u, 0u}) put32(siz, v);
  put16(siz, k.components);
  for (uint16_t c = 0; c < k.components; ++c) siz.insert(siz.end(), {7, 1, 1});
  std::vector<uint8_t> qcd{0x40};
  for (uint32_t band = 0; band < 3u * k.levels + 1; ++band) qcd.push_back(band == 0 ? 8 << 3 : 9 << 3);
  std::vector<uint8_t> out{0xFF, 0x4F};
  for (const std::vector<uint8_t>& b : {segment(0x51, siz), cod_segment(k.levels, k.block_exp, k.precincts), segment(0x5C, qcd)}) {
    out.insert(out.end(), b.begin(), b.end());
  }
  for (uint32_t t = 0; t < k.tile_parts; ++t) {
    const std::vector<uint8_t> header = t == 0 ? k.tile_header : std::vector<uint8_t>{};
    std::vector<uint8_t> sot{0xFF, 0x90, 0, 10};
    put16(sot, t);
    put32(sot, static_cast<uint32_t>(14 + header.size()));
    sot.insert(sot.end(), {0, 1});
    out.insert(out.end(), sot.begin(), sot.end());
    out.insert(out.end(), header.begin(), header.end());
    out.insert(out.end(), {0xFF, 0x93});
  }
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

}  // namespace kx::testing
