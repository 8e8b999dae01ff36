// libjpeg's own reading of a JPEG file (CMYK as stored), for the writer's
// JPEG tests to compare against.
#pragma once

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace kx::jpeg_test {

struct Decoded {
  uint32_t width = 0, height = 0;
  int components = 0;
  std::vector<uint8_t> pixels;
};

struct DecodeErrors {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// Into room for `room` samples; nothing with a destructor between the
// setjmp and the library's calls.
inline bool decode_into(const std::vector<uint8_t>& file, Decoded& out, uint8_t* pixels, size_t room) {
  jpeg_decompress_struct cinfo;
  DecodeErrors errors;
  cinfo.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<DecodeErrors*>(c->err)->jump, 1); };
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
  jpeg_read_header(&cinfo, TRUE);
  jpeg_start_decompress(&cinfo);
  out.width = cinfo.output_width;
  out.height = cinfo.output_height;
  out.components = cinfo.output_components;
  const size_t row = size_t{out.width} * static_cast<size_t>(out.components);
  if (room < row * out.height) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW r = pixels + size_t{cinfo.output_scanline} * row;
    jpeg_read_scanlines(&cinfo, &r, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

// The file decoded; it must fit max_samples samples.
inline Decoded decode(const std::vector<uint8_t>& file, size_t max_samples) {
  Decoded out;
  std::vector<uint8_t> pixels(max_samples);
  EXPECT_TRUE(decode_into(file, out, pixels.data(), pixels.size()));
  pixels.resize(size_t{out.width} * out.height * static_cast<size_t>(out.components));
  out.pixels = std::move(pixels);
  return out;
}

}  // namespace kx::jpeg_test
