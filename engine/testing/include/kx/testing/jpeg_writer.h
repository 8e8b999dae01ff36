// JPEG files written in tests from 8-bit gray, RGB or CMYK samples (rows
// packed, top row first; CMYK written as given), with libjpeg at the given
// quality.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// After <cstddef> and <cstdio>, which it needs and does not include.
#include <jpeglib.h>

namespace kx::testing {

struct JpegShape {
  uint32_t w = 0;
  uint32_t h = 0;
  int components = 1;
  int quality = 90;
  bool full_chroma = false;  // no chroma subsampling
  bool progressive = false;  // libjpeg's simple progression
};

// A JPEG written row by row: row(y) gives row y's packed samples, valid
// until the next call, so a huge picture need never be held whole.
template <class RowFn>
std::string jpeg_of_rows(const JpegShape& shape, RowFn&& row) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = shape.w;
  cinfo.image_height = shape.h;
  cinfo.input_components = shape.components;
  cinfo.in_color_space = shape.components == 1 ? JCS_GRAYSCALE : shape.components == 4 ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, shape.quality, TRUE);
  if (shape.full_chroma) {
    for (int c = 0; c < cinfo.num_components; ++c) {
      cinfo.comp_info[c].h_samp_factor = 1;
      cinfo.comp_info[c].v_samp_factor = 1;
    }
  }
  if (shape.progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW samples = const_cast<JSAMPROW>(reinterpret_cast<const JSAMPLE*>(row(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &samples, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::string bytes(reinterpret_cast<char*>(out), size);
  jpeg_destroy_compress(&cinfo);
  std::free(out);
  return bytes;
}

inline std::string jpeg_of_samples(std::string_view samples, uint32_t w, uint32_t h, int components,
                                   int quality = 90, bool full_chroma = false) {
  const size_t stride = size_t{w} * static_cast<size_t>(components);
  return jpeg_of_rows({w, h, components, quality, full_chroma, false},
                      [&](uint32_t y) { return samples.data() + size_t{y} * stride; });
}

}  // namespace kx::testing
