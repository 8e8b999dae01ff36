// Encode a pixmap made from the input as PNG under a choice, a piece size
// and a thread count picked by the input, then decode the file here (chunk
// CRCs, one zlib stream, the five filters) and compare every sample with the
// pixmap's, alpha un-premultiplied and CMYK turned to RGB.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kx/writer/png_encoder.h"

namespace {

// The first byte is widened to unsigned before its shift, since a byte of 128 or more shifted by
// 24 as an int would reach the sign bit.
uint32_t be32(const uint8_t* p) { return (uint32_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

// Aborts in any build, so that the fuzzer records a mismatch as a crash; an assert would vanish
// under NDEBUG.
void check(bool ok) {
  if (!ok) std::abort();
}

// The samples of a PNG file the encoder wrote (8-bit, non-interlaced).
std::vector<uint8_t> decode(const std::vector<uint8_t>& file, uint32_t& width, uint32_t& height, int& channels) {
  check(file.size() >= 8 && std::memcmp(file.data(), kx::kPngSignature.data(), 8) == 0);
  std::vector<uint8_t> zdata;
  size_t at = 8;
  bool end = false;
  int colour = -1;
  while (!end) {
    // A chunk has 12 bytes around its data: length, type and CRC, 4 each. This must hold before
    // the length is read, and it also keeps the subtraction in the next check from wrapping.
    check(at + 12 <= file.size());
    const uint32_t n = be32(&file[at]);
    check(n <= file.size() - at - 12);
    const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
    // The CRC covers the type and the data but not the length, so it starts at at + 4 and runs for
    // n + 4 bytes.
    check(static_cast<uint32_t>(crc32(0, &file[at + 4], n + 4)) == be32(&file[at + 8 + n]));
    const uint8_t* d = &file[at + 8];
    if (type == "IHDR") {
      width = be32(d);
      height = be32(d + 4);
      check(d[8] == 8 && d[12] == 0);
      colour = d[9];
    } else if (type == "IDAT") {
      check(n <= (1u << 20) + 6);
      // The IDAT chunks together carry one zlib stream, so their data is joined before anything is
      // inflated.
      zdata.insert(zdata.end(), d, d + n);
    } else if (type == "IEND") {
      end = true;
    }
    at += 12 + n;
  }
  check(at == file.size());
  // Maps the PNG colour type to samples per pixel: gray, gray with alpha, RGB, RGBA. Any other
  // type, and a missing IHDR, gives 0 and fails the next check.
  channels = colour == 0 ? 1 : colour == 4 ? 2 : colour == 2 ? 3 : colour == 6 ? 4 : 0;
  check(channels != 0);
  const size_t rb = size_t{width} * channels;
  // Each row has a filter byte before its samples: an RGB image of 2 x 3 takes (6 + 1) * 3 = 21
  // bytes. The spare byte lets a stream that is one byte too long inflate and then fail the exact
  // length check.
  std::vector<uint8_t> filtered((rb + 1) * height + 1);
  uLongf len = filtered.size();
  check(uncompress(filtered.data(), &len, zdata.data(), zdata.size()) == Z_OK);
  check(len == (rb + 1) * height);
  // The filters treat the row above the first one as zeros, which is what prior starts with.
  std::vector<uint8_t> out(rb * height), prior(rb, 0);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t type = filtered[y * (rb + 1)];
    const uint8_t* f = &filtered[y * (rb + 1) + 1];
    uint8_t* row = &out[y * rb];
    for (size_t i = 0; i < rb; ++i) {
      // Neighbours are taken per channel: a is the same sample one pixel to the left, b the one
      // above, c the one above and to the left. Left of the first pixel they count as 0.
      const int a = i >= size_t(channels) ? row[i - channels] : 0;
      const int b = prior[i];
      const int c = i >= size_t(channels) ? prior[i - channels] : 0;
      int p = 0;
      switch (type) {
        case 0: p = 0; break;
        case 1: p = a; break;
        case 2: p = b; break;
        case 3: p = (a + b) / 2; break;
        case 4: {
          // Paeth picks the neighbour closest to a + b - c, and ties go to a, then b. With a = 10,
          // b = 20, c = 10 the distances are 10, 0 and 10, so b is used.
          const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
          p = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
          break;
        }
        default: check(false);
      }
      // The sum wraps modulo 256, as the filters require: 250 + 10 gives 4.
      row[i] = static_cast<uint8_t>(f[i] + p);
    }
    std::memcpy(prior.data(), row, rb);
  }
  return out;
}

}  // namespace

// The first eight bytes choose the setup and the rest supply the samples. The return value stays
// 0; failures show up as aborts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8 || size > (1u << 16)) return 0;
  const uint32_t width = 1 + data[0] % 96;
  const uint32_t height = 1 + data[1] % 96;
  // Each colour kind takes two values, and the odd one has alpha: 3 means RGB with alpha.
  const int kinds = data[2] % 6;
  const kx::ColorKind kind = kinds < 2 ? kx::ColorKind::gray() : kinds < 4 ? kx::ColorKind::rgb() : kx::ColorKind::cmyk();
  const bool alpha = kinds % 2;
  const uint8_t choice_byte = data[3] % 13;
  const kx::PngCompression choice = choice_byte == 10   ? kx::PngCompression::default_choice()
                                    : choice_byte == 11 ? kx::PngCompression::fast()
                                    : choice_byte == 12 ? kx::PngCompression::stored()
                                                        : kx::PngCompression::with_level(choice_byte);
  const size_t threads = 1 + data[4] % 4;
  const uint8_t repeat_mask = data[5];
  const uint32_t pad = data[6] % 4;
  const uint8_t piece_rows = data[7];
  const uint8_t* src = data + 8;
  const size_t src_size = size - 8;

