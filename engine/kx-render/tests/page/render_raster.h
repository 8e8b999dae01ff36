// A page of a PDF held in memory, rendered by the engine into the 8-bit RGB
// raster the reference comparisons take; annotations only when asked (the
// references leave them out unless told otherwise).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/render/renderer.h"
#include "kx/testing/reference_render.h"

namespace kx {

inline std::optional<testing::Raster8> render_raster(std::string_view pdf, uint32_t page_index, float scale,
                                                     bool annotations = false) {
  auto source = Source::open(FileData::from_bytes(as_bytes(pdf)), "", Limits{}, false);
  if (!source.ok()) return std::nullopt;
  const DocPtr doc = Document::from_source(std::move(source).value());
  RenderOptions options;
  options.scale = scale;
  options.annotations = annotations;
  Result<Pixmap> pm = Renderer(doc).render_page(page_index, options);
  if (!pm) return std::nullopt;
  testing::Raster8 r{pm->width, pm->height, 3, {}};
  for (uint32_t y = 0; y < pm->height; ++y) {
    const auto row = pm->row(y).first(size_t{pm->width} * 3);
    r.px.insert(r.px.end(), row.begin(), row.end());
  }
  return r;
}

}  // namespace kx
