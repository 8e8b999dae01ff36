/*
 * Renders one PDF page to 8-bit pixels with an outside program, mutool or pdftoppm, and measures
 * how far two rasters differ. render_reference saves PDF bytes to a file and passes it to
 * render_reference_page, which runs the tool and loads the image it wrote through read_pnm. A
 * missing tool, a failed run and an unreadable image come back alike as nullopt. compare_rasters
 * stands apart from this path and takes two rasters from whatever source.
 */
#include "kx/testing/reference_render.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"

namespace kx::testing {

std::optional<Raster8> read_pnm(const std::string& bytes) {
  std::istringstream in(bytes);
  std::string magic;
  uint32_t w = 0, h = 0, maxval = 0;
  // A maxval of 255 means one byte a sample, which is what the raw read below relies on. A header
  // holding a # comment line fails the number parse and is refused.
  if (!(in >> magic >> w >> h >> maxval) || (magic != "P5" && magic != "P6") || maxval != 255) return std::nullopt;
  in.get();  // the single white-space byte before the samples
  Raster8 im{w, h, magic == "P5" ? 1u : 3u, {}};
  // Widening w first keeps the product out of 32-bit arithmetic. A 612 x 792 P6 image needs 612 *
  // 792 * 3 = 1454112 bytes.
  im.px.resize(size_t{w} * h * im.channels);
  // Fewer samples than the header promises is a failure; bytes after the last sample are ignored.
  if (!in.read(reinterpret_cast<char*>(im.px.data()), static_cast<std::streamsize>(im.px.size()))) return std::nullopt;
  return im;
}

std::string to_pnm(const Raster8& im) {
  return std::string(im.channels == 1 ? "P5\n" : "P6\n") + std::to_string(im.width) + " " +
         std::to_string(im.height) + "\n255\n" + std::string(im.px.begin(), im.px.end());
}

std::optional<Raster8> render_reference(const std::string& tool, const std::string& pdf, bool gray,
                                        const std::filesystem::path& dir) {
  if (!have_tool(tool)) return std::nullopt;
  const auto in = dir / (tool + "-page.pdf");
  write_file(in, pdf);
  // At 72 dpi one pixel is one PDF point, so a 612 x 792 page gives a raster of that size.
  return render_reference_page(tool, in, 1, 72, gray, dir);
}

std::optional<Raster8> render_reference_page(const std::string& tool, const std::filesystem::path& pdf, uint32_t page,
                                             uint32_t dpi, bool gray, const std::filesystem::path& dir,
                                             bool annotations) {
  if (!have_tool(tool)) return std::nullopt;
  // pdftoppm gets this stem and adds .pgm or .ppm itself, while mutool is given the full name in
  // `out`.
  const auto stem = dir / (tool + "-page");
  const std::filesystem::path out = stem.string() + (gray ? ".pgm" : ".ppm");
  // The name depends only on tool, directory and gray, so an image left by an earlier page would
  // otherwise pass the exists check below.
  std::filesystem::remove(out);
  const std::string p = std::to_string(page), r = std::to_string(dpi);
  std::optional<ToolOutput> run;
  if (tool == "mutool") {
    // timeout ends a hung tool after 60 seconds with a non-zero exit code, which then reads as a
    // failed render.
    run = run_tool({"timeout", "60", "mutool", "draw", "-q", "-O", "0", "-r", r, "-c", gray ? "gray" : "rgb", "-o",
                    out.string(), pdf.string(), p});
  } else {
    // -cropbox: the page as mutool and we draw it (pdftoppm draws the media box by default).
    std::vector<std::string> argv{"timeout", "60", "pdftoppm", "-r", r, "-singlefile", "-f", p, "-l", p, "-cropbox"};
    if (!annotations) argv.push_back("-hide-annotations");
    if (gray) argv.push_back("-gray");
    argv.insert(argv.end(), {pdf.string(), stem.string()});
    run = run_tool(argv);
  }
  if (!run || run->exit_code != 0 || !std::filesystem::exists(out)) return std::nullopt;
  return read_pnm(read_file(out));
}

PixelDiff compare_rasters(const Raster8& ours, const Raster8& ref) {
  PixelDiff d;
  // Rasters of unlike shape, or empty ones, return d as constructed; its fields are zeroed only
  // past this point, so a result of zeros comes from a real comparison.
  if (ours.width != ref.width || ours.height != ref.height || ours.channels != ref.channels || ours.px.empty()) return d;
  const uint32_t w = ours.width, h = ours.height, n = ours.channels;
  // Largest difference in one channel, not the sum: (10, 200, 30) against (12, 190, 30) gives 10.
  auto diff = [n](const uint8_t* a, const uint8_t* b) {
    int m = 0;
    for (uint32_t c = 0; c < n; ++c) m = std::max(m, std::abs(a[c] - b[c]));
    return m;
  };
  // True when the pixel equals its neighbours exactly. Neighbours beyond the border are skipped,
  // so a corner pixel is checked against three.
  auto flat = [&](const Raster8& im, uint32_t x, uint32_t y) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        // Signed 64-bit coordinates let x = 0 step to -1 and be rejected, where uint32_t would
        // wrap.
        const int64_t qx = int64_t{x} + dx, qy = int64_t{y} + dy;
        if (qx < 0 || qy < 0 || qx >= w || qy >= h) continue;
        if (diff(im.at(x, y), im.at(static_cast<uint32_t>(qx), static_cast<uint32_t>(qy))) != 0) return false;
      }
    }
    return true;
  };
  d.off = 0;
  d.max_flat = 0;
  d.max_near = 0;
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      // Each of our pixels is matched to the closest value in the 3 x 3 block of ref around it,
      // which forgives an edge drawn one pixel away. The search runs one way, so swapping the
      // arguments can change the result.
      int best = 255;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int64_t qx = int64_t{x} + dx, qy = int64_t{y} + dy;
          if (qx < 0 || qy < 0 || qx >= w || qy >= h) continue;
          best = std::min(best, diff(ours.at(x, y), ref.at(static_cast<uint32_t>(qx), static_cast<uint32_t>(qy))));
        }
      }
      d.max_near = std::max(d.max_near, best);
      // A best difference of 16 is still accepted; 17 counts as off.
      if (best > 16) ++d.off;
      // Pixels are compared in place only where both rasters are flat, so edge smoothing does not
      // raise max_flat but a wrong fill colour does.
      if (flat(ours, x, y) && flat(ref, x, y)) d.max_flat = std::max(d.max_flat, diff(ours.at(x, y), ref.at(x, y)));
    }
  }
  d.off_share = static_cast<double>(d.off) / (static_cast<double>(w) * h);
  return d;
}

}  // namespace kx::testing
