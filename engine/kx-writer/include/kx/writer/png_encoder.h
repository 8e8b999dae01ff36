// The PNG encoder: compression choices and their settings, the mapping of a
// pixmap onto a PNG colour type, and the writer of the chunk sequence
// (signature, IHDR, pHYs, IDAT, IEND) whose image data is compressed in
// independent pieces, on the worker pool when the image is large, and
// joined into one zlib stream.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "kx/pixmap.h"
#include "kx/result.h"

namespace kx {

// The caller's choice: Default, Fast, Stored or an explicit level 0..9.
struct PngCompression {
  enum class Tag : uint8_t { Default = 0, Fast = 1, Stored = 2, Level = 3 };
  Tag tag = Tag::Default;
  uint8_t level = 0;  // of Level

  static constexpr PngCompression default_choice() { return {Tag::Default, 0}; }
  static constexpr PngCompression fast() { return {Tag::Fast, 0}; }
  static constexpr PngCompression stored() { return {Tag::Stored, 0}; }
  static constexpr PngCompression with_level(uint8_t n) { return {Tag::Level, n}; }

  // An option value: surrounding white space dropped, letters lowered;
  // "", "-1", "default", "fast", "none", "store", or a decimal level below
  // 10 with an optional "+". Nothing for anything else.
  static std::optional<PngCompression> parse(std::string_view text);

  bool operator==(const PngCompression&) const = default;
};

// Row filter modes of the options: None for every row, adaptive per row,
// or planned per group of rows by trial compression.
inline constexpr uint8_t kPngFilterPlanned = 6;

struct PngOptions {
  uint64_t piece_bytes = 0;  // target filtered bytes per piece; 0 automatic
  uint8_t level = 2;         // first compressor; 0 stored
  uint8_t filter_mode = kPngFilterPlanned;
  bool has_second_level = true;
  uint8_t second_level = 7;  // compressor of rows filtered with None in planned mode
  bool parallel = true;
  bool detect_gray = true;

  static PngOptions from_compression(PngCompression choice);
};

// How the encoder turns a source row into PNG samples.
enum class PngConversion : uint8_t { Copy = 0, Unpremultiply = 1, CmykToRgb = 2, RgbToGray = 3 };

// The validated layout of one image; read-only while it is encoded.
struct PngLayout {
  PngConversion conversion = PngConversion::Copy;
  bool alpha = false;                // of a CMYK source
  uint64_t unpremultiply_size = 0;   // 2 gray with alpha, 4 RGB with alpha
  const uint8_t* pixels = nullptr;   // borrowed from the pixmap
  uint64_t pixels_length = 0;
  uint64_t stride = 0;
  uint64_t source_width = 0;
  uint64_t bpp = 1;                  // output bytes per pixel, 1 to 4
  uint32_t width = 0;
  uint32_t height = 0;
  bool has_resolution = false;
  uint32_t xres = 0;
  uint32_t yres = 0;
  uint8_t colour = 0;  // 0 gray, 1 gray with alpha, 2 RGB, 3 RGB with alpha

  uint64_t row_bytes() const { return uint64_t{width} * bpp; }
  // The source bytes of row r as the encoder reads them.
  uint64_t source_row_bytes() const;
  const uint8_t* source_row(uint32_t r) const { return pixels + r * stride; }
  uint8_t colour_type() const;
};

inline constexpr std::array<uint8_t, 8> kPngSignature = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
// Filtered image data at or below this size is encoded on the calling thread.
inline constexpr uint64_t kPngParallelThreshold = 262144;
inline constexpr size_t kPngMaxIdatSlice = size_t{1} << 20;

// The complete PNG file of the pixmap.
Result<std::vector<uint8_t>> encode_png(const Pixmap& pixmap, PngCompression choice);
// The same with explicit options; an internal failure comes back as an
// internal error carrying its text.
Result<std::vector<uint8_t>> encode_png_with(const Pixmap& pixmap, const PngOptions& options);

Result<PngLayout> plan_png(const Pixmap& pixmap, const PngOptions& options);

// The file of a planned image, with the pieces cut for `threads` threads
// (0: the worker pool's count).
Result<std::vector<uint8_t>> write_png(const PngLayout& layout, const PngOptions& options, size_t threads = 0);

// Appends a chunk whose data is the concatenation of up to three slices.
Status write_png_chunk(std::vector<uint8_t>& out, std::string_view type, std::span<const uint8_t> a,
                       std::span<const uint8_t> b = {}, std::span<const uint8_t> c = {});

// Adler-32 of the concatenation of two byte runs from the runs' values and
// the second run's length.
uint32_t adler32_combine(uint32_t first, uint32_t second, uint64_t second_length);

}  // namespace kx
