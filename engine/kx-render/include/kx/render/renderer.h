// The direct road from a page to pixels: record the page's content as
// display items and draw them band by band into a new pixmap, in one pass.
// A Renderer binds one document to one set of render caches, so that pages
// rendered with it share colour spaces, forms and the rest.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <memory>
#include <optional>
#include <utility>

#include "kx/geometry.h"
#include "kx/limits.h"
#include "kx/pixmap.h"
#include "kx/render/abort_error.h"
#include "kx/render/content_sink.h"
#include "kx/render/render_caches.h"
#include "kx/render/render_monitor.h"
#include "kx/result.h"

namespace kx {

class Document;

struct RenderOptions {
  // The whole page-to-device transform; when absent, `scale` device pixels
  // a unit of the page.
  std::optional<Matrix> matrix;
  float scale = 1;
  uint32_t band_rows = 0;  // 0: chosen for the page and the pool
  ColorKind color = ColorKind::rgb();  // Gray or Rgb
  bool alpha = false;  // transparent background and an alpha channel
  bool annotations = true;  // the page's annotations drawn over its content
  bool antialias = true;
  // Asked now and then while the page is recorded; a stop fails the render
  // with the "render aborted by the caller" error.
  std::shared_ptr<RenderMonitor> monitor;
};

class Renderer {
 public:
  explicit Renderer(std::shared_ptr<const Document> doc);

  // Renders page `index` (from 0) into a new pixmap. Content that cannot be
  // drawn becomes warnings; a page stopped by a budget still gives its
  // pixmap, with the warning in the document's warnings. Running out of
  // memory is a limit error; anything else thrown an Internal error.
  Result<Pixmap> render_page(uint64_t index, const RenderOptions& options) const;

  // Runs page `index`'s content into `sink` at scale 1, drawing nothing:
  // the sink hears of every character, text object end and image. Page and
  // content failures are returned; an internal failure is contained and
  // returned as an Internal error.
  Status scan_page(uint64_t index, RenderContentSink& sink) const;

  const std::shared_ptr<RenderCaches>& caches() const { return caches_; }

  // For a caller done with page `index`: drops the images last drawn on it
  // that the next page does not name (release_page_images in
  // kx/render/page_image_release.h).
  void release_page_images(uint64_t index) const;

 private:
  Result<Pixmap> draw_page(uint64_t index, const RenderOptions& options) const;

  std::shared_ptr<const Document> doc_;
  std::shared_ptr<RenderCaches> caches_;
  Limits limits_;
};


// The device pixels a rectangle covers under `m`, at least one a side.
Result<IRect> device_box(const Rect& rect, const Matrix& m);

// Fails unless a page pixmap of width x height with `channels` bytes a
// pixel, beside `buffer_bytes` of band buffers, fits the limits.
Status check_page_pixmap_budget(uint32_t width, uint32_t height, uint32_t channels, uint64_t buffer_bytes,
                                const Limits& limits);

// The pixel size of page `index` at `scale`.
Result<std::pair<uint32_t, uint32_t>> page_pixel_size(const Document& doc, uint64_t index, float scale);

// Hands the Unicode text of every text object page `index` shows (hidden
// optional content excepted, invisible text included) to `text`, with a
// renderer made for this call alone; text shown outside BT/ET comes at the
// end. Page failures are returned.
Status page_text_probe(std::shared_ptr<const Document> doc, uint64_t index,
                       const std::function<void(std::string_view)>& text);

// render_page with a renderer (and caches) made for this call alone.
Result<Pixmap> render_page_once(std::shared_ptr<const Document> doc, uint64_t index, const RenderOptions& options);

}  // namespace kx
