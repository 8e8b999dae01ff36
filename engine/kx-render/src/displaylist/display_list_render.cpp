/*
 * Renders a display list to pixels, either into a new pixmap or over one the caller already has.
 * Both paths get the full matrix and the page's device box from the list, settle where the target
 * lies in device space, and leave the drawing to the list's recording(). Drawing is done in RGB or
 * BGRA; gray output is converted afterwards. The public entry points run their work inside
 * contain_render.
 */
#include "kx/render/display_list_render.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "kx/core/worker_pool.h"
#include "kx/float_to_int.h"
#include "kx/render/contained_render.h"
#include "kx/render/pixel_layout.h"
#include "kx/render/renderer.h"
#include "kx/render/spare_page_buffer.h"

namespace kx {

namespace {

constexpr size_t kParallelFillBytes = 33554431;
constexpr size_t kFillChunk = size_t{1} << 20;

// Every byte `value`, a huge buffer on the pool.
void fill_page(std::vector<uint8_t>& data, uint8_t value) {
  if (data.empty()) return;
  if (data.size() <= kParallelFillBytes) {
    std::memset(data.data(), value, data.size());
    return;
  }
  // Rounded up so that the tail gets its own chunk: 33554432 bytes make 32 chunks, and one byte
  // more makes a 33rd that sets a single byte.
  const size_t chunks = (data.size() + kFillChunk - 1) / kFillChunk;
  parallel_for(chunks, [&](size_t i) {
    const size_t begin = i * kFillChunk;
    std::memset(data.data() + begin, value, std::min(kFillChunk, data.size() - begin));
  });
}

uint32_t resolution_of(const Matrix& m) {
  // The scale is the square root of the area factor, so uneven scaling gives a middle value: 2 by
  // 8 counts as 4, or 288 dpi. The result is kept between 1 and 1000000, and NaN becomes 1.
  const double dpi = round_half_away(72.0 * std::sqrt(std::fabs(double{m.a} * m.d - double{m.b} * m.c)));
  return static_cast<uint32_t>(std::clamp(std::isnan(dpi) ? 1.0 : dpi, 1.0, 1000000.0));
}

}  // namespace

Result<Pixmap> new_page_pixmap(uint32_t width, uint32_t height, ColorKind kind, bool alpha, const Limits& limits,
                              uint8_t fill) {
  KX_TRY_ASSIGN(Pixmap pixmap, page_pixmap(width, height, kind, alpha, limits));
  // Each byte written once: a spare's old bytes overwritten, a new buffer's
  // made as zeros or grown with the fill (its room is there already); only a
  // huge one is zeroed before it is filled on the pool.
  const size_t bytes = pixmap.stride * size_t{height};
  // The branches rely on the buffer being either full size or empty. The insert below appends, so
  // a partly filled buffer would end up too long.
  if (pixmap.data.size() == bytes) {
    fill_page(pixmap.data, fill);
  } else if (fill == 0) {
    pixmap.data.resize(bytes);
  } else if (bytes <= kParallelFillBytes) {
    pixmap.data.insert(pixmap.data.end(), bytes, fill);
  } else {
    pixmap.data.resize(bytes);
    fill_page(pixmap.data, fill);
  }
  pixmap.xres = pixmap.yres = 72;
  return pixmap;
}

Result<Pixmap> render_display_list_into(const DisplayListPtr& list, const Matrix& m, std::optional<IRect> clip,
                                        const RenderFlags& flags, const std::shared_ptr<RenderMonitor>& monitor,
                                        bool bgra) {
  if (!list) return Error::invalid_argument("no display list");
  KX_TRY_ASSIGN(auto full, list->device_matrix(m));
  KX_TRY_ASSIGN(IRect device, device_box(full.second, full.first));
  // The clip only picks the part to draw. `device` stays the whole page's box and goes to
  // recording() as well, so different clips of a page can share one recording.
  const IRect target = clip ? *clip : device;
  if (target.x0 >= target.x1 || target.y0 >= target.y1) return Error::invalid_argument("empty clip rectangle");
  const int64_t w64 = target.width();
  const int64_t h64 = target.height();
  if (w64 > UINT32_MAX || h64 > UINT32_MAX) {
    return Error::limit("page pixmap " + std::to_string(w64) + "x" + std::to_string(h64) +
                        " is too large (more than 1048576 pixels on a side)");
  }
  const auto w = static_cast<uint32_t>(w64);
  const auto h = static_cast<uint32_t>(h64);
  // Gray with alpha takes 2 channels and RGB without alpha 3; BGRA takes 4 even when no alpha was
  // asked for.
  const uint32_t channels = bgra ? 4 : (flags.gray ? 1 : 3) + (flags.alpha ? 1 : 0);
  KX_TRY(check_page_pixmap_budget(w, h, channels, uint64_t{list_band_rows(w, h)} * w * 8, list->limits()));
  // The background must be complete here, because the bands write only where items reach. It is
  // transparent with alpha and white without; for BGRA without alpha the 0xFF fill also makes the
  // fourth byte opaque.
  KX_TRY_ASSIGN(Pixmap out, new_page_pixmap(w, h, ColorKind::rgb(), flags.alpha || bgra, list->limits(),
                                            flags.alpha ? 0 : 0xFF));
  out.x = target.x0;
  out.y = target.y0;
  out.xres = out.yres = resolution_of(m);
  KX_TRY(list->recording(full.first, device, target, out, flags, monitor, false, bgra));
  // The gray flag has no effect on BGRA output.
  if (flags.gray && !bgra) out = pixmap_rgb_to_gray(out);
  return out;
}

Result<Pixmap> render_display_list(const DisplayListPtr& list, const Matrix& m, std::optional<IRect> clip,
                                   const RenderFlags& flags, std::shared_ptr<RenderMonitor> monitor) {
  return contain_render<Pixmap>([&] { return render_display_list_into(list, m, clip, flags, monitor, false); });
}

Result<Pixmap> render_display_list_bgra(const DisplayListPtr& list, const Matrix& m, std::optional<IRect> clip,
                                        const RenderFlags& flags, std::shared_ptr<RenderMonitor> monitor) {
  return contain_render<Pixmap>([&] { return render_display_list_into(list, m, clip, flags, monitor, true); });
}

Status render_display_list_over(const DisplayListPtr& list, const Matrix& m, Pixmap& target, const RenderFlags& flags,
                                std::shared_ptr<RenderMonitor> monitor) {
  return contain_render<void>([&]() -> Status {
    if (!list) return Error::invalid_argument("no display list");
    KX_TRY_ASSIGN(auto full, list->device_matrix(m));
    KX_TRY_ASSIGN(IRect device, device_box(full.second, full.first));
    // Clamps the far edges: x = 2147483000 with width 1000 would pass the int32 limit, so the edge
    // stops at 2147483647.
    const auto sat = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    const IRect placement{target.x, target.y, sat(int64_t{target.x} + target.width),
                          sat(int64_t{target.y} + target.height)};
    switch (target.kind.tag()) {
      case ColorKind::Tag::Rgb:
        return list->recording(full.first, device, placement, target, flags, monitor, true, false);
      // The gray pixels are widened to an RGB scratch pixmap, drawn over there and reduced again.
      // `placement` carries the position, so the scratch needs none of its own.
      case ColorKind::Tag::Gray: {
        if (target.width == 0 || target.height == 0) return ok_status();
        KX_TRY_ASSIGN(Pixmap rgb, Pixmap::create_limited(target.width, target.height, ColorKind::rgb(), target.alpha,
                                                         list->limits()));
        for (uint32_t y = 0; y < target.height; ++y) {
          const uint8_t* src = target.row(y).data();
          uint8_t* dst = rgb.row(y).data();
          for (uint32_t x = 0; x < target.width; ++x) {
            const uint8_t g = src[0];
            dst[0] = dst[1] = dst[2] = g;
            if (target.alpha) dst[3] = src[1];
            src += target.alpha ? 2 : 1;
            dst += target.alpha ? 4 : 3;
          }
        }
        RenderFlags rgb_flags = flags;
        // The bands choose three or four bytes per pixel by this flag, so it has to follow the
        // scratch's layout and not the caller's flags.
        rgb_flags.alpha = target.alpha;
        rgb_flags.gray = false;
        const Status drawn = list->recording(full.first, device, placement, rgb, rgb_flags, monitor, true, false);
        // The bands finished before a stop stay drawn, as on an RGB target.
        const Pixmap gray = pixmap_rgb_to_gray(rgb);
        // Only pixel rows are copied back, so the target keeps its own position and resolution.
        for (uint32_t y = 0; y < target.height; ++y) {
          std::copy_n(gray.row(y).data(), size_t{target.width} * target.channels, target.row(y).data());
        }
        return drawn;
      }
      default:
        return Error::unsupported("render_into needs an RGB or gray pixmap");
    }
  });
}

}  // namespace kx
