// JPEG files made at test time with cjpeg (and jpegtran), decoded by djpeg
// for reference, in a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "kx/testing/tools.h"

namespace kx::jpeg_test {

// Draws synthetic pictures, passes them through external JPEG tools and measures how far two
// decodes lie apart. make_picture fills an Image, and JpegDir writes it as PNM, runs a tool on it
// and reads the result file back into memory. The tools' files share one temporary folder that
// lives as long as its JpegDir, while the returned bytes and images do not depend on it. djpeg's
// output returns through read_pnm as an Image, whose bytes compare can set against a decoder's.
struct Image {
  uint32_t width = 0, height = 0, components = 0;
  std::vector<uint8_t> bytes;
};

// A file that cannot be opened yields an empty vector, because the iterator of a failed stream
// already equals the end iterator.
inline std::vector<uint8_t> read_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const std::filesystem::path& p, const std::vector<uint8_t>& b) {
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<long>(b.size()));
}

// A photo-like test picture: smooth colour gradients, with hard edges and
// noise in brightness only (as in photographs, colour changes slowly).
inline Image make_picture(uint32_t w, uint32_t h, uint32_t comps, uint32_t seed, int noise = 12) {
  // Widening to size_t first keeps the product from wrapping in 32 bits.
  Image img{w, h, comps, std::vector<uint8_t>(size_t{w} * h * comps)};
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> jitter(-noise, noise);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      // Integer division cuts the picture into tiles 37 wide and 23 high, and one tile in three
      // along each row is 50 brighter: at (37, 46) the sum is 1 + 2 = 3, so the tile is bright.
      // The jitter is drawn once a pixel and shared by its components, which keeps noise out of
      // the colour.
      const int light = (((x / 37) + (y / 23)) % 3 == 0 ? 50 : 0) + jitter(rng);
      for (uint32_t c = 0; c < comps; ++c) {
        const int base = c == 0 ? static_cast<int>(x * 160 / (w + 1)) : c == 1 ? static_cast<int>(y * 160 / (h + 1))
                                                                              : static_cast<int>((x + y) * 80 / (w + h));
        const int v = base + 40 + light;
        // The clamp is needed even at the default noise: 159 + 40 + 50 + 12 = 261 would wrap to 5.
        img.bytes[(size_t{y} * w + x) * comps + c] = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
      }
    }
  }
  return img;
}

// One component becomes P5 and any other count P6, whose pixels have three samples, so
// `components` has to be 1 or 3.
inline void write_pnm(const std::filesystem::path& p, const Image& img) {
  std::ofstream out(p, std::ios::binary);
  out << (img.components == 1 ? "P5" : "P6") << "\n" << img.width << " " << img.height << "\n255\n";
  out.write(reinterpret_cast<const char*>(img.bytes.data()), static_cast<long>(img.bytes.size()));
}

inline Image read_pnm(const std::filesystem::path& p) {
  const std::vector<uint8_t> raw = read_bytes(p);
  Image img;
  size_t at = 0;
  // Stops on the whitespace after the token without consuming it, which the step to the first
  // sample relies on.
  auto token = [&]() {
    while (at < raw.size() && std::isspace(raw[at])) ++at;
    std::string t;
    while (at < raw.size() && !std::isspace(raw[at])) t.push_back(static_cast<char>(raw[at++]));
    return t;
  };
  const std::string magic = token();
  img.components = magic == "P5" ? 1 : 3;
  img.width = static_cast<uint32_t>(std::stoul(token()));
  img.height = static_cast<uint32_t>(std::stoul(token()));
  token();
  // Exactly one whitespace byte ends the header. Skipping more would swallow samples whose values
  // look like whitespace, such as 10 or 32. For "P5\n4 2\n255\n" the samples start at byte 11.
  ++at;
  img.bytes.assign(raw.begin() + static_cast<long>(at), raw.end());
  return img;
}

class JpegDir {
 public:
  JpegDir() {
    // The process id keeps test programs running at once apart, and the counter keeps several
    // objects within one process apart.
    dir_ = std::filesystem::temp_directory_path() /
           ("kx_dct_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++));
    std::filesystem::create_directories(dir_);
  }
  ~JpegDir() { std::filesystem::remove_all(dir_); }

  static bool tools_present() {
    return kx::testing::have_tool("cjpeg") && kx::testing::have_tool("djpeg") && kx::testing::have_tool("jpegtran");
  }

  std::filesystem::path path(const std::string& name) const { return dir_ / name; }

  // cjpeg with `options` over `img`; the file's bytes.
  std::vector<uint8_t> cjpeg(const Image& img, const std::vector<std::string>& options, const std::string& name) {
    const auto src = path(name + ".pnm");
    const auto out = path(name + ".jpg");
    write_pnm(src, img);
    std::vector<std::string> argv{"cjpeg"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.insert(argv.end(), {"-outfile", out.string(), src.string()});
    auto r = kx::testing::run_tool(argv);
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. After a
    // failure the call still goes on to read the output file.
    EXPECT_TRUE(r && r->exit_code == 0) << "cjpeg failed for " << name;
    return read_bytes(out);
  }

  // jpegtran with `options` over `jpeg`.
  std::vector<uint8_t> jpegtran(const std::vector<uint8_t>& jpeg, const std::vector<std::string>& options,
                                const std::string& name) {
    // The input has its own suffix, so the tool never reads and writes the same file. The output
    // shares its name with cjpeg's, so reusing `name` replaces that file.
    const auto src = path(name + ".in.jpg");
    const auto out = path(name + ".jpg");
    write_bytes(src, jpeg);
    std::vector<std::string> argv{"jpegtran"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.insert(argv.end(), {"-outfile", out.string(), src.string()});
    auto r = kx::testing::run_tool(argv);
    EXPECT_TRUE(r && r->exit_code == 0) << "jpegtran failed for " << name;
    return read_bytes(out);
  }

  // djpeg's decode of `jpeg` (with extra options such as -scale 1/2).
  Image djpeg(const std::vector<uint8_t>& jpeg, const std::vector<std::string>& options, const std::string& name) {
    const auto src = path(name + ".ref.jpg");
    const auto out = path(name + ".ref.pnm");
    write_bytes(src, jpeg);
    std::vector<std::string> argv{"djpeg", "-pnm"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.insert(argv.end(), {"-outfile", out.string(), src.string()});
    auto r = kx::testing::run_tool(argv);
    EXPECT_TRUE(r && r->exit_code == 0) << "djpeg failed for " << name;
    return read_pnm(out);
  }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  std::filesystem::path dir_;
};

// `max` and `mean` stay 0 when the sizes differ, so `same_size` has to be checked before they mean
// anything.
struct Diff {
  int max = 0;
  double mean = 0;
  bool same_size = false;
};

// Takes the absolute difference sample by sample: {10, 20} against {13, 20} gives max 3 and mean
// 1.5. Two empty inputs count as the same size with no difference.
inline Diff compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  Diff d;
  d.same_size = a.size() == b.size();
  if (!d.same_size || a.empty()) return d;
  uint64_t sum = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const int e = std::abs(int{a[i]} - int{b[i]});
    d.max = std::max(d.max, e);
    sum += static_cast<uint64_t>(e);
  }
  d.mean = static_cast<double>(sum) / static_cast<double>(a.size());
  return d;
}

}  // namespace kx::jpeg_test
