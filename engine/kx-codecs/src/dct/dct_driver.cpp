// The DCT decode driver: header, colour transform, the choice of decoder
// with its fallbacks, and the output layout.
#include <algorithm>
#include <optional>
#include <string>
#include <variant>

#include "kx/codecs/dct.h"
#include "kx/codecs/dct_scaled.h"
#include "platform_jpeg.h"

namespace kx {
namespace {

using dct::JpegLayout;

// Images up to this many output bytes are decoded whatever their data;
// above it a frame must not need more 8x8 blocks than its data has bits
// (every coded block of a sequential scan or a DC scan takes at least one
// bit), so a stream of a few hundred bytes cannot commit gigabytes.
constexpr uint64_t kAlwaysDecodedBytes = uint64_t{16} << 20;

// For example, 8000x8000 with 3 components is 192,000,000 output bytes, above the threshold, and
// has 1,000,000 blocks, so at least 125,000 bytes of data are required. Blocks are counted for one
// component only, and a height of 0 counts as 1.
Status check_data_can_fill(const DctHeader& h, uint64_t output_bytes, size_t data_bytes) {
  if (output_bytes <= kAlwaysDecodedBytes) return ok_status();
  const uint64_t height = std::max<uint64_t>(h.height, 1);
  const uint64_t blocks = (uint64_t{h.width} + 7) / 8 * ((height + 7) / 8);
  if (blocks / 8 > data_bytes) {
    return Error::limit("DCT: a " + std::to_string(h.width) + "x" + std::to_string(h.height) + " image cannot come from " +
                        std::to_string(data_bytes) + " bytes of data");
  }
  return ok_status();
}

struct Samples {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> bytes;
  // True when the decoder already delivered RGB; finish then skips its own conversion, which would
  // otherwise be applied twice.
  bool converted = false;
};

int channels_of(JpegLayout layout) {
  switch (layout) {
    case JpegLayout::Gray: return 1;
    case JpegLayout::Rgb:
    case JpegLayout::YCbCr: return 3;
    case JpegLayout::Cmyk:
    case JpegLayout::Ycck: return 4;
    // Other has no fixed count; run_libjpeg uses the channel count from the header read instead.
    default: return 0;
  }
}

// The first JPEG decoder. Sets `partial` when it failed after writing rows.
Result<Samples> run_libjpeg(std::span<const uint8_t> data, const DctHeader& header, bool transform,
                            const DctParams& params, DecodeBudget& budget, std::optional<Samples>& partial) {
  auto first = dct::libjpeg_read_header(data);
  if (auto* message = std::get_if<std::string>(&first)) return dct_error("DCT: " + *message);
  const dct::LibjpegInfo info = std::get<dct::LibjpegInfo>(first);
  JpegLayout layout = info.layout;
  bool converted = false;
  if (header.components == 1) {
    layout = JpegLayout::Gray;
  } else if (header.components == 3 && transform && info.layout == JpegLayout::YCbCr) {
    // Conversion is left to the decoder only when the transform is wanted and it sees YCbCr
    // itself. In other cases the samples arrive as stored and finish applies the transform.
    layout = JpegLayout::Rgb;
    converted = true;
  }
  const int channels = layout == JpegLayout::Other ? info.channels : channels_of(layout);
  if (channels != header.components) return dct_error("DCT: component mismatch");
  if (info.width == 0 || info.height == 0) return dct_error("DCT: no dimensions");
  KX_TRY_ASSIGN(const uint64_t size, image_buffer_size(params.limits, info.width, info.height, header.components, 1));
  KX_TRY(budget.charge(size));
  // The fill value doubles as a marker: after a failure, any byte other than 128 shows that rows
  // were written.
  KX_TRY_ASSIGN(std::vector<uint8_t> buffer, alloc_filled(size, 128));
  const dct::LibjpegRun run = dct::libjpeg_decode(data, layout, buffer, budget.remaining(), params.cancel);
  // Tested before the run's result, so a stop is reported as such and not as a decoding failure.
  if (cancelled(params.cancel)) return cancelled_error("DCT");
  if (run.ok) return Samples{info.width, info.height, std::move(buffer), converted};
  if (std::any_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b != 128; })) {
    // The charge is kept here because the partial buffer stays alive while the next decoders run
    // on the same budget.
    partial = Samples{info.width, info.height, std::move(buffer), converted};
  } else {
    // Nothing worth keeping, so the next decoder gets these bytes of budget back.
    budget.release(size);
  }
  return dct_error("DCT: " + run.message);
}

Result<Samples> run_mjpeg(std::span<const uint8_t> data, const DctHeader& header, const DctParams& params,
                          DecodeBudget& budget) {
  auto out = dct::mjpeg_decode(data, header.components, params.limits, budget);
  if (auto* message = std::get_if<std::string>(&out)) return dct_error("DCT: " + *message);
  dct::MjpegImage image = std::move(std::get<dct::MjpegImage>(out));
  if (image.bytes_per_pixel == 0) return dct_error("DCT: no info");
  if (image.bytes_per_pixel != header.components) return dct_error("DCT: unexpected pixel format");
  // Marked as not converted, so finish still applies the colour transform.
  return Samples{image.width, image.height, std::move(image.pixels), false};
}

