// JPEG files written and read through libjpeg itself: for what cjpeg and
// djpeg cannot do (Adobe CMYK and YCCK), and for benchmarks without tools.
#pragma once

#include <jpeglib.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace kx::jpeg_test {

struct JpegRecipe {
  uint32_t width = 0, height = 0, components = 3;  // 3: RGB in, 4: CMYK in
  J_COLOR_SPACE stored = JCS_YCbCr;                // JCS_CMYK, JCS_YCCK for four components
  int quality = 90;
  bool progressive = false;
  int restart_rows = 0;
};

inline std::vector<uint8_t> write_jpeg(const std::vector<uint8_t>& pixels, const JpegRecipe& r) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = r.width;
  cinfo.image_height = r.height;
  cinfo.input_components = static_cast<int>(r.components);
  cinfo.in_color_space = r.components == 4 ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_colorspace(&cinfo, r.stored);
  jpeg_set_quality(&cinfo, r.quality, TRUE);
  if (r.progressive) jpeg_simple_progression(&cinfo);
  cinfo.restart_in_rows = r.restart_rows;
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(pixels.data()) + size_t{cinfo.next_scanline} * r.width * r.components;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::vector<uint8_t> bytes(out, out + size);
  jpeg_destroy_compress(&cinfo);
  std::free(out);
  return bytes;
}

struct LibjpegImage {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> bytes;
};

// libjpeg's decode scaled by 1/denom; four-component data as CMYK, the rest
// as the library converts it by default (gray or RGB). `as_scanned`: the
// float IDCT over the coefficients as the scans give them, without the
// smoothing that guesses those a progressive file has not sent yet.
inline LibjpegImage read_jpeg(const std::vector<uint8_t>& jpeg, unsigned denom = 1, bool as_scanned = false) {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, jpeg.data(), jpeg.size());
  jpeg_read_header(&cinfo, TRUE);
  cinfo.scale_num = 1;
  cinfo.scale_denom = denom;
  if (cinfo.num_components == 4) cinfo.out_color_space = JCS_CMYK;
  if (as_scanned) {
    cinfo.do_block_smoothing = FALSE;
    cinfo.dct_method = JDCT_FLOAT;
  }
  jpeg_start_decompress(&cinfo);
  LibjpegImage img{cinfo.output_width, cinfo.output_height, {}};
  const size_t stride = size_t{cinfo.output_width} * static_cast<size_t>(cinfo.output_components);
  img.bytes.resize(stride * cinfo.output_height);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW rows[16];
    JDIMENSION n = 0;
    for (; n < 16 && cinfo.output_scanline + n < cinfo.output_height; ++n) {
      rows[n] = img.bytes.data() + (cinfo.output_scanline + n) * stride;
    }
    jpeg_read_scanlines(&cinfo, rows, n);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return img;
}

}  // namespace kx::jpeg_test
