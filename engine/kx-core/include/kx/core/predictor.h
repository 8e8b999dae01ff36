// The TIFF and PNG predictors that follow deflate and LZW decoding.
#pragma once

#include <cstdint>
#include <vector>

#include "kx/limits.h"
#include "kx/result.h"

namespace kx {

class Dict;

struct PredictorParams {
  int64_t predictor = 1;            // 1 none, 2 TIFF, 10 and above PNG
  uint64_t colors = 1;              // 1..32
  uint64_t bits_per_component = 8;  // 1, 2, 4, 8 or 16
  uint64_t columns = 1;             // 1..16777216

  // From decode parameters ("Predictor", "Colors", "BitsPerComponent",
  // "Columns"), read without resolving: integers as they are, reals
  // truncated; anything else gives the default. Values are then clamped.
  static PredictorParams from_dict(const Dict& parms);

  // From plain values, clamped into range as `from_dict` does.
  static PredictorParams clamped(int64_t predictor, int64_t colors, int64_t bits_per_component, int64_t columns);

  uint64_t bits_per_pixel() const { return colors * bits_per_component; }
  // At least 1.
  uint64_t bytes_per_pixel() const { return (bits_per_pixel() + 7) / 8; }
  // Bytes of one row without the PNG filter-type byte.
  uint64_t row_length() const { return (colors * bits_per_component * columns + 7) / 8; }

  bool operator==(const PredictorParams&) const = default;
};

// Undoes the predictor in place and returns the restored data (for PNG
// predictors without the filter-type bytes). Short or damaged last rows are
// restored as far as they go. Fails only on the limits' allocation limit and
// when memory runs out.
Result<std::vector<uint8_t>> apply_predictor(std::vector<uint8_t> data, const PredictorParams& params,
                                             const Limits& limits);

}  // namespace kx
