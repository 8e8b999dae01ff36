// The memory a JPEG 2000 decoder spends on bookkeeping rather than samples:
// a record per tile and tile-component made when the header is read, and the
// precinct and code-block records of the tile being decoded. A codestream of
// a hundred bytes can ask for gigabytes of them (tiles of 8 x 8 samples,
// precincts of one sample); they are estimated from the survey and held
// against the image's own size before any decoder runs.
#pragma once

#include <cstdint>
#include <optional>

#include "codestream_survey.h"
#include "kx/limits.h"
#include "kx/result.h"

namespace kx::jpx {

struct StructureEstimate {
  uint64_t tiles = 0;
  uint64_t tile_components = 0;
  // Of the costliest tile; a precinct counted once in each of its bands.
  uint64_t precincts = 0;
  uint64_t code_blocks = 0;
  // Decoded samples of all components at full resolution.
  uint64_t samples = 0;
  // The records above in bytes, as OpenJPEG 2.5 lays them out (measured).
  uint64_t bytes = 0;
};

// Nothing when the survey holds no SIZ.
std::optional<StructureEstimate> estimate_structures(const CodestreamSurvey& survey);

// A codec error when the bookkeeping exceeds its allowance: the larger of
// Limits::jpx_structure_floor and jpx_structure_bytes_per_sample per
// decoded sample, never more than the document's decode budget or the
// allocation limit.
Status check_structures(const CodestreamSurvey& survey, const Limits& limits);

}  // namespace kx::jpx