// Brings the samples of whichever decoder succeeded to the final colour space. A buffer that is
// too short is an error, and surplus bytes are dropped so that the colour kernels see exactly the
// image.
Result<CodecRaster> finish(Samples s, const DctHeader& header, bool transform, const DctParams& params) {
  const uint64_t required = uint64_t{s.width} * s.height * header.components;
  if (s.bytes.size() < required) return dct_error("DCT: short pixel buffer");
  s.bytes.resize(required);
  CodecRaster out;
  switch (header.components) {
    case 1:
      out.colour = ColorKind::gray();
      break;
    case 3:
      if (transform && !s.converted) ycbcr_to_rgb(s.bytes);
      out.colour = ColorKind::rgb();
      break;
    default:
      // Four components, as decode_dct_image admits only 1, 3 and 4. Inversion depends on the
      // Adobe marker and can be turned off by keep_adobe_cmyk.
      ycck_to_cmyk(s.bytes, transform, header.adobe && !params.keep_adobe_cmyk);
      out.colour = ColorKind::cmyk();
      break;
  }
  out.pixels = std::move(s.bytes);
  out.width = s.width;
  out.height = s.height;
  out.components = header.components;
  out.bits_per_component = 8;
  return out;
}

// Tries the decoders in order: the reduced decode if asked for, then libjpeg, the own decoder and
// the MJPEG one at full size, and last the rows libjpeg managed to write. Complete results go
// through finish, whichever decoder made them.
Result<CodecRaster> decode_dct_image(std::span<const uint8_t> input, const DctParams& params) {
  KX_TRY_ASSIGN(const DctHeader header, read_dct_header(input));
  KX_TRY_ASSIGN(const std::span<const uint8_t> data, find_soi(input));
  if (header.components != 1 && header.components != 3 && header.components != 4) {
    return dct_error("DCT: unsupported component count " + std::to_string(header.components));
  }
  // The limits hold the raster the decode makes: a reduced one when asked
  // for (the full-size fallback checks its own buffer).
  const uint32_t e = std::min<uint32_t>(params.reduction, 3);
  // Makes the shift round up: at reduction 3 it is 7, so a width of 100 gives 107 >> 3 = 13.
  const uint64_t round = (uint64_t{1} << e) - 1;
  const uint64_t height = std::max<uint32_t>(header.height, 1);
  KX_TRY(image_buffer_size(params.limits, (header.width + round) >> e, (height + round) >> e, header.components, 1));
  // Uses the full size even for a reduced decode, since the data has to code the blocks of the
  // whole frame.
  KX_TRY(check_data_can_fill(header, uint64_t{header.width} * height * header.components, data.size()));
  bool transform;
  // The Adobe marker wins over the caller's setting. A color_transform above 1 counts as not
  // given, and then only three-component images are transformed.
  if (header.adobe) {
    transform = header.adobe_transform != 0;
  } else if (params.color_transform <= 1) {
    transform = params.color_transform == 1;
  } else {
    transform = header.components == 3;
  }

  if (params.reduction != 0) {
    // A separate budget, so a failed reduced decode takes nothing from the full-size attempts.
    DecodeBudget budget(params.limits);
    Result<DctPixels> scaled = run_guarded<DctPixels>(
        "DCT", [&] { return decode_dct_scaled(data, std::min<uint8_t>(params.reduction, 3), params, budget); });
    if (scaled) return finish(Samples{scaled->width, scaled->height, std::move(scaled->bytes), false}, header,
                              transform, params);
    // Any other failure of the reduced decode is never shown: full size next.
    if (cancelled(params.cancel)) return cancelled_error("DCT");
  }

  // Shared by the full-size decoders below, so their charges add up against one limit.
  DecodeBudget budget(params.limits);
  std::optional<Samples> partial;
  Result<Samples> first = run_libjpeg(data, header, transform, params, budget, partial);
  if (first) return finish(std::move(*first), header, transform, params);
  if (cancelled(params.cancel)) return cancelled_error("DCT");
  const Error first_error = first.error();

  Result<DctPixels> own = run_guarded<DctPixels>("DCT", [&] { return decode_scans(8, data, params, budget); });
  if (own) return finish(Samples{own->width, own->height, std::move(own->bytes), false}, header, transform, params);
  // A limit or a stop ends the search here, even when partial rows exist; other failures go on to
  // the next decoder.
  if (own.error().kind() == ErrorKind::LimitExceeded || cancelled(params.cancel)) return std::move(own).error();

  Result<Samples> last = run_guarded<Samples>("DCT", [&] { return run_mjpeg(data, header, params, budget); });
  if (last) {
    // finish treats four-component samples alike for all decoders, so those of this one are
    // inverted beforehand.
    if (header.components == 4) invert_samples(last->bytes);
    return finish(std::move(*last), header, transform, params);
  }
  // Partial rows rank below any complete decode, so they are used only once every decoder has
  // failed.
  if (partial) return finish(std::move(*partial), header, transform, params);
  // With nothing to show, the first decoder's error is reported rather than that of a fallback.
  return first_error;
}

}  // namespace

// The header parse and the libjpeg run have no guard of their own and rely on this outer one. The
// other decoders are guarded separately inside, so that their failure comes back as a result and
// the next one can be tried.
Result<CodecRaster> decode_dct(std::span<const uint8_t> data, const DctParams& params) {
  return run_guarded<CodecRaster>("DCT", [&] { return decode_dct_image(data, params); });
}

}  // namespace kx
