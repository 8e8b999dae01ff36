// Skew detection and deskew of a scanned-looking page through the C
// interface beside ImageMagick's `convert in.png -deskew 40% out.png` (run
// as a program, so its start-up and PNG decoding and encoding are inside
// its time). The page: tracemonkey's first page rendered at 300 dpi,
// written as PNG and turned 3 degrees counter-clockwise by `convert
// -rotate -3` on white; both sides start from that file. Ours is measured
// in memory (kx_pixmap_detect_skew, then kx_pixmap_deskew by the angle
// found), and apart from it the PNG decoding (libpng) and encoding
// (kx_pixmap_png, fast) a program doing what convert does would add.
// Goal: ours at most half of ImageMagick's time. Medians of --runs runs
// (default 5), the sides alternating.
// Usage: skew_bench [--runs N]
#include <png.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kxengine.h"
#include "median.h"
#include "run_program.h"

namespace {

using kx_bench::run_program;
using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Rgb {
  std::vector<uint8_t> pixels;
  KxPixmap pix{};
};

bool decode_png(const std::string& path, Rgb& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) return false;
  out.pix = KxPixmap{static_cast<int32_t>(image.width), static_cast<int32_t>(image.height), 3,
                     size_t{image.width} * 3, out.pixels.data(), out.pixels.size()};
  return true;
}

bool write_page_png(const std::string& path) {
  const std::string pdf = std::string(KX_SHARED_DIR) + "/corpus/pdfjs/tracemonkey.pdf";
  KxDocument* doc = nullptr;
  if (kx_open(pdf.c_str(), nullptr, &doc) != 0) return false;
  KxPixmap page{};
  KxBuffer png{};
  const bool ok = kx_render_page(doc, 0, 300.0f / 72.0f, 0, &page) == 0 && kx_pixmap_png(&page, -1, &png) == 0;
  if (ok) std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data), long(png.len));
  kx_free_buffer(&png);
  kx_free_pixmap(&page);
  kx_close(doc);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[++i]));

  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kx_skew_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string straight = (dir / "straight.png").string();
  const std::string turned = (dir / "turned.png").string();
  const std::string theirs = (dir / "deskewed_im.png").string();
  if (!write_page_png(straight)) {
    std::fprintf(stderr, "rendering tracemonkey.pdf failed: %s\n", kx_last_error());
    return 1;
  }
  if (run_program({"convert", straight, "-background", "white", "-rotate", "-3", turned}) < 0) {
    std::fprintf(stderr, "convert -rotate failed\n");
    return 1;
  }
  Rgb page;
  if (!decode_png(turned, page)) return 1;

  std::vector<double> ours, io, magick;
  float angle = 0;
  for (int run = 0; run < runs; ++run) {
    auto start = Clock::now();
    angle = kx_pixmap_detect_skew(&page.pix);
    KxPixmap level{};
    if (kx_pixmap_deskew(&page.pix, angle, &level) != 0) {
      std::fprintf(stderr, "deskew failed: %s\n", kx_last_error());
      return 1;
    }
    ours.push_back(ms_since(start));

    start = Clock::now();
    Rgb decoded;
    KxBuffer png{};
    if (!decode_png(turned, decoded) || kx_pixmap_png(&level, 100, &png) != 0) return 1;
    io.push_back(ms_since(start));
    kx_free_buffer(&png);
    kx_free_pixmap(&level);

    magick.push_back(run_program({"convert", turned, "-deskew", "40%", theirs}));
    if (magick.back() < 0) {
      std::fprintf(stderr, "convert -deskew failed\n");
      return 1;
    }
  }
  const double m_ours = median(ours), m_io = median(io), m_magick = median(magick);
  std::printf("page %dx%d, detected %.1f degrees, %d runs\n", page.pix.width, page.pix.height, angle, runs);
  std::printf("ours (detect + deskew)      %8.1f ms  ratio %.3f  goal 0.5: %s\n", m_ours, m_ours / m_magick,
              m_ours <= 0.5 * m_magick ? "met" : "missed");
  std::printf("ours + PNG decode and encode %7.1f ms  ratio %.3f\n", m_ours + m_io, (m_ours + m_io) / m_magick);
  std::printf("convert -deskew 40%%         %8.1f ms\n", m_magick);
  std::filesystem::remove_all(dir);
  return 0;
}
