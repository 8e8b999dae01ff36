// Decoded JPEG 2000 components and their turning into the 8-bit result:
// shared by the OpenJPEG back end, its tile loop and the second back end.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "kx/codecs/jpx.h"

namespace kx::jpx {

// One component's samples; the plane refers to them, their owner (the
// decoder's image or the tile loop) keeps them alive.
struct ComponentPlane {
  const int32_t* samples = nullptr;
  uint64_t sample_count = 0;
  uint64_t width = 0;
  uint64_t height = 0;
  uint32_t dx = 1;
  uint32_t dy = 1;
  uint32_t x0 = 0;
  uint32_t y0 = 0;
  uint32_t precision = 8;  // 1 to 31
  bool is_signed = false;
  bool alpha = false;
};

// The decoder's colour space enumeration.
enum class JpxColourSpace : int { Unknown = -1, Unspecified = 0, Srgb = 1, Gray = 2, Sycc = 3, Eycc = 4, Cmyk = 5 };

// A precision as the planes hold it: 0 read as 1, above 31 as 31.
inline uint32_t plane_precision(uint32_t precision) { return precision == 0 ? 1 : precision > 31 ? 31 : precision; }

// A sample brought to 8 bits.
uint8_t eight_bit(const ComponentPlane& p, int32_t v);

// Fills one interleaved output row from the chosen planes, resampled
// through the canvas grid to the reference plane's size.
void write_output_row(uint8_t* out, uint64_t out_length, uint64_t y, std::span<const ComponentPlane* const> planes,
                      const ComponentPlane& reference);

void jpx_ycc_to_rgb(uint8_t* pixels, uint64_t width);

Result<JpxImage> assemble_planes(std::span<const ComponentPlane> planes, JpxColourSpace colour_space,
                                 uint32_t icc_length, const JpxParams& params);

Result<JpxImage> finish_jpx_image(uint32_t width, uint32_t height, uint32_t channels, ColorKind colour,
                                  std::vector<uint8_t> pixels, std::optional<std::vector<uint8_t>> alpha,
                                  const JpxParams& params, bool colour_stated);

}  // namespace kx::jpx
