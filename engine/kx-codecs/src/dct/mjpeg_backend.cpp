// libavcodec's MJPEG decoder as the last JPEG decoder: it delivers the
// stored components in planes (chroma possibly subsampled), which are
// interleaved here without colour conversion.
#include <algorithm>
#include <memory>
#include <vector>

#include "../libav/libav.h"
#include "platform_jpeg.h"

namespace kx::dct {
namespace {

// One deleter serves three libav types by overload. It carries the function table because the free
// functions are reached through it; they want the address of a pointer, which the by-value
// parameter supplies.
struct CodecDeleter {
  const libav::Api* av;
  void operator()(AVCodecContext* c) const { av->free_context(&c); }
  void operator()(AVPacket* p) const { av->packet_free(&p); }
  void operator()(AVFrame* f) const { av->frame_free(&f); }
};

}  // namespace

// There are three outcomes: an error text, an image with pixels, or an image whose pixels are
// empty because the frame's format is not 8-bit planar or gray. Callers must check for the last
// one. `components` must not be zero, as it divides the allocation limit; it is not compared with
// what the frame holds.
std::variant<std::string, MjpegImage> mjpeg_decode(std::span<const uint8_t> data, int components,
                                                   const Limits& limits, DecodeBudget& budget) {
  const libav::Api* av = libav::api();
  if (av == nullptr) return std::string("libavcodec is not available");
  const AVCodec* codec = av->find_decoder(AV_CODEC_ID_MJPEG);
  if (codec == nullptr) return std::string("no MJPEG decoder");
  const CodecDeleter free{av};
  std::unique_ptr<AVCodecContext, CodecDeleter> ctx(av->alloc_context(codec), free);
  std::unique_ptr<AVPacket, CodecDeleter> packet(av->packet_alloc(), free);
  std::unique_ptr<AVFrame, CodecDeleter> frame(av->frame_alloc(), free);
  if (!ctx || !packet || !frame) return std::string("out of memory");
  // A limit of 1,200,000 bytes with 4 components allows 300,000 pixels, so libavcodec itself can
  // refuse a larger frame.
  const uint64_t pixel_cap = limits.alloc_limit / static_cast<uint64_t>(components);
  ctx->max_pixels = static_cast<int64_t>(std::min<uint64_t>(pixel_cap, INT64_MAX));
  ctx->thread_count = 1;
  if (int rc = av->open(ctx.get(), codec, nullptr); rc < 0) return av->error_text(rc);
  // The packet needs padding after the data that the decoder may read.
  std::vector<uint8_t> padded(data.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
  std::copy(data.begin(), data.end(), padded.begin());
  // The packet only borrows this memory: it has no buffer reference, so freeing the packet leaves
  // the bytes to the vector, which must live until decoding is done.
  packet->data = padded.data();
  packet->size = static_cast<int>(std::min<size_t>(data.size(), INT32_MAX));
  if (int rc = av->send_packet(ctx.get(), packet.get()); rc < 0) return av->error_text(rc);
  // A null packet starts draining, so a frame the decoder still holds back is delivered by the
  // next call.
  av->send_packet(ctx.get(), nullptr);
  if (int rc = av->receive_frame(ctx.get(), frame.get()); rc < 0) return av->error_text(rc);

  const AVPixFmtDescriptor* desc = av->pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
  if (desc == nullptr || frame->width <= 0 || frame->height <= 0) return MjpegImage{};
  MjpegImage image;
  image.width = static_cast<uint32_t>(frame->width);
  image.height = static_cast<uint32_t>(frame->height);
  // Gray has a single component and need not carry the planar flag, yet its one plane reads the
  // same way.
  const bool planar_8bit = (desc->flags & AV_PIX_FMT_FLAG_PLANAR) != 0 || desc->nb_components == 1;
  bool eight_bit = true;
  for (int c = 0; c < desc->nb_components; ++c) eight_bit = eight_bit && desc->comp[c].depth == 8;
  // Bytes per pixel as the decoder delivers them: 2 for deeper gray.
  image.bytes_per_pixel = static_cast<uint32_t>(desc->nb_components) * (eight_bit ? 1 : 2);
  // Four-component data comes out converted to RGB: not the stored values.
  if ((desc->flags & AV_PIX_FMT_FLAG_RGB) != 0) return std::string("output converted to ") + desc->name;
  if (!planar_8bit || !eight_bit) return image;
  const uint64_t bytes = uint64_t{image.width} * image.height * image.bytes_per_pixel;
  // The budget is charged before the resize, so a refused size is never allocated.
  if (auto s = budget.charge(bytes); !s) return s.error().message();
  image.pixels.resize(bytes);
  const size_t n = desc->nb_components;
  for (size_t c = 0; c < n; ++c) {
    const int plane = desc->comp[c].plane;
    const bool chroma = c == 1 || c == 2;
    const int sx = chroma ? desc->log2_chroma_w : 0;
    const int sy = chroma ? desc->log2_chroma_h : 0;
    for (uint32_t y = 0; y < image.height; ++y) {
      // Rows are found by linesize, since a plane's rows may be padded beyond the visible width.
      // The shifts repeat subsampled chroma: with a shift of 1, output columns 6 and 7 both read
      // sample 3.
      const uint8_t* src = frame->data[plane] + static_cast<ptrdiff_t>(y >> sy) * frame->linesize[plane];
      uint8_t* dst = image.pixels.data() + size_t{y} * image.width * n + c;
      for (uint32_t x = 0; x < image.width; ++x) dst[x * n] = src[x >> sx];
    }
  }
  return image;
}

}  // namespace kx::dct
