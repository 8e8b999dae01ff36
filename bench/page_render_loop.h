// Steps the rendering benchmarks share: a fraction from a linear
// congruential step for generated pages, and the timed loop that renders
// a document's first page at 150 dpi again and again on one Renderer.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "kx/core/document.h"
#include "kx/render/renderer.h"

namespace kx_bench {

// A fraction in [0, 1) from a linear congruential step.
inline double next_unit(uint32_t& seed) {
  seed = seed * 1103515245u + 12345u;
  return static_cast<double>(seed >> 8) / 16777216.0;
}

constexpr float kScale150Dpi = 150.0f / 72;

// Skips the benchmark with the error of a render that fails. Bands of
// `band_rows` rows (0: the renderer's own).
inline void render_first_page(benchmark::State& state, const kx::DocPtr& doc, uint32_t band_rows = 0) {
  if (!doc) {
    state.SkipWithError("no document");
    return;
  }
  const kx::Renderer renderer(doc);
  kx::RenderOptions options;
  options.scale = kScale150Dpi;
  options.band_rows = band_rows;
  for (auto _ : state) {
    kx::Result<kx::Pixmap> pm = renderer.render_page(0, options);
    if (!pm) {
      state.SkipWithError(pm.error().message().c_str());
      return;
    }
    benchmark::DoNotOptimize(pm->data.data());
  }
}

}  // namespace kx_bench
