// Shrinking 8-bit samples by a whole factor with a box filter: each new
// pixel is the rounded mean of the block of source pixels it covers.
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

}  // namespace kx