  kx::Pixmap p;
  p.width = width;
  p.height = height;
  p.kind = kind;
  p.alpha = alpha;
  p.channels = static_cast<uint8_t>(kind.components() + (alpha ? 1 : 0));
  // Up to three unused bytes end each row, so an encoder that ignored the stride would produce
  // wrong samples.
  p.stride = size_t{width} * p.channels + pad;
  p.data.assign(p.stride * height, 0);
  size_t k = 0;
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* row = p.data.data() + y * p.stride;
    // Rows copied from the row above make runs of repeated rows.
    if (y > 0 && ((repeat_mask >> (y % 8)) & 1)) {
      std::memcpy(row, row - p.stride, p.stride);
      continue;
    }
    // k carries on from row to row, and the input is reused from its start when it runs out.
    for (size_t i = 0; i < size_t{width} * p.channels; ++i) row[i] = src_size ? src[k++ % src_size] : 0;
    if (alpha)
      for (uint32_t x = 0; x < width; ++x) {
        uint8_t* px = row + size_t{x} * p.channels;
        const uint8_t a = px[kind.components()];
        // A premultiplied colour cannot exceed its alpha, so arbitrary input is clamped to make a
        // valid pixel.
        for (uint32_t c = 0; c < kind.components(); ++c) px[c] = std::min(px[c], a);
      }
  }

  kx::PngOptions options = kx::PngOptions::from_compression(choice);
  // The piece size is counted in rows of four samples per pixel plus a filter byte. Zero keeps the
  // value that came with the compression choice.
  if (piece_rows) options.piece_bytes = uint64_t{piece_rows} * (size_t{width} * 4 + 1);
  auto layout = kx::plan_png(p, options);
  check(layout.ok());
  auto file = kx::write_png(*layout, options, threads);
  check(file.ok());
  uint32_t w = 0, h = 0;
  int channels = 0;
  const std::vector<uint8_t> samples = decode(*file, w, h, channels);
  check(w == width && h == height);

  const uint32_t comps = kind.components();
  size_t at = 0;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* px = p.data.data() + y * p.stride + size_t{x} * p.channels;
      const uint32_t a = alpha ? px[comps] : 255;
      const auto un = [&](uint32_t c) -> uint32_t {
        if (a == 255) return c;
        if (a == 0) return 0;
        // Divides by alpha, rounding to nearest: c = 64 with a = 128 gives (16320 + 64) / 128 =
        // 128.
        return std::min<uint32_t>(255, (c * 255 + a / 2) / a);
      };
      if (kind == kx::ColorKind::cmyk()) {
        // Alpha is divided out of the inks and of black before they are added, so the clamp works
        // on full-strength values.
        const uint32_t black = un(px[3]);
        for (int i = 0; i < 3; ++i) check(samples[at++] == 255 - std::min<uint32_t>(255, un(px[i]) + black));
      } else if (channels == 1 && comps == 3) {
        // An RGB pixmap may be written with a single gray channel, which loses nothing only if all
        // three components of the pixel agree.
        check(px[0] == px[1] && px[1] == px[2] && samples[at++] == px[0]);
      } else {
        for (uint32_t i = 0; i < comps; ++i) check(samples[at++] == un(px[i]));
      }
      if (alpha) check(samples[at++] == a);
    }
  // All decoded samples must have been used; an extra channel in the file would leave some over.
  check(at == samples.size());
  return 0;
}
