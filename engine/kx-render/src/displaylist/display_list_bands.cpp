// The band renderer of display lists: each band of the target gets its own
// canvas, placed at the band's rectangle of the recording's device space,
// and replays only the items that meet it.
#include <algorithm>
#include <atomic>
#include <optional>
#include <vector>

#include "kx/core/worker_pool.h"
#include "kx/render/band_item_index.h"
#include "kx/render/band_raster.h"
#include "kx/render/band_stop.h"
#include "kx/render/canvas.h"
#include "kx/render/display_list.h"
#include "kx/render/renderer.h"

namespace kx {

namespace {

constexpr uint32_t kBandRows = 128;
constexpr uint64_t kBandPixels = uint64_t{1} << 17;

// One job is shared by all bands of a render. Its settings are fixed before the first band starts;
// after that only `done` and `stop` carry state between bands, and each band writes its own rows
// of the target. The pointers borrow from the arguments of render_items_in_bands.
struct BandJob {
  std::span<const DisplayItem> items;
  const BandItemIndex* index = nullptr;
  int32_t x = 0;
  int32_t y = 0;
  uint32_t band_rows = kBandRows;
  uint32_t bands = 0;
  Pixmap* target = nullptr;
  const RenderFlags* flags = nullptr;
  bool over_existing = false;
  bool bgra = false;
  RenderMonitor* monitor = nullptr;
  uint64_t clip_mask_bytes = 0;
  std::optional<BandStop> stop;
  std::atomic<uint32_t> done{0};
};

// Turns premultiplied RGBA into BGRA with straight alpha. Colours are divided by alpha with
// rounding, so 64 at alpha 128 becomes (64 * 255 + 64) / 128 = 128. Alpha 0 is handled apart
// because it cannot be divided by, and 255 needs no division.
void write_bgra_row(const uint8_t* src, uint8_t* dst, uint32_t width, bool alpha) {
  for (uint32_t x = 0; x < width; ++x, src += 4, dst += 4) {
    const uint32_t a = src[3];
    if (!alpha) {
      dst[0] = src[2], dst[1] = src[1], dst[2] = src[0], dst[3] = 255;
    } else if (a == 0) {
      dst[0] = dst[1] = dst[2] = dst[3] = 0;
    } else if (a == 255) {
      dst[0] = src[2], dst[1] = src[1], dst[2] = src[0], dst[3] = 255;
    } else {
      for (int c = 0; c < 3; ++c) dst[2 - c] = static_cast<uint8_t>(std::min<uint32_t>((src[c] * 255u + a / 2) / a, 255));
      dst[3] = static_cast<uint8_t>(a);
    }
  }
}

void draw_band(BandJob& job, uint32_t index) {
  if (job.stop->requested()) return;
  Pixmap& target = *job.target;
  const RenderFlags& flags = *job.flags;
  const uint32_t row0 = index * job.band_rows;
  // The last band is shorter when the height is not a multiple of band_rows.
  const uint32_t rows = std::min(job.band_rows, target.height - row0);
  const uint32_t width = target.width;
  // Worked out in 64 bits and then clamped, since an origin near the int32 limits plus a row
  // offset could overflow.
  const int64_t by = int64_t{job.y} + row0;
  const IRect band{job.x, static_cast<int32_t>(std::clamp<int64_t>(by, INT32_MIN, INT32_MAX)),
                   static_cast<int32_t>(std::min<int64_t>(int64_t{job.x} + width, INT32_MAX)),
                   static_cast<int32_t>(std::clamp<int64_t>(by + rows, INT32_MIN, INT32_MAX))};
  std::vector<uint32_t> kept;
  job.index->select(band, kept);
  // Only the rectangle the band's items reach is drawn and written: the
  // target already holds the background, or the pixels drawn over, elsewhere.
  IRect touched;
  for (const uint32_t i : kept) {
    if (const std::optional<IRect> b = job.items[i].drawing_bounds()) {
      touched = IRect::unite(touched, IRect::intersect(*b, band));
    }
  }
  if (!touched.is_empty()) {
    const bool antialias = !flags.no_antialias;
    const auto tw = static_cast<uint32_t>(touched.width());
    const auto th = static_cast<uint32_t>(touched.height());
    const auto tx = static_cast<uint32_t>(int64_t{touched.x0} - band.x0);
    // `tx` counts columns from the band's left edge, `ty` rows from the top of the whole target.
    // With job.y = 40 and row0 = 128 the band starts at 168, so items reaching up to 200 give ty =
    // 128 + 32 = 160.
    const auto ty = static_cast<uint32_t>(row0 + (int64_t{touched.y0} - band.y0));
    // The canvas keeps the band's full width: a canvas starting at another
    // column can round a pixel differently.
    const size_t canvas_stride = size_t{width} * 4;
    std::optional<Canvas> canvas;
    // Drawing over existing pixels starts the canvas from the target's own rows, widened to four
    // bytes with alpha 255 when there is no alpha. Otherwise it starts transparent or opaque
    // white.
    if (job.over_existing) {
      std::vector<uint8_t> pixels(canvas_stride * th);
      for (uint32_t r = 0; r < th; ++r) {
        const uint8_t* src = target.row(ty + r).data();
        uint8_t* dst = pixels.data() + size_t{r} * canvas_stride;
        if (flags.alpha) {
          std::copy_n(src, canvas_stride, dst);
        } else {
          for (uint32_t x = 0; x < width; ++x, src += 3, dst += 4) {
            dst[0] = src[0], dst[1] = src[1], dst[2] = src[2], dst[3] = 255;
          }
        }
      }
      canvas.emplace(std::move(Canvas::for_band(band.x0, touched.y0, width, th, antialias, std::move(pixels)).value()));
    } else {
      canvas.emplace(Canvas::create(band.x0, touched.y0, width, th, antialias, flags.alpha ? 0u : 0xFFFFFFFFu));
    }
    canvas->set_overprint_simulation(flags.overprint_preview);
    canvas->set_clip_mask_limit(job.clip_mask_bytes);
    // A band stopped part-way leaves the target's rows as they were.
    if (!replay_unless_stopped(*canvas, job.items, &kept, *job.stop)) return;
    const std::vector<uint8_t> pixels = std::move(*canvas).into_pixels();
    for (uint32_t r = 0; r < th; ++r) {
      const uint8_t* src = pixels.data() + size_t{r} * canvas_stride + size_t{tx} * 4;
      std::span<uint8_t> dst = target.row(ty + r).subspan(size_t{tx} * target.channels);
      if (job.bgra) {
        write_bgra_row(src, dst.data(), tw, flags.alpha);
      } else {
        convert_canvas_row({src, size_t{tw} * 4}, dst.first(size_t{tw} * target.channels), false, target.alpha);
      }
    }
  }
  // Bands without items count too, so the total reaches `bands` when nothing stops the render. In
  // a parallel run the progress calls may arrive out of order.
  const uint32_t done = job.done.fetch_add(1, std::memory_order_relaxed) + 1;
  if (job.monitor) job.monitor->progress(done, job.bands);
}

}  // namespace

uint32_t list_band_rows(uint32_t width, uint32_t height) {
  // Narrow targets get taller bands. Width 1024 gives exactly 128 rows and anything wider stays at
  // 128, while width 600 gives 131072 / 600 = 218.
  const uint64_t rows = std::max<uint64_t>(kBandRows, kBandPixels / std::max<uint32_t>(width, 1));
  return static_cast<uint32_t>(std::min<uint64_t>(height, rows));
}

Status render_items_in_bands(std::span<const DisplayItem> items, const BandItemIndex* index,
                             std::pair<int32_t, int32_t> origin, Pixmap& target, const RenderFlags& flags,
                             bool over_existing, const std::shared_ptr<RenderMonitor>& monitor, bool bgra,
                             uint64_t clip_mask_bytes) {
  // Besides saving work, this keeps band_rows from being 0 in the division below, which a height
  // of 0 would cause.
  if (target.width == 0 || target.height == 0) return ok_status();
  std::optional<BandItemIndex> own;
  if (!index) index = &own.emplace(items);
  BandJob job;
  job.items = items;
  job.index = index;
  job.x = origin.first;
  job.y = origin.second;
  job.band_rows = list_band_rows(target.width, target.height);
  // Rounded up: 800 rows in bands of 218 make 4 bands, the last with 146 rows.
  job.bands = (target.height + job.band_rows - 1) / job.band_rows;
  job.target = &target;
  job.flags = &flags;
  job.over_existing = over_existing;
  job.bgra = bgra;
  job.monitor = monitor.get();
  job.clip_mask_bytes = clip_mask_bytes;
  job.stop.emplace(monitor.get());
  if (band_lanes(target.width, target.height) >= 2 && job.bands >= 2) {
    parallel_for(job.bands, [&](size_t i) { draw_band(job, static_cast<uint32_t>(i)); });
  } else {
    for (uint32_t i = 0; i < job.bands; ++i) draw_band(job, i);
  }
  // A failure is reported ahead of a stop. In both cases the bands already finished stay in the
  // target.
  if (std::optional<Error> failure = job.stop->failure()) return *failure;
  if (job.stop->seen()) {
    if (monitor) monitor->mark_aborted();
    return abort_error();
  }
  return ok_status();
}

}  // namespace kx
