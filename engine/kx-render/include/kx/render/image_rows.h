// Image samples to 8-bit components and pixels: the per-component lookup
// tables that unpack 1- to 16-bit samples through the Decode array, rows of
// components to RGB, colour-key masks, nearest-neighbour resampling to a
// common size, and RGB with a mask composed into premultiplied RGBA with the
// Matte undone. Large images are processed in chunks of rows on the worker
// pool; the results do not depend on it.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "kx/core/object.h"
#include "kx/render/colour_space.h"
#include "kx/render/function.h"
#include "kx/result.h"

namespace kx {

class Document;

// Images with more pixels than this are processed on the worker pool.
inline constexpr uint64_t kParallelImagePixels = 0x3FFFF;

// One 256-entry table per component: entry k is the 8-bit value of a sample
// whose top 8 bits are k (samples of 8 bits or fewer are their own index).
struct DecodeTables {
  std::vector<std::array<uint8_t, 256>> tables;

  size_t size() const { return tables.size(); }
  const std::array<uint8_t, 256>& operator[](size_t k) const { return tables[k]; }
  // Every table maps each k to k.
  bool identity() const;
};

// Reads sample `index` of a packed row: 1, 2 and 4 bits most significant
// first, 16 bits big-endian (the whole sample); 0 beyond the row and at any
// other depth.
inline uint32_t packed_sample(std::span<const uint8_t> row, uint64_t index, uint32_t bits) {
  switch (bits) {
    case 8:
      return index < row.size() ? row[index] : 0;
    case 16: {
      const uint64_t at = index * 2;
      return at + 1 < row.size() ? (uint32_t{row[at]} << 8 | row[at + 1]) : 0;
    }
    case 1:
    case 2:
    case 4: {
      const uint64_t bit = index * bits;
      const uint64_t byte = bit >> 3;
      if (byte >= row.size()) return 0;
      const uint32_t shift = 8 - bits - static_cast<uint32_t>(bit & 7);
      return (row[byte] >> shift) & ((1u << bits) - 1);
    }
    default:
      return 0;
  }
}
// The table index of a sample: its top 8 bits.
inline uint32_t sample_index(std::span<const uint8_t> row, uint64_t index, uint32_t bits) {
  const uint32_t v = packed_sample(row, index, bits);
  return bits == 16 ? v >> 8 : v;
}

// Row bytes of packed samples: ceil(width x components x bits / 8), saturating.
uint64_t packed_row_bytes(uint64_t width, uint64_t components, uint64_t bits);

// The tables of a colour space's components at a bit depth; `decode` is used
// when it holds at least 2 x components numbers.
DecodeTables build_decode_tables(const ColorSpace& space, uint64_t components, uint32_t bits,
                                 const std::optional<std::vector<float>>& decode);

// Whether the Decode numbers are the space's default mapping.
bool decode_is_default(const ColorSpace& space, uint32_t bits, std::span<const float> decode);

// Packed samples to width x height x components bytes through the tables
// (missing samples read as 0).
Result<std::vector<uint8_t>> apply_decode_tables(std::span<const uint8_t> samples, uint64_t components,
                                                 uint32_t width, uint32_t height, uint32_t bits,
                                                 const DecodeTables& tables);

// 8-bit components of the space to RGB bytes (out: width x height x 3).
// With `budget`, tint transforms run within its calculator operations and
// look at its stop: a limit error when they spend it, the abort error when
// the caller stops.
Status convert_rows_to_rgb(const ColorSpace& space, std::span<const uint8_t> components, uint32_t width,
                           uint32_t height, std::span<uint8_t> out, EvalBudget* budget = nullptr);

// The gray byte of each component byte of a one-component space with a
// table of its own (CalGray, a one-channel ICC profile, a Separation)
// whose every value converts to a gray; none when one does not. Images in
// such a space keep a byte a pixel: converting them to RGB would triple
// the bytes every later step (resampling, drawing) goes through.
std::optional<std::array<uint8_t, 256>> gray_levels(const ColorSpace& space);

// RGB (3 bytes a pixel, or 1 spread to gray) with a mask byte a pixel into
// premultiplied RGBA (out: width x height x 4), the Matte undone first.
void compose_rgba_rows(std::span<const uint8_t> rgb, uint32_t rgb_channels, std::span<const uint8_t> mask,
                       uint32_t width, uint32_t height, const std::optional<std::array<float, 3>>& matte,
                       std::span<uint8_t> out);

// The Matte colour in the image's space as RGB in 0..255 (not rounded).
std::array<float, 3> matte_to_rgb(const ColorSpace& space, std::span<const float> matte);

// The colour-key mask of raw samples: 0 where every component lies within
// its range [ranges[2k], ranges[2k+1]], else 255. Samples are compared
// whole, 16-bit ones included.
std::vector<uint8_t> color_key_mask(std::span<const uint8_t> samples, uint64_t components, uint32_t width,
                                    uint32_t height, uint32_t bits, std::span<const int64_t> ranges);

// The size an image and its mask are composed at.
std::pair<uint32_t, uint32_t> common_image_size(std::pair<uint32_t, uint32_t> a, std::pair<uint32_t, uint32_t> b);

// Nearest-neighbour resampling of `bpp`-byte pixels.
Result<std::vector<uint8_t>> resample_nearest(std::span<const uint8_t> bytes, uint32_t width, uint32_t height,
                                              uint32_t bpp, uint32_t new_width, uint32_t new_height);

// The numbers of an array entry (first present key), elements resolved:
// integers and finite reals; anything else 0. Absent when the key is
// missing, fails to resolve or is not an array.
std::optional<std::vector<float>> read_number_array(const Document& doc, const Dict& dict,
                                                    std::initializer_list<std::string_view> keys);

// Array elements as integers, resolved: integers, finite reals truncated,
// anything else (or a failed resolution) -1.
std::vector<int64_t> read_int_array(const Document& doc, const Array& items);

// Runs job(chunk) for chunks [0, count): on the worker pool when the image
// has more than kParallelImagePixels pixels, else in order here.
void for_image_chunks(uint64_t pixels, size_t count, const std::function<void(size_t)>& job);

}  // namespace kx
