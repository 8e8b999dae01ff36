// Decoding through OpenJPEG: the COD repair, the memory stream, OpenJPEG's
// threads and the whole-image decode.
#include "openjpeg_backend.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <cctype>
#include <vector>

#include "jpx_boxes.h"
#include "jpx_planes.h"
#include "kx/core/worker_pool.h"
#include "openjpeg_tiles.h"

namespace kx::jpx {

void MessageCollector::add(const char* message) {
  std::string text(message);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  last = text.substr(0, 256);
  if (all.size() < 512) {
    if (!all.empty()) all += "; ";
    all += text;
  }
}

namespace {

// OpenJPEG reads through a buffer of this size: small, so that it asks for
// data (and so the stop request) often, tile by tile.
constexpr OPJ_SIZE_T kStreamChunk = 8 << 10;

struct MemoryStream {
  const uint8_t* data;
  uint64_t length;
  const CancelFlag* cancel;
  uint64_t position = 0;
};

// A raised stop request reads as the end of the data: OpenJPEG has no stop
// of its own, and ends its decode where the data ends.
OPJ_SIZE_T stream_read(void* dest, OPJ_SIZE_T size, void* user) {
  auto* s = static_cast<MemoryStream*>(user);
  if (dest == nullptr || s->position >= s->length || cancelled(*s->cancel)) return static_cast<OPJ_SIZE_T>(-1);
  const uint64_t count = std::min<uint64_t>(size, s->length - s->position);
  std::memcpy(dest, s->data + s->position, count);
  s->position += count;
  return count;
}

OPJ_OFF_T stream_skip(OPJ_OFF_T count, void* user) {
  auto* s = static_cast<MemoryStream*>(user);
  if (count < 0) {
    const uint64_t back = std::min<uint64_t>(s->position, -static_cast<uint64_t>(count));
    s->position -= back;
    return -static_cast<OPJ_OFF_T>(back);
  }
  const uint64_t forward = std::min<uint64_t>(static_cast<uint64_t>(count), s->length - std::min(s->position, s->length));
  if (count > 0 && forward == 0) return -1;
  s->position += forward;
  return static_cast<OPJ_OFF_T>(forward);
}

OPJ_BOOL stream_seek(OPJ_OFF_T position, void* user) {
  auto* s = static_cast<MemoryStream*>(user);
  if (position < 0 || static_cast<uint64_t>(position) > s->length) return OPJ_FALSE;
  s->position = static_cast<uint64_t>(position);
  return OPJ_TRUE;
}

void on_openjpeg_error(const char* message, void* user) {
  if (message == nullptr || user == nullptr) return;
  static_cast<MessageCollector*>(user)->add(message);
}
void ignore_message(const char*, void*) {}

struct CodecDeleter {
  void operator()(opj_codec_t* c) const { opj_destroy_codec(c); }
};
struct StreamDeleter {
  void operator()(opj_stream_t* s) const { opj_stream_destroy(s); }
};
struct ImageDeleter {
  void operator()(opj_image_t* i) const { opj_image_destroy(i); }
};

Error with_messages(const char* what, const MessageCollector& messages) {
  return Error::codec(std::string("JPX: ") + what + ": " + messages.all);
}

Result<std::vector<ComponentPlane>> collect_planes(uint32_t count, const opj_image_comp_t* comps) {
  if (comps == nullptr || count == 0 || count > 64) return Error::codec("JPX: decoder returned no components");
  std::vector<ComponentPlane> planes;
  for (uint32_t i = 0; i < count; ++i) {
    const opj_image_comp_t& c = comps[i];
    ComponentPlane p;
    p.samples = c.data;
    p.width = c.w;
    p.height = c.h;
    p.sample_count = p.width * p.height;
    if (c.data == nullptr || p.sample_count == 0) return Error::codec("JPX: component without data");
    p.dx = c.dx == 0 ? 1 : c.dx;
    p.dy = c.dy == 0 ? 1 : c.dy;
    p.x0 = c.x0;
    p.y0 = c.y0;
    p.precision = plane_precision(c.prec);
    p.is_signed = c.sgnd != 0;
    p.alpha = c.alpha != 0;
    planes.push_back(p);
  }
  return planes;
}

}  // namespace

int openjpeg_thread_count(std::span<const uint8_t> data) {
  auto header = read_jpx_header(data);
  const bool large = header ? uint64_t{header->width} * header->height > 0x3FFFF : data.size() > 0xFFFF;
  if (!large) return 1;
  // On a worker-pool thread the pool already keeps every core busy with
  // other pages: OpenJPEG's own threads on top would oversubscribe.
  if (on_worker_thread()) return 1;
  const size_t n = worker_thread_count();
  return static_cast<int>(std::min<size_t>(n, 6));
}

bool tile_decoding_allowed(std::span<const uint8_t> data) {
  if (starts_with_codestream(data)) return true;
  auto jp2h = find_box(data, "jp2h");
  if (!jp2h) return false;
  const uint64_t most = jp2h->size() / 8 + 1;
  return !find_box(*jp2h, "pclr", most) && !find_box(*jp2h, "cmap", most) && !find_box(*jp2h, "cdef", most);
}

Result<JpxImage> openjpeg_decode(std::span<const uint8_t> data, const JpxParams& params, uint8_t reduction,
                                 bool tiled) {
  OPJ_CODEC_FORMAT format;
  if (starts_with_signature_box(data)) {
    format = OPJ_CODEC_JP2;
  } else if (starts_with_codestream(data)) {
    format = OPJ_CODEC_J2K;
  } else {
    return Error::codec("JPX: unknown signature");
  }
  std::unique_ptr<opj_codec_t, CodecDeleter> codec(opj_create_decompress(format));
  if (!codec) return Error::codec("JPX: cannot create decoder");
  MessageCollector messages;
  opj_set_error_handler(codec.get(), on_openjpeg_error, &messages);
  opj_set_warning_handler(codec.get(), ignore_message, nullptr);
  opj_set_info_handler(codec.get(), ignore_message, nullptr);
  opj_dparameters_t parameters;
  std::memset(&parameters, 0, sizeof parameters);
  opj_set_default_decoder_parameters(&parameters);
  parameters.cp_reduce = reduction;
  if (!opj_setup_decoder(codec.get(), &parameters)) return with_messages("setup failed", messages);
  opj_decoder_set_strict_mode(codec.get(), OPJ_FALSE);
  const int threads = openjpeg_thread_count(data);
  if (threads > 1 && opj_has_thread_support()) opj_codec_set_threads(codec.get(), threads);

  MemoryStream memory{data.data(), data.size(), &params.cancel};
  std::unique_ptr<opj_stream_t, StreamDeleter> stream(opj_stream_create(kStreamChunk, OPJ_TRUE));
  if (!stream) return Error::codec("JPX: cannot create stream");
  opj_stream_set_user_data(stream.get(), &memory, nullptr);
  opj_stream_set_user_data_length(stream.get(), data.size());
  opj_stream_set_read_function(stream.get(), stream_read);
  opj_stream_set_skip_function(stream.get(), stream_skip);
  opj_stream_set_seek_function(stream.get(), stream_seek);

  opj_image_t* raw_image = nullptr;
  const bool read = opj_read_header(stream.get(), codec.get(), &raw_image);
  std::unique_ptr<opj_image_t, ImageDeleter> image(raw_image);
  if (cancelled(params.cancel)) return cancelled_error("JPX");
  if (!read || !image) return with_messages("bad header", messages);
  uint64_t w = image->x1 > image->x0 ? image->x1 - image->x0 : 0;
  uint64_t h = image->y1 > image->y0 ? image->y1 - image->y0 : 0;
  if (image->numcomps == 0 || image->numcomps > 64) {
    return Error::codec("JPX: unsupported component count " + std::to_string(image->numcomps));
  }
  if (auto clamp = jpx_canvas_clamp(data, params)) {
    if (tiled) return Error::codec("JPX: unsupported tile layout (canvas larger than declared size)");
    w = std::min<uint64_t>(w, clamp->first);
    h = std::min<uint64_t>(h, clamp->second);
    if (image->x0 >= 0x80000000u || image->y0 >= 0x80000000u || image->x0 + w > 0x7FFFFFFF ||
        image->y0 + h > 0x7FFFFFFF) {
      return Error::codec("JPX: canvas origin out of range");
    }
    if (!opj_set_decode_area(codec.get(), image.get(), static_cast<OPJ_INT32>(image->x0),
                             static_cast<OPJ_INT32>(image->y0), static_cast<OPJ_INT32>(image->x0 + w),
                             static_cast<OPJ_INT32>(image->y0 + h))) {
      return with_messages("cannot limit decode area", messages);
    }
  }
  // The planes are made at the reduced resolution.
  const uint32_t r = std::min<uint32_t>(reduction, 31);
  KX_TRY(image_buffer_size(params.limits, (w + (uint64_t{1} << r) - 1) >> r, (h + (uint64_t{1} << r) - 1) >> r,
                           uint64_t{image->numcomps} * 4, 1));
  if (tiled) {
    Result<TilePlanes> decoded = openjpeg_decode_tiles(codec.get(), stream.get(), *image, reduction, params, messages);
    if (cancelled(params.cancel)) return cancelled_error("JPX");
    KX_TRY_ASSIGN(TilePlanes tiles, std::move(decoded));
    return assemble_planes(tiles.planes, static_cast<JpxColourSpace>(image->color_space), image->icc_profile_len,
                           params);
  }
  const bool decoded = opj_decode(codec.get(), stream.get(), image.get());
  if (cancelled(params.cancel)) return cancelled_error("JPX");
  if (!decoded) return with_messages("decode failed", messages);
  opj_end_decompress(codec.get(), stream.get());
  KX_TRY_ASSIGN(std::vector<ComponentPlane> planes, collect_planes(image->numcomps, image->comps));
  // OpenJPEG gives palette colours the palette's stated depth; entries
  // beyond it are read at the depth they are stored in, as other readers do.
  const auto widened = palette_entry_precisions(data);
  if (widened.size() == planes.size()) {
    for (size_t i = 0; i < planes.size(); ++i) {
      if (widened[i]) planes[i].precision = *widened[i];
    }
  }
  return assemble_planes(planes, static_cast<JpxColourSpace>(image->color_space), image->icc_profile_len, params);
}

Result<JpxImage> run_openjpeg(std::span<const uint8_t> data, const JpxParams& params,
                              const std::optional<CodestreamSurvey>& survey) {
  // A COD transformation byte of 2 or more (an array-based transform that
  // OpenJPEG refuses) is read as 0. A tile-part length beyond the data's
  // end is read as 0, "to the end": OpenJPEG would allocate all the bytes
  // it claims (up to 4 GB) before finding the data short.
  std::vector<uint8_t> patched;
  auto cs = find_codestream(data);
  if (cs && survey && (survey->mct_patch_offset || survey->past_end_length_offset)) {
    const uint64_t base = static_cast<uint64_t>(cs->data() - data.data());
    try {
      patched.assign(data.begin(), data.end());
      if (survey->mct_patch_offset && base + *survey->mct_patch_offset < data.size()) {
        patched[base + *survey->mct_patch_offset] = 0;
      }
      if (survey->past_end_length_offset && base + *survey->past_end_length_offset + 4 <= data.size()) {
        std::fill_n(patched.begin() + static_cast<std::ptrdiff_t>(base + *survey->past_end_length_offset), 4, 0);
      }
      data = patched;
    } catch (const std::bad_alloc&) {
    }
  }
  const bool allowed = tile_decoding_allowed(data);
  // A result no other attempt could better: an image, a limit reached, or
  // the caller's stop.
  const auto settled = [&](const Result<JpxImage>& r) {
    return r || r.error().kind() == ErrorKind::LimitExceeded || cancelled(params.cancel);
  };
  auto attempt = [&](bool tiled) {
    // OpenJPEG 2.5.0 reads outside its buffers on some damaged data when
    // asked for a reduction, through its tile interface and decoding the
    // whole image: tiles, and codestreams that do not read cleanly to
    // their end, are decoded at full resolution only.
    const bool full_only = tiled || !survey || !survey->sound;
    const uint8_t reduction = full_only ? 0 : params.reduction;
    Result<JpxImage> r = openjpeg_decode(data, params, reduction, tiled);
    if (reduction != 0 && !settled(r)) {
      r = openjpeg_decode(data, params, 0, tiled);
    }
    return r;
  };
  const auto mentions = [](const Result<JpxImage>& r, std::string_view text) {
    return r.error().to_string().find(text) != std::string::npos;
  };
  // A visibly broken tile-part chain: tiles first, which keep what precedes
  // the break.
  if (allowed && survey && !survey->tile_parts_consistent) {
    Result<JpxImage> r = attempt(true);
    if (settled(r) || !mentions(r, "unsupported tile layout")) return r;
    Result<JpxImage> whole = attempt(false);
    return whole ? std::move(whole) : std::move(r);
  }
  Result<JpxImage> r = attempt(false);
  if (settled(r) || !allowed) return r;
  if ((!survey || survey->tile_count == 1) && !mentions(r, "expected SOT")) return r;
  Result<JpxImage> tiles = attempt(true);
  if (settled(tiles)) return tiles;
  return r;
}

}  // namespace kx::jpx
