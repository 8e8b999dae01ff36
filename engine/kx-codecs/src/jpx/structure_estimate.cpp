// Counting tiles, precincts and code-blocks from the survey: upper bounds
// from the grid sizes, with the record sizes OpenJPEG 2.5 was measured at.
#include "structure_estimate.h"

#include <algorithm>
#include <string>

namespace kx::jpx {
namespace {

// Bytes per record, measured through OpenJPEG 2.5.0's peak memory over
// codestreams that vary one count at a time.
constexpr uint64_t kTileRecord = 9 << 10;
constexpr uint64_t kTileComponentRecord = 1 << 10;
constexpr uint64_t kPrecinctRecord = 192;
constexpr uint64_t kCodeBlockRecord = 384;

uint64_t sat_add(uint64_t a, uint64_t b) { return a + b < a ? UINT64_MAX : a + b; }
uint64_t sat_mul(uint64_t a, uint64_t b) {
  uint64_t r = 0;
  return __builtin_mul_overflow(a, b, &r) ? UINT64_MAX : r;
}
uint64_t ceil_div(uint64_t v, uint64_t d) { return v / d + (v % d != 0); }
uint64_t ceil_shift(uint64_t v, uint32_t s) { return s >= 64 ? (v != 0) : ceil_div(v, uint64_t{1} << s); }

// The widest tile column (or tallest row) inside the image span [lo, hi)
// of a grid starting at `origin` with steps of `size`.
uint64_t widest_tile(uint64_t lo, uint64_t hi, uint64_t origin, uint64_t size) {
  const uint64_t first_end = std::min(hi, origin + size);
  if (first_end >= hi) return hi - lo;
  return std::max(first_end - lo, std::min(size, hi - first_end));
}

struct Counts {
  uint64_t precincts = 0;
  uint64_t code_blocks = 0;
};

// The precincts and code-blocks of one tile-component of w x h samples.
Counts count_tile_component(uint64_t w, uint64_t h, const CodingStyle& style) {
  Counts n;
  for (uint32_t r = 0; r <= style.levels; ++r) {
    const uint32_t shift = style.levels - r;
    const uint64_t rw = ceil_shift(w, shift), rh = ceil_shift(h, shift);
    if (rw == 0 || rh == 0) continue;
    const uint8_t pp = r < style.precincts.size() ? style.precincts[r] : 0xFF;
    const uint32_t ppx = std::min<uint32_t>(pp & 0x0F, 15), ppy = std::min<uint32_t>(pp >> 4, 15);
    // Past resolution 0 each precinct is halved into three bands, each
    // with a record of its own.
    const uint64_t precincts = sat_mul(ceil_shift(rw, ppx), ceil_shift(rh, ppy));
    n.precincts = sat_add(n.precincts, sat_mul(precincts, r == 0 ? 1 : 3));
    const uint32_t band_px = r == 0 ? ppx : std::max<uint32_t>(ppx, 1) - 1;
    const uint32_t band_py = r == 0 ? ppy : std::max<uint32_t>(ppy, 1) - 1;
    const uint32_t cbx = std::min(style.block_width_exp, band_px), cby = std::min(style.block_height_exp, band_py);
    const uint64_t bw = r == 0 ? rw : ceil_shift(rw, 1), bh = r == 0 ? rh : ceil_shift(rh, 1);
    const uint64_t blocks = sat_mul(ceil_shift(bw, cbx), ceil_shift(bh, cby));
    n.code_blocks = sat_add(n.code_blocks, sat_mul(blocks, r == 0 ? 1 : 3));
  }
  return n;
}

Counts count_tile(const SizGeometry& g, uint64_t w, uint64_t h, const std::vector<CodingStyle>& styles) {
  Counts total;
  for (size_t c = 0; c < g.components.size() && c < styles.size(); ++c) {
    const Counts n = count_tile_component(ceil_div(w, g.components[c].dx), ceil_div(h, g.components[c].dy), styles[c]);
    total.precincts = sat_add(total.precincts, n.precincts);
    total.code_blocks = sat_add(total.code_blocks, n.code_blocks);
  }
  return total;
}

std::string megabytes(uint64_t bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB"; }

}  // namespace

std::optional<StructureEstimate> estimate_structures(const CodestreamSurvey& survey) {
  if (!survey.geometry) return std::nullopt;
  const SizGeometry& g = *survey.geometry;
  StructureEstimate e;
  e.tiles = survey.tile_count;
  e.tile_components = sat_mul(e.tiles, g.components.size());
  for (const SizGeometry::Component& c : g.components) {
    const uint64_t w = ceil_div(g.x1, c.dx) - ceil_div(g.x0, c.dx), h = ceil_div(g.y1, c.dy) - ceil_div(g.y0, c.dy);
    e.samples = sat_add(e.samples, sat_mul(w, h));
  }
  // Tiles are decoded one at a time: the costliest one counts, and the
  // widest column and tallest row make it.
  const uint64_t w = widest_tile(g.x0, g.x1, g.tile_x0, g.tile_width);
  const uint64_t h = widest_tile(g.y0, g.y1, g.tile_y0, g.tile_height);
  Counts worst = count_tile(g, w, h, survey.styles);
  for (const std::vector<CodingStyle>& styles : survey.tile_styles) {
    const Counts n = count_tile(g, w, h, styles);
    if (n.precincts * kPrecinctRecord + n.code_blocks * kCodeBlockRecord >
        worst.precincts * kPrecinctRecord + worst.code_blocks * kCodeBlockRecord) {
      worst = n;
    }
  }
  e.precincts = worst.precincts;
  e.code_blocks = worst.code_blocks;
  e.bytes = sat_add(sat_add(sat_mul(e.tiles, kTileRecord), sat_mul(e.tile_components, kTileComponentRecord)),
                    sat_add(sat_mul(e.precincts, kPrecinctRecord), sat_mul(e.code_blocks, kCodeBlockRecord)));
  return e;
}

Status check_structures(const CodestreamSurvey& survey, const Limits& limits) {
  if (!survey.geometry) return {};
  const size_t components = survey.geometry->components.size();
  if (components > kMostComponents) return Error::codec("JPX: unsupported component count " + std::to_string(components));
  if (survey.tile_styles_dropped) return Error::codec("JPX: tile-part headers restate the coding style too many ways");
  const std::optional<StructureEstimate> e = estimate_structures(survey);
  const uint64_t allowance =
      std::min({std::max(limits.jpx_structure_floor, sat_mul(e->samples, limits.jpx_structure_bytes_per_sample)),
                limits.decode_budget, limits.alloc_limit});
  if (e->bytes <= allowance) return {};
  return Error::codec("JPX: decoder records out of proportion to the image (" + std::to_string(e->tiles) + " tiles x " +
                      std::to_string(components) + " components, " + std::to_string(e->precincts) +
                      " precincts and " + std::to_string(e->code_blocks) + " code-blocks in a tile: about " +
                      megabytes(e->bytes) + " for " + std::to_string(e->samples) + " samples, " +
                      megabytes(allowance) + " allowed)");
}

}  // namespace kx::jpx
