// JPEG 2000 files made at test time with opj_compress from planar raw
// pictures, and opj_decompress's decodes of them for reference.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../dct/jpeg_fixtures.h"
#include "kx/testing/corpus.h"
#include "kx/testing/jpx_skeleton.h"
#include "kx/testing/tools.h"

namespace kx::jpx_test {

using jpeg_test::Image;
using jpeg_test::make_picture;
using jpeg_test::read_bytes;
using jpeg_test::write_bytes;

inline bool tools_present() {
  return kx::testing::have_tool("opj_compress") && kx::testing::have_tool("opj_decompress");
}

class JpxDir {
 public:
  std::filesystem::path path(const std::string& name) const { return dir_.file(name); }

  // opj_compress over `img` (interleaved 8-bit); `sampling` is the raw
  // reader's per-component subsampling ("1x1:2x2:2x2"), whose components
  // are taken from the top-left samples. `ext` is j2k or jp2; `bits` is the
  // precision the samples are coded at (each still one byte here).
  std::vector<uint8_t> compress(const Image& img, const std::vector<std::string>& options, const std::string& name,
                                const std::string& ext = "j2k", const std::string& sampling = "", int bits = 8) {
    std::vector<uint8_t> planar;
    std::vector<std::pair<uint32_t, uint32_t>> factors(img.components, {1, 1});
    if (!sampling.empty()) {
      size_t at = 0;
      for (uint32_t c = 0; c < img.components; ++c) {
        factors[c] = {static_cast<uint32_t>(sampling[at] - '0'), static_cast<uint32_t>(sampling[at + 2] - '0')};
        at += 4;
      }
    }
    for (uint32_t c = 0; c < img.components; ++c) {
      const auto [dx, dy] = factors[c];
      for (uint32_t y = 0; y < img.height; y += dy) {
        for (uint32_t x = 0; x < img.width; x += dx) {
          planar.push_back(img.bytes[(size_t{y} * img.width + x) * img.components + c]);
        }
      }
    }
    std::string format = std::to_string(img.width) + "," + std::to_string(img.height) + "," +
                         std::to_string(img.components) + "," + std::to_string(bits) + ",u";
    if (!sampling.empty()) format += "@" + sampling;
    return compress_raw(planar, format, options, name, ext);
  }

  // opj_compress over planar raw samples (big-endian pairs above 8 bits)
  // described by the raw reader's format "w,h,components,bits,{u|s}".
  std::vector<uint8_t> compress_raw(const std::vector<uint8_t>& planar, const std::string& format,
                                    const std::vector<std::string>& options, const std::string& name,
                                    const std::string& ext = "j2k") {
    const auto src = path(name + ".raw");
    const auto out = path(name + "." + ext);
    write_bytes(src, planar);
    std::vector<std::string> argv{"opj_compress", "-i", src.string(), "-o", out.string(), "-F", format};
    argv.insert(argv.end(), options.begin(), options.end());
    auto r = kx::testing::run_tool(argv);
    EXPECT_TRUE(r && r->exit_code == 0) << "opj_compress failed for " << name;
    return read_bytes(out);
  }

  // opj_decompress's decode at `reduction`, as planar 8-bit samples (all
  // components brought to the first one's size at full resolution).
  std::vector<uint8_t> decompress(const std::vector<uint8_t>& file, uint8_t reduction, const std::string& name,
                                  const std::string& ext = "j2k") {
    auto out = try_decompress(file, reduction, name, ext);
    EXPECT_TRUE(out) << "opj_decompress failed for " << name;
    return out ? *out : std::vector<uint8_t>{};
  }

  // The same, or nothing when opj_decompress refuses the data.
  std::optional<std::vector<uint8_t>> try_decompress(const std::vector<uint8_t>& file, uint8_t reduction,
                                                     const std::string& name, const std::string& ext = "j2k") {
    const auto src = path(name + ".ref." + ext);
    const auto out = path(name + ".ref.raw");
    write_bytes(src, file);
    std::vector<std::string> argv{"opj_decompress", "-i", src.string(), "-o", out.string(),
                                  "-r", std::to_string(reduction), "-quiet"};
    // opj_decompress upsamples only at full resolution.
    if (reduction == 0) argv.push_back("-upsample");
    auto r = kx::testing::run_tool(argv);
    if (!r || r->exit_code != 0) return std::nullopt;
    return read_bytes(out);
  }

 private:
  kx::testing::TempDir dir_;
};

using Bytes = std::vector<uint8_t>;

using kx::testing::put32;

inline Bytes box(const char* type, const Bytes& content) {
  Bytes b;
  put32(b, static_cast<uint32_t>(content.size() + 8));
  b.insert(b.end(), type, type + 4);
  b.insert(b.end(), content.begin(), content.end());
  return b;
}

// A JP2 file around a codestream: signature, file type, a header of ihdr,
// an enumerated colr and `extra` boxes (pclr, cmap, cdef), and the stream.
inline Bytes jp2_file(const Bytes& codestream, uint32_t width, uint32_t height, uint16_t components, uint8_t bits,
                      uint8_t enumerated_space, const std::vector<Bytes>& extra = {}) {
  Bytes ihdr;
  put32(ihdr, height);
  put32(ihdr, width);
  ihdr.insert(ihdr.end(), {static_cast<uint8_t>(components >> 8), static_cast<uint8_t>(components),
                           static_cast<uint8_t>(bits - 1), 7, 0, 0});
  Bytes header = box("ihdr", ihdr);
  std::vector<Bytes> rest{box("colr", {1, 0, 0, 0, 0, 0, enumerated_space})};
  rest.insert(rest.end(), extra.begin(), extra.end());
  for (const Bytes& b : rest) header.insert(header.end(), b.begin(), b.end());
  Bytes out{0, 0, 0, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
  for (const Bytes& b : {box("ftyp", {'j', 'p', '2', ' ', 0, 0, 0, 0, 'j', 'p', '2', ' '}), box("jp2h", header),
                         box("jp2c", codestream)}) {
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

// Interleaved samples to planar.
inline std::vector<uint8_t> to_planar(const std::vector<uint8_t>& px, uint32_t channels) {
  std::vector<uint8_t> out(px.size());
  const size_t n = px.size() / channels;
  for (size_t i = 0; i < n; ++i) {
    for (uint32_t c = 0; c < channels; ++c) out[c * n + i] = px[i * channels + c];
  }
  return out;
}

}  // namespace kx::jpx_test
