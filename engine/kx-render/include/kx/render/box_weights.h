// Area-average weights for shrinking an image along one axis: for every
// output pixel, the source pixels it covers and their shares in 16.16 fixed
// point. Image drawing builds one table for x and one for y.
#pragma once

#include <cstdint>
#include <vector>

namespace kx {

struct BoxWeights {
  uint64_t first = 0;             // index of the first source pixel
  std::vector<uint32_t> weights;  // one per source pixel from `first` on; they sum to 65536
};

// `source_length` source pixels, `count` output pixels; output pixel i
// covers the source interval [start + i * step, start + (i + 1) * step].
// Never fails: intervals outside the source take its nearest edge pixel.
std::vector<BoxWeights> box_weights(uint32_t source_length, uint32_t count, double start, double step);

}  // namespace kx
