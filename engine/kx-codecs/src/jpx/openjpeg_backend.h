// The first JPX back end: OpenJPEG.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "kx/codecs/jpx.h"

namespace kx::jpx {

struct CodestreamSurvey {
  std::optional<uint64_t> mct_patch_offset;
  uint64_t tile_count = 1;
  bool tile_parts_consistent = true;
};

CodestreamSurvey survey_main_header(std::span<const uint8_t> codestream);

// The error messages of one attempt.
struct MessageCollector {
  std::string all;
  std::string last;
  void add(const char* message);
};

// One attempt, whole image or tile by tile.
Result<JpxImage> openjpeg_decode(std::span<const uint8_t> data, const JpxParams& params, uint8_t reduction,
                                 bool tiled);

// Tile decoding is refused for JP2 files whose palette, component mapping
// or channel definitions OpenJPEG applies only to whole images.
bool tile_decoding_allowed(std::span<const uint8_t> data);

Result<JpxImage> run_openjpeg(std::span<const uint8_t> data, const JpxParams& params);

// OpenJPEG's own threads for one decode: none on a worker-pool thread.
int openjpeg_thread_count(std::span<const uint8_t> data);

}  // namespace kx::jpx
