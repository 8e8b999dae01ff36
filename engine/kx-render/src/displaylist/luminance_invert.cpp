#include "kx/render/luminance_invert.h"

#include <algorithm>

namespace kx {

namespace {

// Twice the rounded luma, kept even: the same shift applied to the mirrored
// pixel finds the same luma and moves the colours back exactly.
inline int twice_luma(int r, int g, int b) { return ((77 * r + 150 * g + 29 * b + 128) >> 7) & 0x7FE; }

inline uint8_t shifted(int c, int shift, int ceiling) { return static_cast<uint8_t>(std::clamp(c + shift, 0, ceiling)); }

// One colour pixel whose red sits at byte `r` and blue at byte `b`.
template <int r, int b>
inline void invert_colour(uint8_t* px, int ceiling) {
  const int shift = ceiling - twice_luma(px[r], px[1], px[b]);
  px[r] = shifted(px[r], shift, ceiling);
  px[1] = shifted(px[1], shift, ceiling);
  px[b] = shifted(px[b], shift, ceiling);
}

}  // namespace

void invert_luminance_row(uint8_t* row, size_t width, uint32_t channels, FourChannelOrder order) {
  switch (channels) {
    case 1:
      for (size_t i = 0; i < width; ++i) row[i] = static_cast<uint8_t>(255 - row[i]);
      return;
    case 2:
      for (uint8_t* px = row; px != row + 2 * width; px += 2) px[0] = px[1] >= px[0] ? uint8_t(px[1] - px[0]) : 0;
      return;
    case 3:
      for (uint8_t* px = row; px != row + 3 * width; px += 3) invert_colour<0, 2>(px, 255);
      return;
    case 4:
      if (order == FourChannelOrder::Bgrx) {
        for (uint8_t* px = row; px != row + 4 * width; px += 4) invert_colour<2, 0>(px, 255);
      } else {
        for (uint8_t* px = row; px != row + 4 * width; px += 4) invert_colour<0, 2>(px, px[3]);
      }
      return;
    default:
      return;
  }
}

}  // namespace kx
