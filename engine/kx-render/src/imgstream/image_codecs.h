// The image codecs as the image streams call them. The codec headers and
// the document core's headers each declare a `DecodeBudget` of their own,
// so the codecs are called from a unit of their own that sees only plain
// bytes: nothing here includes a core header.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "kx/limits.h"
#include "kx/pixmap.h"
#include "kx/render/render_monitor.h"
#include "kx/result.h"

namespace kx::image_codecs {

struct Samples {
  std::vector<uint8_t> pixels;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t components = 0;
  uint32_t bits = 8;
  ColorKind colour = ColorKind::gray();
  // The JPX data states its colour itself: keep it even when the counts agree.
  bool keep_colour = false;
  std::optional<std::vector<uint8_t>> alpha;
  // The size the data claims, before a cut to the declared size.
  uint32_t coded_width = 0;
  uint32_t coded_height = 0;
};

struct Ccitt {
  int32_t k = 0;
  uint32_t columns = 1728;
  uint32_t rows = 0;
  uint32_t damaged_rows_before_error = 0;
  bool end_of_line = false;
  bool encoded_byte_align = false;
  bool end_of_block = true;
  bool black_is_1 = false;
};

// `monitor`, when given, is asked while the codecs work whether to stop;
// they then fail with their stop error. `width` and `height` are the
// image's declared size (0: none): the CCITT and JBIG2 codecs cut their
// raster to it before storing it, and a JPEG more than twice its size per
// side is decoded reduced, or refused (LimitExceeded) when an eighth of it
// is still larger.

// transform: 0, 1, or 2 for not given; exponent 0..3.
Result<Samples> dct(std::span<const uint8_t> data, uint8_t transform, uint8_t exponent, uint32_t width,
                    uint32_t height, const Limits& limits, RenderMonitor* monitor = nullptr);
Result<Samples> jpx(std::span<const uint8_t> data, uint32_t width, uint32_t height, bool smask_in_data,
                    uint8_t level, const Limits& limits, RenderMonitor* monitor = nullptr);
Result<Samples> ccitt(std::span<const uint8_t> data, const Ccitt& params, uint32_t width, uint32_t height,
                      const Limits& limits, RenderMonitor* monitor = nullptr);
Result<Samples> jbig2(std::span<const uint8_t> data, std::optional<std::span<const uint8_t>> globals,
                      uint32_t width, uint32_t height, const Limits& limits, RenderMonitor* monitor = nullptr);
// The size in a JPX codestream header, without decoding.
Result<std::pair<uint32_t, uint32_t>> jpx_size(std::span<const uint8_t> data);

}  // namespace kx::image_codecs
