/*
 * Runs the DCT, JPX, CCITT and JBIG2 decoders and returns their rasters in one common form. Each
 * decoding call fills the codec's parameters from plain values, passes on the limits and the
 * monitor's stop request, and moves the raster's pixels over. JPEG data has its header read first,
 * so that an image far larger than declared is reduced or refused before it is decoded.
 */
#include "image_codecs.h"

#include <algorithm>
#include <string>

#include "kx/codecs/ccitt.h"
#include "kx/codecs/dct.h"
#include "kx/codecs/jbig2.h"
#include "kx/codecs/jpx.h"

namespace kx::image_codecs {

namespace {

// The coded size is raised to at least the raster's own. Alpha and keep_colour stay at their
// defaults; jpx sets them afterwards.
Samples from_raster(CodecRaster&& raster) {
  Samples s;
  s.pixels = std::move(raster.pixels);
  s.width = raster.width;
  s.height = raster.height;
  s.components = raster.components;
  s.bits = raster.bits_per_component;
  s.colour = raster.colour;
  s.coded_width = std::max(raster.coded_width, raster.width);
  s.coded_height = std::max(raster.coded_height, raster.height);
  return s;
}

// The least reduction that brings a JPEG within `ratio` times the declared
// size on each side; none when even an eighth is larger. A header without
// its height (given later by a DNL segment) is judged by its width.
std::optional<uint8_t> declared_reduction(const DctHeader& header, uint32_t width, uint32_t height, uint32_t ratio) {
  if (width == 0 || height == 0) return uint8_t{0};
  const uint64_t most_w = uint64_t{width} * ratio, most_h = uint64_t{height} * ratio;
  for (uint8_t e = 0; e <= 3; ++e) {
    // Adding `round` makes the shift round up. For a width of 4001, a declared 1000 and a ratio of
    // 2, e = 1 gives 2001, above 2000, so e = 2 with 1001 is returned.
    const uint64_t round = (uint64_t{1} << e) - 1;
    if (((header.width + round) >> e) <= most_w && ((header.height + round) >> e) <= most_h) return e;
  }
  return std::nullopt;
}

// The render's monitor as the codecs' stop request.
CancelFlag stop_request(RenderMonitor* monitor) {
  if (monitor == nullptr) return nullptr;
  // The flag holds the bare pointer, so the monitor must outlive the decode.
  return CancelFlag([](void* m) { return static_cast<RenderMonitor*>(m)->should_stop(); }, monitor);
}

}  // namespace

Result<Samples> dct(std::span<const uint8_t> data, uint8_t transform, uint8_t exponent, uint32_t width,
                    uint32_t height, const Limits& limits, RenderMonitor* monitor) {
  DctParams p;
  p.cancel = stop_request(monitor);
  p.limits = limits;
  p.reduction = exponent;
  p.color_transform = transform;
  // A header that cannot be read is not an error here: the size check is skipped and decode_dct
  // gives the verdict.
  Result<DctHeader> header = read_dct_header(data);
  if (header) {
    const std::optional<uint8_t> needed = declared_reduction(*header, width, height, limits.jpeg_oversize_ratio);
    if (!needed) {
      return Error::limit("DCT: data of " + std::to_string(header->width) + "x" + std::to_string(header->height) +
                          " far larger than the image");
    }
    // The request is a minimum: exponent 1 with 2 needed decodes at 2.
    p.reduction = std::max(p.reduction, *needed);
  }
  KX_TRY_ASSIGN(CodecRaster raster, decode_dct(data, p));
  Samples s = from_raster(std::move(raster));
  // The raster may be reduced, so the header's full size is put back as the coded size.
  if (header) {
    s.coded_width = std::max(s.coded_width, header->width);
    s.coded_height = std::max(s.coded_height, header->height);
  }
  return s;
}

Result<Samples> jpx(std::span<const uint8_t> data, uint32_t width, uint32_t height, bool smask_in_data,
                    uint8_t level, const Limits& limits, RenderMonitor* monitor) {
  JpxParams p;
  p.cancel = stop_request(monitor);
  p.limits = limits;
  p.declared_size = std::make_pair(width, height);
  p.smask_in_data = smask_in_data;
  p.reduction = level;
  KX_TRY_ASSIGN(JpxImage image, decode_jpx(data, p));
  // Alpha and the colour flag are taken out before the image is moved from as a plain CodecRaster,
  // which does not carry them.
  std::optional<std::vector<uint8_t>> alpha = std::move(image.alpha);
  const bool stated = image.colour_stated;
  Samples s = from_raster(std::move(static_cast<CodecRaster&>(image)));
  s.keep_colour = stated;
  s.alpha = std::move(alpha);
  return s;
}

Result<Samples> ccitt(std::span<const uint8_t> data, const Ccitt& params, uint32_t width, uint32_t height,
                      const Limits& limits, RenderMonitor* monitor) {
  CcittParams p;
  p.k = params.k;
  p.columns = params.columns;
  p.rows = params.rows;
  p.damaged_rows_before_error = params.damaged_rows_before_error;
  p.end_of_line = params.end_of_line;
  p.encoded_byte_align = params.encoded_byte_align;
  p.end_of_block = params.end_of_block;
  p.black_is_1 = params.black_is_1;
  p.cancel = stop_request(monitor);
  // Separate from columns and rows, which come from the stream's parameters and may differ from
  // the image's declared size.
  p.declared = DeclaredSize{width, height};
  KX_TRY_ASSIGN(CodecRaster raster, decode_ccitt(data, p, limits));
  return from_raster(std::move(raster));
}

Result<Samples> jbig2(std::span<const uint8_t> data, std::optional<std::span<const uint8_t>> globals,
                      uint32_t width, uint32_t height, const Limits& limits, RenderMonitor* monitor) {
  KX_TRY_ASSIGN(CodecRaster raster,
                decode_jbig2(data, globals, limits, stop_request(monitor), DeclaredSize{width, height}));
  return from_raster(std::move(raster));
}

Result<std::pair<uint32_t, uint32_t>> jpx_size(std::span<const uint8_t> data) {
  KX_TRY_ASSIGN(JpxHeader header, read_jpx_header(data));
  return std::make_pair(header.width, header.height);
}

}  // namespace kx::image_codecs
