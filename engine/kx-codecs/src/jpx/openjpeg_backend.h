// The first JPX back end: OpenJPEG.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "codestream_survey.h"
#include "kx/codecs/jpx.h"

namespace kx::jpx {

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

// `survey` is the codestream's, when it has one.
Result<JpxImage> run_openjpeg(std::span<const uint8_t> data, const JpxParams& params,
                              const std::optional<CodestreamSurvey>& survey);

// OpenJPEG's own threads for one decode: none on a worker-pool thread.
int openjpeg_thread_count(std::span<const uint8_t> data);

}  // namespace kx::jpx
