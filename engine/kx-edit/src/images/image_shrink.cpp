#include "kx/edit/image_shrink.h"

#include <algorithm>
#include <cmath>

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

// Which new pixels one reduced pixel lends to along a side, and how much:
// at most two, since a block is at least a reduced pixel wide.
struct Share {
  uint32_t first = 0;
  uint32_t first_weight = 256;  // of 256; the rest goes to first + 1
};

// The shares along a side of `reduced` pixels standing for `full` pixels,
// shrunk by `factor` to `out` pixels. In units of 1 / full of a reduced
// pixel, reduced pixel i spans [i full, (i + 1) full) and new pixel x
// spans [x factor reduced, (x + 1) factor reduced).
std::vector<Share> shares(uint32_t reduced, uint32_t full, uint32_t factor, uint32_t out) {
  using Wide = unsigned __int128;
  std::vector<Share> result(reduced);
  for (uint32_t i = 0; i < reduced; ++i) {
    const Wide start = Wide{i} * full;
    const Wide end = start + full;
    const uint32_t x = static_cast<uint32_t>(std::min<Wide>(start / (Wide{factor} * reduced), out - 1));
    const Wide boundary = Wide{x + 1} * factor * reduced;
    Share& s = result[i];
    s.first = x;
    if (boundary < end && x + 1 < out) {
      s.first_weight = static_cast<uint32_t>(((boundary - start) * 256 + full / 2) / full);
    }
  }
  return result;
}

}  // namespace

std::vector<uint8_t> shrink_reduced_samples(std::span<const uint8_t> samples, uint32_t width, uint32_t height,
                                            uint32_t channels, uint32_t full_width, uint32_t full_height,
                                            uint32_t factor) {
  const uint32_t out_w = shrunk_side(full_width, factor);
  const uint32_t out_h = shrunk_side(full_height, factor);
  const std::vector<Share> across = shares(width, full_width, factor, out_w);
  const std::vector<Share> down = shares(height, full_height, factor, out_h);
  const uint64_t out_row = uint64_t{out_w} * channels;
  // Weighted sums of the rows of blocks being filled (each reduced row
  // lends to at most two), and the weight each new pixel received.
  std::vector<uint64_t> sums(2 * out_row);
  std::vector<uint64_t> column_weights(out_w);
  for (const Share& s : across) {
    column_weights[s.first] += s.first_weight;
    if (s.first_weight < 256) column_weights[s.first + 1] += 256 - s.first_weight;
  }
  std::vector<uint64_t> row_weights(out_h);
  for (const Share& s : down) {
    row_weights[s.first] += s.first_weight;
    if (s.first_weight < 256) row_weights[s.first + 1] += 256 - s.first_weight;
  }
  std::vector<uint8_t> out(out_row * out_h);
  std::vector<uint64_t> row(out_row);
  uint32_t filling = 0;  // the block row whose sums are sums[0, out_row)
  const auto emit = [&](uint32_t by) {
    uint8_t* dst = out.data() + uint64_t{by} * out_row;
    for (uint32_t bx = 0; bx < out_w; ++bx) {
      const uint64_t n = row_weights[by] * column_weights[bx];
      for (uint32_t c = 0; c < channels; ++c) {
        const uint64_t i = uint64_t{bx} * channels + c;
        dst[i] = static_cast<uint8_t>(n ? (sums[i] + n / 2) / n : 0);
      }
    }
    std::copy(sums.begin() + static_cast<ptrdiff_t>(out_row), sums.end(), sums.begin());
    std::fill(sums.begin() + static_cast<ptrdiff_t>(out_row), sums.end(), 0);
  };
  for (uint32_t y = 0; y < height; ++y) {
    const Share& d = down[y];
    while (filling < d.first) emit(filling++);
    // The row's samples summed into the new columns, then into one or two block rows.
    std::fill(row.begin(), row.end(), 0);
    const uint8_t* src = samples.data() + uint64_t{y} * width * channels;
    for (uint32_t x = 0; x < width; ++x) {
      const Share& a = across[x];
      const uint8_t* px = src + uint64_t{x} * channels;
      uint64_t* first = row.data() + uint64_t{a.first} * channels;
      for (uint32_t c = 0; c < channels; ++c) first[c] += uint64_t{a.first_weight} * px[c];
      if (a.first_weight < 256) {
        uint64_t* next = first + channels;
        for (uint32_t c = 0; c < channels; ++c) next[c] += uint64_t{256 - a.first_weight} * px[c];
      }
    }
    for (uint64_t i = 0; i < out_row; ++i) sums[i] += uint64_t{d.first_weight} * row[i];
    if (d.first_weight < 256) {
      for (uint64_t i = 0; i < out_row; ++i) sums[out_row + i] += uint64_t{256 - d.first_weight} * row[i];
    }
  }
  while (filling < out_h) emit(filling++);
  return out;
}

