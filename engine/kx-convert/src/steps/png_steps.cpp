/*
 * Renders one planned page to a pixmap and saves it as a PNG file at the path sharing its list
 * position. Render failures other than I/O become skipped pages in the report, while any save
 * failure is returned. The first position also leaves its render and encode times in the
 * conversion's timings.
 */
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
  // A negative count cast to unsigned would wrap to a huge time.
  return n < 0 ? 0 : static_cast<uint64_t>(n);
}

// height x (width x channels + 1), or none past 64 bits.
bool small_png(const Pixmap& pixmap) {
  const uint64_t row = uint64_t{pixmap.width} * pixmap.channels + 1;
  // Dividing avoids overflowing the product; a zero height must not reach the division.
  if (pixmap.height != 0 && row > std::numeric_limits<uint64_t>::max() / pixmap.height) return false;
  return row * pixmap.height <= kSmallPngBytes;
}

}  // namespace

RenderOptions png_render_options(const Matrix& matrix, const PngSettings& settings) {
  RenderOptions options;
  options.matrix = matrix;
  // PDF units are 1/72 inch: at 96 dpi the scale is 4/3, so 612 units become 816 pixels.
  options.scale = settings.resolution / 72;
  options.color = ColorKind::rgb();
  options.alpha = settings.alpha;
  options.annotations = true;
  options.antialias = true;
  return options;
}

Status png_page_step(const PngConversion& conversion, uint64_t position) {
  const PagePlan& plan = conversion.plan[position];
  if (plan.known != 1) return ok_status();
  const uint64_t page = conversion.pages[position];
  const std::string& path = conversion.paths[position];
  const auto& m = plan.matrix;
  const RenderOptions options = png_render_options(Matrix{m[0], m[1], m[2], m[3], m[4], m[5]}, conversion.settings);

  const Clock::time_point start = Clock::now();
  Result<Pixmap> pixmap = conversion.renderer->render_page(page, options);
  if (!pixmap) {
    if (pixmap.error().kind() == ErrorKind::Io) return pixmap.error();
    conversion.report->skip_page(page, pixmap.error());
    return ok_status();
  }
  // Whole number for the file only; 72.5 is stored as 73, but drawing used 72.5.
  pixmap->xres = pixmap->yres = conversion.settings.rounded_resolution();
  const Clock::time_point rendered = Clock::now();

  const PngCompression choice = conversion.settings.compression.value_or(PngCompression::default_choice());
  const auto encode = [&] { return save_pixmap_png(*pixmap, path, choice); };
  // Small images are encoded on the calling thread, without entering the encode pool.
  Status written = small_png(*pixmap) ? encode() : run_in_pool(png_encode_threads(), encode);
  if (position == 0 && conversion.timings) {
    conversion.timings->render_ns = nanoseconds(rendered - start);
    conversion.timings->encode_ns = nanoseconds(Clock::now() - rendered);
  }
  if (!written && written.error().kind() == ErrorKind::Io) return with_path_context(written.error(), "cannot write", path);
  return written;
}

}  // namespace kx::conversion
