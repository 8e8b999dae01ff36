// The two JPEG decoders of the platform that the DCT driver uses besides
// its own: libjpeg-turbo through the classic libjpeg API (first, at full
// size) and libavcodec's MJPEG decoder (last).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "kx/codecs/codec_raster.h"

namespace kx::dct {

enum class JpegLayout : uint8_t { Gray, Rgb, YCbCr, Cmyk, Ycck, Other };

struct LibjpegInfo {
  JpegLayout layout = JpegLayout::Other;
  int channels = 0;  // of that layout unconverted
  uint32_t width = 0;
  uint32_t height = 0;
};

// Reads the headers; an error text, or the image information.
std::variant<std::string, LibjpegInfo> libjpeg_read_header(std::span<const uint8_t> data);

// A file with more scans than this fails in the library ("too many scans"),
// read as it arrives, so that the driver turns to the own decoder, which
// uses the first 128 scans of a progressive frame and skips the rest (a
// sound progressive file has about ten).
inline constexpr int kLibjpegMaxScans = 128;

struct LibjpegRun {
  bool ok = false;
  std::string message;  // when not ok
};

// Decodes into `out` (width x height x channels bytes) with the output
// layout `layout` (YCbCr to RGB when asked for Rgb from YCbCr data, else
// unconverted). Rows written before a failure stay in `out`. Only a
// premature end of the data counts as a failure among the warnings. The
// library's own memory is capped at `memory_cap` bytes. `cancel` is polled
// between output rows and, while the scans of a progressive file are read,
// between rows of blocks.
LibjpegRun libjpeg_decode(std::span<const uint8_t> data, JpegLayout layout, std::span<uint8_t> out,
                          uint64_t memory_cap, CancelFlag cancel);

struct MjpegImage {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bytes_per_pixel = 0;
  std::vector<uint8_t> pixels;
};

// libavcodec's MJPEG decoder: components as stored (no YCbCr conversion),
// gray for one component; an error text on failure.
std::variant<std::string, MjpegImage> mjpeg_decode(std::span<const uint8_t> data, int components,
                                                   const Limits& limits, DecodeBudget& budget);

}  // namespace kx::dct
