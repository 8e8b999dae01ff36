#include <algorithm>
#include <array>

#include "kx/edit/pixops.h"

namespace kx {

namespace {

constexpr uint32_t kTile = 32;
// The paper is never taken darker than this, so a tile of solid ink keeps
// its ink instead of being stretched to white.
constexpr uint32_t kLowestBackground = 64;

// The brightest gray that more than 2 % of the tile's pixels reach; 0 when
// none does.
uint8_t background_level(const std::array<uint32_t, 256>& histogram, uint32_t pixels) {
  const uint32_t enough = pixels * 2 / 100;
  uint32_t total = 0;
  for (uint32_t v = 255; v >= 1; --v) {
    total += histogram[v];
    if (total > enough) return static_cast<uint8_t>(v);
  }
  return 0;
}

// The level of each tile, row-major, ceil(width / 32) by ceil(height / 32).
std::vector<uint8_t> background_map(const std::vector<uint8_t>& gray, uint32_t width, uint32_t height,
                                    uint32_t columns, uint32_t rows) {
  std::vector<uint8_t> levels(size_t{columns} * rows);
  std::vector<std::array<uint32_t, 256>> histograms(columns);
  for (uint32_t ty = 0; ty < rows; ++ty) {
    for (auto& h : histograms) h.fill(0);
    const uint32_t y0 = ty * kTile;
    const uint32_t y1 = std::min(height, y0 + kTile);
    for (uint32_t y = y0; y < y1; ++y) {
      const uint8_t* line = gray.data() + size_t{y} * width;
      for (uint32_t x = 0; x < width; ++x) ++histograms[x / kTile][line[x]];
    }
    for (uint32_t tx = 0; tx < columns; ++tx) {
      const uint32_t tile_width = std::min(width - tx * kTile, kTile);
      levels[size_t{ty} * columns + tx] = background_level(histograms[tx], tile_width * (y1 - y0));
    }
  }
  return levels;
}

// Each level the largest of its 3 x 3 block (clipped at the map's edges),
// raised to kLowestBackground: paper behind a large letter is found in the
// tiles around it.
std::vector<uint8_t> smoothed(const std::vector<uint8_t>& levels, uint32_t columns, uint32_t rows) {
  std::vector<uint8_t> out(levels.size());
  for (uint32_t ty = 0; ty < rows; ++ty) {
    for (uint32_t tx = 0; tx < columns; ++tx) {
      uint32_t best = kLowestBackground;
      for (uint32_t y = ty == 0 ? 0 : ty - 1; y <= std::min(rows - 1, ty + 1); ++y) {
        for (uint32_t x = tx == 0 ? 0 : tx - 1; x <= std::min(columns - 1, tx + 1); ++x) {
          best = std::max<uint32_t>(best, levels[size_t{y} * columns + x]);
        }
      }
      out[size_t{ty} * columns + tx] = static_cast<uint8_t>(best);
    }
  }
  return out;
}

// The stretched opaque sample of v on paper of level h: v x 255 / h, then
// below 41 black, above 234 white, and the span between spread over 1..253.
uint8_t stretched(uint32_t v, uint32_t h) {
  const uint32_t b = v * 255 / h;
  if (b > 234) return 255;
  if (b < 41) return 0;
  return static_cast<uint8_t>((255 * b - 10200) / 195);
}

// stretched(v, h) for every sample and every level a tile can have.
using StretchTable = std::array<std::array<uint8_t, 256>, 256 - kLowestBackground>;

const StretchTable& stretch_table() {
  static const StretchTable table = [] {
    StretchTable t{};
    for (uint32_t h = kLowestBackground; h < 256; ++h) {
      for (uint32_t v = 0; v < 256; ++v) t[h - kLowestBackground][v] = stretched(v, h);
    }
    return t;
  }();
  return table;
}

}  // namespace

void clean_scan(Pixmap& pixmap) {
  const uint32_t width = pixmap.width;
  const uint32_t height = pixmap.height;
  if (width == 0 || height == 0) return;
  const std::vector<uint8_t> gray = gray_plane(pixmap);
  const uint32_t columns = (width + kTile - 1) / kTile;
  const uint32_t rows = (height + kTile - 1) / kTile;
  const std::vector<uint8_t> levels = smoothed(background_map(gray, width, height, columns, rows), columns, rows);
  const StretchTable& table = stretch_table();
  const uint32_t channels = pixmap.channels;
  const bool alpha = pixmap.alpha;
  const uint32_t colours = alpha ? channels - 1 : channels;
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* px = pixmap.data.data() + y * pixmap.stride;
    const uint8_t* tile_levels = levels.data() + size_t{y / kTile} * columns;
    for (uint32_t x = 0; x < width; ++x, px += channels) {
      const auto& stretch = table[tile_levels[x / kTile] - kLowestBackground];
      if (!alpha) {
        for (uint32_t c = 0; c < colours; ++c) px[c] = stretch[px[c]];
        continue;
      }
      // Premultiplied: the opaque result scaled back to the pixel's alpha.
      const uint32_t a = px[colours];
      for (uint32_t c = 0; c < colours; ++c) px[c] = static_cast<uint8_t>(a * stretch[px[c]] / 255);
    }
  }
}

}  // namespace kx
