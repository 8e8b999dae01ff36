#include "kx/render/renderer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "kx/core/decode_reader.h"
#include "kx/core/document.h"
#include "kx/core/page.h"
#include "kx/core/worker_pool.h"
#include "kx/float_to_int.h"
#include "kx/render/background_fill.h"
#include "kx/render/band_raster.h"
#include "kx/render/contained_render.h"
#include "kx/render/page_preload.h"
#include "kx/render/render_interpreter.h"
#include "kx/render/render_statics.h"
#include "kx/render/side_tasks.h"
#include "kx/render/spare_page_buffer.h"

namespace kx {

namespace {

// Pool threads that write a spare buffer's background while the content is
// read. One wrote about 1 MB of a letter page at 150 dpi in the 0.15 ms a
// light page's content took (writing lines another core wrote last); four
// wrote the whole 6 MB. Never more than leave a core to the thread that
// reads the content: on a pool of two, two threads filling held it off
// its core, and small pages took longer than on one thread.
constexpr size_t kFillThreads = 4;

std::string scale_text(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buf[64];
  const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
  return std::string(buf, end);
}

uint32_t resolution(const RenderOptions& options) {
  const double s = options.matrix ? std::sqrt(std::fabs(double{options.matrix->a} * options.matrix->d -
                                                        double{options.matrix->b} * options.matrix->c))
                                  : double{options.scale};
  const double dpi = round_half_away(72.0 * s);
  return static_cast<uint32_t>(std::clamp(std::isnan(dpi) ? 1.0 : dpi, 1.0, 1000000.0));
}

}  // namespace

Renderer::Renderer(std::shared_ptr<const Document> doc)
    : doc_(std::move(doc)), caches_(std::make_shared<RenderCaches>(*doc_)), limits_(doc_->limits()) {}

Result<Pixmap> Renderer::render_page(uint64_t index, const RenderOptions& options) const {
  return contain_render<Pixmap>([&] { return draw_page(index, options); });
}

Result<Pixmap> Renderer::draw_page(uint64_t index, const RenderOptions& options) const {
  // Finding the page may flatten a damaged tree of a million pages: the monitor is asked there too.
  CallerStop stop{nullptr, abort_error()};
  if (options.monitor) stop.asked = [monitor = options.monitor] { return monitor->should_stop(); };
  Result<Page> page = doc_->page(index, stop);
  if (!page) return page.error();
  if (!options.matrix && !(std::isfinite(options.scale) && options.scale > 0)) {
    return Error::invalid_argument("bad scale " + scale_text(options.scale));
  }
  const Matrix device = options.matrix ? *options.matrix : page->device_matrix(options.scale);
  Result<IRect> area = device_box(page->crop_box, device);
  if (!area) return area.error();
  const ColorKind::Tag tag = options.color.tag();
  if (tag != ColorKind::Tag::Gray && tag != ColorKind::Tag::Rgb) {
    return Error::unsupported("output colour space " + options.color.name());
  }
  const bool gray = tag == ColorKind::Tag::Gray;
  const auto width = static_cast<uint32_t>(area->width());
  const auto height = static_cast<uint32_t>(area->height());

  const uint32_t lanes = band_lanes(width, height);
  // Bands as tall as a one-thread render's (many, for the pool's threads to
  // share); the pixels do not depend on the band height.
  const uint32_t rows = options.band_rows != 0 ? options.band_rows : band_rows_for(width, height, 1);
  const uint64_t r = std::max<uint32_t>(rows, 1);
  const uint64_t bands = (height + r - 1) / r;
  // Counted at the taller bands a page with meshes may be drawn in: the
  // content is not read yet.
  const uint64_t counted_rows = std::max<uint64_t>(r, mesh_band_rows(width));
  // A small page with heavy paths is drawn on the whole pool all the same,
  // its bands at once holding up to the page's canvas.
  const uint64_t small_on_pool_rows = lanes < 2 && expected_pool_threads() > 1 ? height : 0;
  const uint64_t buffers =
      std::max(std::min<uint64_t>(height, counted_rows) * std::min<uint64_t>(lanes, bands), small_on_pool_rows) *
      width * 4;
  const uint32_t channels = (gray ? 1 : 3) + (options.alpha ? 1 : 0);
  if (Status s = check_page_pixmap_budget(width, height, channels, buffers, limits_); !s) return s.error();

  // The page's rows are appended as the bands write them, so the buffer is
  // never cleared first. A spare buffer of the page's size is written in
  // place instead.
  const bool pool_page = lanes >= 2 && worker_thread_count() > 1;
  Result<Pixmap> made = page_pixmap(width, height, options.color, options.alpha, limits_);
  if (!made) return made.error();
  made->xres = made->yres = resolution(options);
  Pixmap& pixmap = *made;
  const bool in_place = !pixmap.data.empty();

  const Matrix render = Matrix::concat(device, Matrix::translate(static_cast<float>(-area->x0),
                                                                 static_cast<float>(-area->y0)));
  Result<DecodeReader> content = doc_->page_content_streams(*page);
  if (!content) return content.error();

  const IRect clip{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
  RenderInterpreter interp(doc_, caches_, render, clip, index);
  interp.set_flush_limit(std::clamp<uint64_t>(uint64_t{width} * height / 2, 0x200000, 0x400000));
  if (options.monitor) interp.set_monitor(options.monitor);
  interp.set_batch_glyph_masks(true);
  BandParams params;
  params.background = options.alpha ? std::array<uint8_t, 4>{0, 0, 0, 0} : std::array<uint8_t, 4>{255, 255, 255, 255};
  params.band_rows = rows;
  params.gray = gray;
  params.alpha = options.alpha;
  params.antialias = options.antialias;
  // The first rasterisation writes every row, background included.
  params.fill_unused = true;
  params.monitor = options.monitor.get();
  params.append_rows = !in_place;
  params.clip_mask_bytes = limits_.clip_mask_bytes;
  // A large page on a pool: the background is written on pool threads
  // while the content is read (see BackgroundFill): appended, or over a
  // spare buffer in place, where it is completed before the bands draw.
  std::optional<BackgroundFill> background;
  if (pool_page && pixmap.stride == size_t{width} * channels) {
    background.emplace(pixmap, options.alpha ? uint8_t{0} : uint8_t{255}, static_cast<size_t>(r) * pixmap.stride,
                       size_t{height} * pixmap.stride,
                       std::clamp<size_t>(worker_thread_count(), 2, kFillThreads + 1) - 1);
  }
  auto stop_background = [&] {
    if (!background) return;
    background->stop();
    params.background_written = in_place;
  };
  bool drawn_before = false;
  bool bands_stopped = false;
  std::optional<Error> bands_failure;
  // A Gray page holds its items to the end: its bands are reduced from
  // RGBA and cannot be drawn over.
  if (!gray) {
    interp.set_flush_sink([&](DisplayItems batch) {
      if (bands_stopped) return;
      stop_background();
      if (Status drawn = rasterise_in_bands(params, batch, pixmap, drawn_before); !drawn) {
        bands_stopped = true;
        bands_failure = drawn.error();
      }
      drawn_before = true;
    });
  }

  // The page's fonts load on idle pool threads while the recording runs;
  // the recording waits only for a font it needs that is still loading.
  const std::vector<std::unique_ptr<SideTask>> font_loads = font_preload_tasks(doc_, caches_, page->resources);
  const std::vector<SideTask*> side = side_task_list(font_loads);

  auto reader = std::make_shared<DecodeReader>(std::move(*content));
  const Object resources = Object::from_dict(page->resources);
  Recording recording;
  run_beside(
      [&] {
        const bool saved = interp.save_state();
        interp.run_content(
            ContentSource::from_reader([reader](std::span<uint8_t> out) { return reader->read(out); }), resources);
        if (saved) interp.restore_state();
        if (options.annotations && !page->annots.empty() && !interp.stopped() && !bands_stopped) {
          interp.draw_annotations(page->annots, render, resources, page->rotation);
        }
        if (!interp.aborted() && !bands_stopped) recording = interp.finish();
      },
      side);
  if (bands_failure) return *bands_failure;
  if (interp.failure()) return *interp.failure();
  if (interp.aborted() || bands_stopped) return abort_error();
  if (reader->failure()) return *reader->failure();
  stop_background();
  KX_TRY(rasterise_in_bands(params, recording.items, pixmap, drawn_before));
  return std::move(pixmap);
}

Result<Pixmap> render_page_once(std::shared_ptr<const Document> doc, uint64_t index, const RenderOptions& options) {
  return Renderer(std::move(doc)).render_page(index, options);
}

}  // namespace kx
