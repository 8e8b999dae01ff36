// A page of a PDF held in memory, rendered by the engine into the 8-bit RGB
// raster the reference comparisons take; annotations only when asked (the
// references leave them out unless told otherwise).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/render/renderer.h"
#include "kx/testing/corpus.h"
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

// A corpus page held against a reference tool's rendering of it.
struct CorpusPage {
  const char* file;
  uint32_t page;
  const char* tool;  // the reference: "mutool" (draw -O 0) or "pdftoppm"
  const char* what;
};

// For looking at differences: when the environment variable `folder_variable`
// names a folder, both renderings of `file` are written there.
inline void dump_renderings(const char* folder_variable, std::string_view file, const testing::Raster8& ours,
                            const testing::Raster8& ref) {
  const char* folder = std::getenv(folder_variable);
  if (!folder) return;
  const std::string stem = std::string(folder) + "/" + std::filesystem::path(file).stem().string();
  testing::write_file(stem + ".ours.ppm", testing::to_pnm(ours));
  testing::write_file(stem + ".ref.ppm", testing::to_pnm(ref));
}

}  // namespace kx
