// Helpers of the PNG tests: test images, a reference of the encoder's
// pixel conversions, and decoding with libpng and zlib.
#pragma once

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kx/pixmap.h"

namespace kx::png_test {

// A page-like image: white margins and bands of repeated rows, text-like
// noise, gradients.
inline Pixmap page_like(uint32_t w, uint32_t h, ColorKind kind, bool alpha, uint32_t seed = 1) {
  Pixmap p;
  p.width = w;
  p.height = h;
  p.kind = kind;
  p.alpha = alpha;
  p.channels = static_cast<uint8_t>(kind.components() + (alpha ? 1 : 0));
  p.stride = size_t{w} * p.channels + 3;  // a stride wider than the row
  // The 3 padding bytes of each row keep 0xEE, so code that steps by the row's width instead of
  // the stride picks up wrong samples.
  p.data.assign(p.stride * h, 0xEE);
  // A fixed seed gives the same image for the same arguments on every run.
  std::mt19937 rng(seed);
  for (uint32_t y = 0; y < h; ++y) {
    uint8_t* row = p.data.data() + y * p.stride;
    // Bands of 16 rows, one white and two filled: rows 0 to 15 are white, 16 to 47 filled, 48 to
    // 63 white again.
    const bool blank = (y / 16) % 3 == 0;
    for (uint32_t x = 0; x < w; ++x) {
      uint8_t* px = row + size_t{x} * p.channels;
      for (uint32_t c = 0; c < kind.components(); ++c) {
        uint8_t v = 255;
        if (!blank) v = (x % 97 < 40) ? static_cast<uint8_t>(rng() & 0xFF) : static_cast<uint8_t>((x * 3 + y + c * 50) & 0xFF);
        px[c] = v;
      }
      if (alpha) {
        // In filled bands alpha runs through the whole byte range, 0 included: x 34 in row 18
        // gives 238 + 18 = 256, which wraps to 0.
        const uint8_t a = blank ? 255 : static_cast<uint8_t>((x * 7 + y) & 0xFF);
        px[kind.components()] = a;
        // Premultiplied: colour never above alpha.
        for (uint32_t c = 0; c < kind.components(); ++c) px[c] = static_cast<uint8_t>(px[c] * a / 255);
      }
    }
  }
  return p;
}

// The samples a PNG of the pixmap holds, row after row without padding.
inline std::vector<uint8_t> expected_samples(const Pixmap& p, bool to_gray) {
  std::vector<uint8_t> out;
  const uint32_t comps = p.kind.components();
  for (uint32_t y = 0; y < p.height; ++y) {
    const uint8_t* row = p.data.data() + y * p.stride;
    for (uint32_t x = 0; x < p.width; ++x) {
      const uint8_t* px = row + size_t{x} * p.channels;
      // 255 stands in for a missing alpha and makes un() return its input.
      const uint32_t a = p.alpha ? px[comps] : 255;
      // Undoes premultiplication, rounded to nearest: 64 at alpha 128 is (16320 + 64) / 128 = 128.
      // The test for 0 must come before the division, and the cap holds colours above their alpha
      // at 255.
      auto un = [&](uint32_t c) -> uint32_t {
        if (!p.alpha || a == 255) return c;
        if (a == 0) return 0;
        return std::min<uint32_t>(255, (c * 255 + a / 2) / a);
      };
      // Tested before to_gray, which therefore has no effect on CMYK. Black is added to each ink
      // and the sum capped: cyan 200 with black 100 makes 300, capped to 255, so red is 0.
      if (p.kind == ColorKind::cmyk()) {
        const uint32_t k = un(px[3]);
        for (int i = 0; i < 3; ++i) out.push_back(static_cast<uint8_t>(255 - std::min<uint32_t>(255, un(px[i]) + k)));
      } else if (to_gray) {
        // Takes the first channel as the gray value and skips the alpha below, so it describes a
        // file with one sample a pixel.
        out.push_back(px[0]);
        continue;
      } else {
        for (uint32_t i = 0; i < comps; ++i) out.push_back(static_cast<uint8_t>(un(px[i])));
      }
      if (p.alpha) out.push_back(static_cast<uint8_t>(a));
    }
  }
  return out;
}

struct DecodedPng {
  bool ok = false;
  std::string error;
  uint32_t width = 0, height = 0;
  int colour_type = -1;
  int bit_depth = 0;
  std::vector<uint8_t> samples;
};

// Decodes with libpng's own reader, no transformations: the file's samples.
inline DecodedPng decode_png(const std::vector<uint8_t>& file) {
  DecodedPng result;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  struct Reader {
    const std::vector<uint8_t>* file;
    size_t at;
  } reader{&file, 0};
  png_set_read_fn(png, &reader, [](png_structp p, png_bytep out, png_size_t n) {
    auto* r = static_cast<Reader*>(png_get_io_ptr(p));
    // png_error does not return but jumps to the setjmp below, so the copy never runs past the
    // file.
    if (r->at + n > r->file->size()) png_error(p, "read past end");
    std::memcpy(out, r->file->data() + r->at, n);
    r->at += n;
  });
  // Declared ahead of setjmp, so that a jump back does not leave the scope of a vector without
  // running its destructor.
  std::vector<png_bytep> rows;
  // setjmp returns 0 when first called; a libpng error in any later read comes back here with a
  // nonzero value.
  if (setjmp(png_jmpbuf(png))) {
    result.ok = false;
    result.error = "libpng error";
    png_destroy_read_struct(&png, &info, nullptr);
    return result;
  }
  png_read_info(png, info);
  result.width = png_get_image_width(png, info);
  result.height = png_get_image_height(png, info);
  result.colour_type = png_get_color_type(png, info);
  result.bit_depth = png_get_bit_depth(png, info);
  const size_t rowbytes = png_get_rowbytes(png, info);
  result.samples.assign(rowbytes * result.height, 0);
  // The pointers lead into samples, which must not be resized until the image is read.
  rows.resize(result.height);
  for (uint32_t y = 0; y < result.height; ++y) rows[y] = result.samples.data() + y * rowbytes;
  png_read_image(png, rows.data());
  // Reads on to the end of the file's chunks, so an error after the pixel data fails the decode
  // too.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  result.ok = true;
  return result;
}

// Inflates a zlib stream, or raw deflate data with `raw`; empty on error
// (`ok` tells).
inline std::vector<uint8_t> inflate_all(const std::vector<uint8_t>& in, bool raw, bool& ok) {
  z_stream z{};
  // Negative window bits select raw deflate: no zlib header is expected and no Adler-32 checked,
  // so a caller compares the checksum itself.
  inflateInit2(&z, raw ? -15 : 15);
  std::vector<uint8_t> out;
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  uint8_t buf[65536];
  int rc = Z_OK;
  // Each turn moves up to 64 KiB to the output. Truncated input ends the loop, as inflate returns
  // Z_BUF_ERROR once it can make no progress.
  while (rc == Z_OK) {
    z.next_out = buf;
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    out.insert(out.end(), buf, buf + (sizeof buf - z.avail_out));
    if (rc == Z_BUF_ERROR && z.avail_in == 0) break;
  }
  // Bytes after the end of the stream count as failure too. The output may hold what was decoded
  // before an error, so look at ok first.
  ok = rc == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  return out;
}

}  // namespace kx::png_test
