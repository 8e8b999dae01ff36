#include "kx/edit/image_shrink.h"

#include <algorithm>

namespace kx {

uint32_t shrunk_side(uint32_t side, uint32_t factor) {
  return static_cast<uint32_t>((uint64_t{side} + factor - 1) / factor);
}

namespace {

// One pass over the source rows, summing into a row of block totals, so
// that no scaled copy is made. `weights` (alpha) is optional.
std::vector<uint8_t> box_filter(std::span<const uint8_t> samples, const uint8_t* weights, uint32_t width,
                                uint32_t height, uint32_t channels, uint32_t factor) {
  const uint32_t out_w = shrunk_side(width, factor);
  const uint32_t out_h = shrunk_side(height, factor);
  const uint64_t out_row = uint64_t{out_w} * channels;
  std::vector<uint8_t> out(out_row * out_h);
  std::vector<uint64_t> sums(out_row);
  std::vector<uint64_t> weighted(weights ? out_row : 0);
  std::vector<uint64_t> weight_sums(weights ? out_w : 0);
  for (uint32_t by = 0; by < out_h; ++by) {
    std::fill(sums.begin(), sums.end(), 0);
    std::fill(weighted.begin(), weighted.end(), 0);
    std::fill(weight_sums.begin(), weight_sums.end(), 0);
    const uint32_t y0 = by * factor;
    const uint32_t y1 = std::min<uint64_t>(uint64_t{y0} + factor, height);
    for (uint32_t y = y0; y < y1; ++y) {
      const uint8_t* row = samples.data() + uint64_t{y} * width * channels;
      const uint8_t* wrow = weights ? weights + uint64_t{y} * width : nullptr;
      for (uint32_t x = 0; x < width; ++x) {
        const uint32_t bx = x / factor;
        uint64_t* sum = sums.data() + uint64_t{bx} * channels;
        const uint8_t* px = row + uint64_t{x} * channels;
        for (uint32_t c = 0; c < channels; ++c) sum[c] += px[c];
        if (wrow) {
          const uint64_t w = wrow[x];
          weight_sums[bx] += w;
          uint64_t* ws = weighted.data() + uint64_t{bx} * channels;
          for (uint32_t c = 0; c < channels; ++c) ws[c] += w * px[c];
        }
      }
    }
    const uint64_t rows = y1 - y0;
    uint8_t* dst = out.data() + uint64_t{by} * out_row;
    for (uint32_t bx = 0; bx < out_w; ++bx) {
      const uint64_t cols = std::min<uint64_t>(factor, width - uint64_t{bx} * factor);
      const uint64_t n = rows * cols;
      const uint64_t total_weight = weights ? weight_sums[bx] : 0;
      for (uint32_t c = 0; c < channels; ++c) {
        const uint64_t i = uint64_t{bx} * channels + c;
        const uint64_t v = total_weight ? (weighted[i] + total_weight / 2) / total_weight : (sums[i] + n / 2) / n;
        dst[i] = static_cast<uint8_t>(v);
      }
    }
  }
  return out;
}

}  // namespace

std::vector<uint8_t> shrink_samples(std::span<const uint8_t> samples, uint32_t width, uint32_t height,
                                    uint32_t channels, uint32_t factor) {
  return box_filter(samples, nullptr, width, height, channels, factor);
}

std::vector<uint8_t> shrink_samples_under_alpha(std::span<const uint8_t> samples, std::span<const uint8_t> alpha,
                                                uint32_t width, uint32_t height, uint32_t channels,
                                                uint32_t factor) {
  return box_filter(samples, alpha.data(), width, height, channels, factor);
}

}  // namespace kx