std::vector<uint8_t> shrink_samples(std::span<const uint8_t> samples, uint32_t width, uint32_t height,
                                    uint32_t channels, uint32_t factor) {
  return box_filter(samples, nullptr, width, height, channels, factor);
}

std::vector<uint8_t> shrink_samples_under_alpha(std::span<const uint8_t> samples, std::span<const uint8_t> alpha,
                                                uint32_t width, uint32_t height, uint32_t channels,
                                                uint32_t factor) {
  return box_filter(samples, alpha.data(), width, height, channels, factor);
}

namespace {

struct Tap {
  uint32_t index = 0;
  double weight = 0;
};

// For each of the `to` new pixels along a side, the source pixels its area
// covers with the part of the area each covers (summing to 1).
std::vector<std::vector<Tap>> area_taps(uint32_t from, uint32_t to) {
  std::vector<std::vector<Tap>> taps(to);
  const double step = double(from) / to;
  for (uint32_t o = 0; o < to; ++o) {
    const double begin = o * step;
    const double end = std::min<double>(from, (o + 1) * step);
    for (auto i = static_cast<uint32_t>(begin); i < from && i < end; ++i) {
      const double covered = std::min<double>(end, i + 1.0) - std::max<double>(begin, i);
      if (covered > 0) taps[o].push_back({i, covered / step});
    }
  }
  return taps;
}

}  // namespace

std::vector<uint8_t> resample_samples(std::span<const uint8_t> samples, uint32_t width, uint32_t height,
                                      uint32_t channels, uint32_t out_width, uint32_t out_height) {
  out_width = std::clamp<uint32_t>(out_width, 1, width);
  out_height = std::clamp<uint32_t>(out_height, 1, height);
  const std::vector<std::vector<Tap>> columns = area_taps(width, out_width);
  const std::vector<std::vector<Tap>> rows = area_taps(height, out_height);
  const uint64_t row_size = uint64_t{width} * channels;
  std::vector<uint8_t> out(uint64_t{out_width} * out_height * channels);
  std::vector<double> mixed(row_size);
  for (uint32_t oy = 0; oy < out_height; ++oy) {
    std::fill(mixed.begin(), mixed.end(), 0.0);
    for (const Tap& row : rows[oy]) {
      const uint8_t* source = samples.data() + uint64_t{row.index} * row_size;
      for (uint64_t i = 0; i < row_size; ++i) mixed[i] += row.weight * source[i];
    }
    uint8_t* dst = out.data() + uint64_t{oy} * out_width * channels;
    for (uint32_t ox = 0; ox < out_width; ++ox) {
      for (uint32_t c = 0; c < channels; ++c) {
        double value = 0;
        for (const Tap& column : columns[ox]) value += column.weight * mixed[uint64_t{column.index} * channels + c];
        dst[uint64_t{ox} * channels + c] = static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
      }
    }
  }
  return out;
}

}  // namespace kx
