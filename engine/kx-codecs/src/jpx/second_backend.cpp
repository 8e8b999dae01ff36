// libavcodec's JPEG 2000 decoder behind the engine's checks: the canvas
// clamp, the size limits, the decoded size and the split of the opacity
// channel.
#include "second_backend.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "../libav/libav.h"
#include "jpx_planes.h"

namespace kx::jpx {
namespace {

struct AvDeleter {
  const libav::Api* av;
  void operator()(AVCodecContext* c) const { av->free_context(&c); }
  void operator()(AVPacket* p) const { av->packet_free(&p); }
  void operator()(AVFrame* f) const { av->frame_free(&f); }
};

Error av_error(const libav::Api& av, int code) { return Error::codec("JPX: " + av.error_text(code)); }

uint64_t ceil_shift(uint64_t v, uint32_t s) { return (v + (uint64_t{1} << s) - 1) >> s; }

// One decoded frame; the decoder picks the pixel format from the
// components (RGB for three of one size, YUV planes for subsampled chroma,
// a palette for a JP2 palette).
Result<std::unique_ptr<AVFrame, AvDeleter>> decode_frame(const libav::Api& av, std::span<const uint8_t> data,
                                                         uint32_t lowres, const Limits& limits, uint32_t channels) {
  const AVCodec* codec = av.find_decoder(AV_CODEC_ID_JPEG2000);
  if (codec == nullptr) return Error::codec("JPX: no JPEG 2000 decoder");
  const AvDeleter free{&av};
  std::unique_ptr<AVCodecContext, AvDeleter> ctx(av.alloc_context(codec), free);
  std::unique_ptr<AVPacket, AvDeleter> packet(av.packet_alloc(), free);
  std::unique_ptr<AVFrame, AvDeleter> frame(av.frame_alloc(), free);
  if (!ctx || !packet || !frame) return Error::limit("JPX: out of memory");
  ctx->max_pixels = static_cast<int64_t>(std::min<uint64_t>(limits.alloc_limit / std::max<uint32_t>(channels, 1), INT64_MAX));
  ctx->lowres = static_cast<int>(std::min<uint32_t>(lowres, codec->max_lowres));
  // One thread: the engine's pool already spreads pages over the cores.
  ctx->thread_count = 1;
  if (int rc = av.open(ctx.get(), codec, nullptr); rc < 0) return av_error(av, rc);
  if (data.size() > INT32_MAX - AV_INPUT_BUFFER_PADDING_SIZE) return Error::limit("JPX: data too large");
  KX_TRY_ASSIGN(std::vector<uint8_t> padded, alloc_filled(data.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0));
  std::copy(data.begin(), data.end(), padded.begin());
  packet->data = padded.data();
  packet->size = static_cast<int>(data.size());
  if (int rc = av.send_packet(ctx.get(), packet.get()); rc < 0) return av_error(av, rc);
  av.send_packet(ctx.get(), nullptr);
  if (int rc = av.receive_frame(ctx.get(), frame.get()); rc < 0) return av_error(av, rc);
  return frame;
}

}  // namespace

Result<JpxImage> decode_jpx_second(std::span<const uint8_t> data, const JpxParams& params) {
  const libav::Api* av = libav::api();
  if (av == nullptr) return Error::codec("JPX: libavcodec is not available");
  if (jpx_canvas_clamp(data, params)) return Error::codec("JPX: codestream canvas larger than the declared image size");
  KX_TRY_ASSIGN(JpxHeader header, read_jpx_header(data));
  const uint64_t w = header.width, h = header.height;
  KX_TRY(image_buffer_size(params.limits, w, h, uint64_t{std::max<uint8_t>(header.components, 1)} * 4, 1));
  const uint32_t s = std::min<uint32_t>(params.reduction, 15);
  KX_TRY_ASSIGN(auto frame, decode_frame(*av, data, s, params.limits, header.components));

  const AVPixFmtDescriptor* desc = av->pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
  if (desc == nullptr || desc->nb_components == 0) return Error::codec("JPX: no components");
  const bool palette = (desc->flags & AV_PIX_FMT_FLAG_PAL) != 0;
  const bool has_alpha = (desc->flags & AV_PIX_FMT_FLAG_ALPHA) != 0 && !palette;
  const uint32_t n = palette ? 3 : desc->nb_components;
  const uint64_t fw = static_cast<uint64_t>(std::max(frame->width, 0)), fh = static_cast<uint64_t>(std::max(frame->height, 0));
  uint64_t ow = 0, oh = 0;
  if (fw * fh == w * h) {
    ow = w, oh = h;
  } else if (fw * fh == ceil_shift(w, s) * ceil_shift(h, s)) {
    ow = ceil_shift(w, s), oh = ceil_shift(h, s);
  } else {
    return Error::codec("JPX: unexpected decoded size");
  }
  if (fw != ow || fh != oh) return Error::codec("JPX: unexpected decoded size");
  KX_TRY(image_buffer_size(params.limits, ow, oh, n, 1));

  // Every component to 8 bits, chroma replicated to the full size.
  KX_TRY_ASSIGN(std::vector<uint8_t> interleaved, alloc_filled(ow * oh * n, 0));
  std::vector<uint16_t> line(ow);
  for (uint32_t c = 0; c < n; ++c) {
    const int component = palette ? 0 : static_cast<int>(c);
    const bool chroma = !palette && (desc->flags & AV_PIX_FMT_FLAG_RGB) == 0 && (c == 1 || c == 2) && n >= 3;
    const int sx = chroma ? desc->log2_chroma_w : 0, sy = chroma ? desc->log2_chroma_h : 0;
    const int depth = palette ? 8 : desc->comp[component].depth;
    const uint64_t cw = ceil_shift(ow, sx);
    // Palette entries are native 32-bit ARGB words; the index plane is the
    // only component a palette format describes, so the colour is looked up
    // here (libavutil's palette read takes the index at the wrong depth for
    // the green and blue bytes).
    const auto* entries = palette ? reinterpret_cast<const uint32_t*>(frame->data[1]) : nullptr;
    const unsigned shift = 16 - 8 * c;
    for (uint64_t y = 0; y < oh; ++y) {
      av->read_image_line2(line.data(), const_cast<const uint8_t**>(frame->data), frame->linesize, desc, 0,
                          static_cast<int>(y >> sy), component, static_cast<int>(cw), 0, 2);
      uint8_t* out = interleaved.data() + y * ow * n + c;
      for (uint64_t x = 0; x < ow; ++x) {
        const uint32_t v = line[x >> sx];
        if (entries != nullptr) {
          out[x * n] = static_cast<uint8_t>(entries[v & 0xFF] >> shift);
        } else {
          out[x * n] = static_cast<uint8_t>(depth >= 8 ? v >> (depth - 8) : v * 255 / ((1u << depth) - 1));
        }
      }
    }
  }

  std::vector<uint8_t> colour_bytes;
  std::optional<std::vector<uint8_t>> alpha;
  uint32_t channels = n;
  if (has_alpha && n != 1) {
    channels = n - 1;
    KX_TRY_ASSIGN(colour_bytes, alloc_filled(ow * oh * channels, 0));
    KX_TRY_ASSIGN(std::vector<uint8_t> a, alloc_filled(ow * oh, 0));
    for (uint64_t i = 0; i < ow * oh; ++i) {
      std::copy_n(interleaved.data() + i * n, channels, colour_bytes.data() + i * channels);
      a[i] = interleaved[i * n + channels];
    }
    alpha = std::move(a);
  } else {
    colour_bytes = std::move(interleaved);
  }
  // libavcodec chooses the pixel format from the components and does not
  // report the file's colour space: the colour follows the channel count
  // and is never stated.
  const ColorKind colour = channels == 1   ? ColorKind::gray()
                           : channels == 3 ? ColorKind::rgb()
                           : channels == 4 ? ColorKind::cmyk()
                                           : ColorKind::other(static_cast<uint8_t>(std::min<uint32_t>(channels, 255)));
  return finish_jpx_image(static_cast<uint32_t>(ow), static_cast<uint32_t>(oh), channels, colour,
                          std::move(colour_bytes), std::move(alpha), params, false);
}

Result<JpxImage> decode_jpx_second_with_retry(std::span<const uint8_t> data, const JpxParams& params) {
  auto once = [&](const JpxParams& p) {
    return run_guarded<JpxImage>("JPX", [&] { return decode_jpx_second(data, p); });
  };
  Result<JpxImage> r = once(params);
  if (r || params.reduction == 0 || r.error().kind() == ErrorKind::LimitExceeded) return r;
  JpxParams full = params;
  full.reduction = 0;
  Result<JpxImage> again = once(full);
  return again ? std::move(again) : std::move(r);
}

}  // namespace kx::jpx
