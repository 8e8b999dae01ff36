// One listed page of a PNG conversion rendered and written as its file;
// the page lanes run it for every position.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "kx/convert/conversion_report.h"
#include "kx/convert/conversion_settings.h"
#include "kx/convert/page_lanes.h"
#include "kx/render/renderer.h"
#include "kx/result.h"
#include "kx/writer/png_encoder.h"

namespace kx::conversion {

// Filtered PNG rows up to this many bytes are encoded on the calling
// thread; larger pages on a pool of png_encode_threads().
inline constexpr uint64_t kSmallPngBytes = 262'144;

// Shared by every page of one PNG conversion.
struct PngConversion {
  const Renderer* renderer = nullptr;
  // Per position, in page-list order.
  std::span<const PagePlan> plan;
  std::span<const uint64_t> pages;
  std::span<const std::string> paths;
  PngSettings settings;
  // Written by position 0 only, which runs alone.
  FirstPageTimings* timings = nullptr;
  ConversionReport* report = nullptr;
};

// How every PNG page is rendered: the page's pixel matrix, RGB, the
// settings' alpha, annotations drawn.
RenderOptions png_render_options(const Matrix& matrix, const PngSettings& settings);

// Renders the position's page and writes its PNG file. A page whose
// geometry is unknown was reported already and writes nothing; a render
// failure other than I/O skips the page into the report. Fails with an I/O
// error of rendering, or of writing ("cannot write" with the page's path).
Status png_page_step(const PngConversion& conversion, uint64_t position);

}  // namespace kx::conversion
