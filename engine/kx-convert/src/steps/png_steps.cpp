#include "kx/convert/png_steps.h"

#include <chrono>
#include <cmath>
#include <limits>

#include "kx/core/conversion_output.h"
#include "kx/core/pool_cache.h"
#include "kx/writer/png_file.h"

namespace kx::conversion {
namespace {

using Clock = std::chrono::steady_clock;

uint64_t nanoseconds(Clock::duration d) {
  const auto n = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
  return n < 0 ? 0 : static_cast<uint64_t>(n);
}

// height x (width x channels + 1), or none past 64 bits.
bool small_png(const Pixmap& pixmap) {
  const uint64_t row = uint64_t{pixmap.width} * pixmap.channels + 1;
  if (pixmap.height != 0 && row > std::numeric_limits<uint64_t>::max() / pixmap.height) return false;
  return row * pixmap.height <= kSmallPngBytes;
}

}  // namespace

uint32_t rounded_resolution(float resolution) {
  const double r = std::round(static_cast<double>(resolution));
  if (!(r > 0)) return 0;
  if (r >= static_cast<double>(std::numeric_limits<uint32_t>::max())) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(r);
}

Status png_page_step(const PngConversion& conversion, uint64_t position) {
  const PagePlan& plan = conversion.plan[position];
  if (plan.known != 1) return ok_status();
  const uint64_t page = conversion.pages[position];
  const std::string& path = conversion.paths[position];
  RenderOptions options;
  const auto& m = plan.matrix;
  options.matrix = Matrix{m[0], m[1], m[2], m[3], m[4], m[5]};
  options.scale = conversion.resolution / 72;
  options.color = ColorKind::rgb();
  options.alpha = conversion.alpha;
  options.annotations = true;
  options.antialias = true;

  const Clock::time_point start = Clock::now();
  Result<Pixmap> pixmap = conversion.renderer->render_page(page, options);
  if (!pixmap) {
    if (pixmap.error().kind() == ErrorKind::Io) return pixmap.error();
    conversion.report->skip_page(page, pixmap.error());
    return ok_status();
  }
  pixmap->xres = pixmap->yres = conversion.rounded_resolution;
  const Clock::time_point rendered = Clock::now();

  const auto encode = [&] { return save_pixmap_png(*pixmap, path, conversion.compression); };
  Status written = small_png(*pixmap) ? encode() : run_in_pool(png_encode_threads(), encode);
  if (position == 0 && conversion.timings) {
    conversion.timings->render_ns = nanoseconds(rendered - start);
    conversion.timings->encode_ns = nanoseconds(Clock::now() - rendered);
  }
  if (!written && written.error().kind() == ErrorKind::Io) return with_path_context(written.error(), "cannot write", path);
  return written;
}

}  // namespace kx::conversion
