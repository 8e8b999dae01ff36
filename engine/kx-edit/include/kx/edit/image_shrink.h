// Shrinking 8-bit samples by a whole factor with a box filter (each new
// pixel the rounded mean of the block of source pixels it covers), and by
// area to any smaller size.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kx {

// The side after shrinking `side` by `factor`: ceil(side / factor).
uint32_t shrunk_side(uint32_t side, uint32_t factor);

// Packed rows of `channels` samples a pixel. Each channel of each new pixel
// is (sum + n / 2) / n over the n source pixels of its block; blocks at the
// right and bottom edges hold fewer pixels.
std::vector<uint8_t> shrink_samples(std::span<const uint8_t> samples, uint32_t width, uint32_t height,
                                    uint32_t channels, uint32_t factor);

// The same for colour under a separate alpha plane (one byte a pixel, the
// same size): colours are weighted by alpha, so that transparent pixels
// lend no colour to the ones they are averaged with (a block wholly
// transparent takes the plain mean). Where all alpha is 255 this equals
// shrink_samples. The alpha plane itself is shrunk with shrink_samples.
std::vector<uint8_t> shrink_samples_under_alpha(std::span<const uint8_t> samples, std::span<const uint8_t> alpha,
                                                uint32_t width, uint32_t height, uint32_t channels,
                                                uint32_t factor);

// Samples decoded at a reduced size (width x height: the whole image of
// full_width x full_height scaled down, as a JPEG decoded at 1/2, 1/4 or
// 1/8, or JPEG 2000 at a lower resolution) shrunk to the size
// shrink_samples gives the full image by `factor`. Each new pixel is the
// mean of the reduced pixels under its block, each weighted by the part of
// it the block covers (in 256ths of a pixel a side); rounded as
// shrink_samples, which it equals when the reduced size is the full one.
// The reduced size lies between the shrunk and the full size on each side.
std::vector<uint8_t> shrink_reduced_samples(std::span<const uint8_t> samples, uint32_t width, uint32_t height,
                                            uint32_t channels, uint32_t full_width, uint32_t full_height,
                                            uint32_t factor);

// Packed rows of `channels` samples a pixel resampled to out_width x
// out_height, neither larger than the source's side: each new pixel is the
// mean of the source pixels under its area, each weighted by the part of it
// that area covers, rounded to the nearest value. The sizes a whole factor
// cannot reach (300 dpi brought to 96) are reached this way.
std::vector<uint8_t> resample_samples(std::span<const uint8_t> samples, uint32_t width, uint32_t height,
                                      uint32_t channels, uint32_t out_width, uint32_t out_height);

}  // namespace kx
