// Reading PNG files held in memory through libpng, shared by the whole-raster
// decoder and the row-by-row road into image streams. libpng reports errors
// by longjmp: each step runs in a function of its own whose locals are all
// trivial, and the message is kept in the read state.
#pragma once

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <span>

#include "kx/result.h"

namespace kx {

struct PngSource {
  std::span<const uint8_t> data;
  size_t pos = 0;
  char message[200] = {};
};

struct PngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  PngReader() = default;
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;
  ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// Makes the decoder over source and reads the header, with palettes, tRNS,
// small gray depths and 16-bit samples expanded or cut to 8-bit gray, gray
// and alpha, RGB or RGBA rows.
Status png_open(PngReader& reader, PngSource& source);

// The whole image into rows (every pass of an interlaced file); false on a
// decoder error.
bool png_read_rows(png_structp png, png_bytepp rows);
// The next row of a file that is not interlaced; false on a decoder error.
bool png_read_next_row(png_structp png, png_bytep row);

Error png_error_of(const PngSource& source);

}  // namespace kx
