#include "libav.h"

#include <dlfcn.h>

#include <mutex>

namespace kx::libav {
namespace {

// Only these names are ever loaded, never a path from a document: the
// sonames of the major versions whose headers the decoders were built with.
constexpr const char* kAvcodecSoname = "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR);
constexpr const char* kAvutilSoname = "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR);

template <typename Fn>
bool bind(void* library, const char* name, Fn& out) {
  out = reinterpret_cast<Fn>(dlsym(library, name));
  return out != nullptr;
}

// The loaded functions, or null; the libraries stay loaded for the
// process's life, as the functions may be called from any thread later.
const Api* load() {
  static Api api{};
  void* codec = dlopen(kAvcodecSoname, RTLD_NOW | RTLD_LOCAL);
  void* util = codec ? dlopen(kAvutilSoname, RTLD_NOW | RTLD_LOCAL) : nullptr;
  if (!codec || !util) return nullptr;
  decltype(&av_log_set_level) log_set_level = nullptr;
  const bool complete =
      bind(codec, "avcodec_find_decoder", api.find_decoder) && bind(codec, "avcodec_alloc_context3", api.alloc_context) &&
      bind(codec, "avcodec_free_context", api.free_context) && bind(codec, "avcodec_open2", api.open) &&
      bind(codec, "avcodec_send_packet", api.send_packet) && bind(codec, "avcodec_receive_frame", api.receive_frame) &&
      bind(codec, "av_packet_alloc", api.packet_alloc) && bind(codec, "av_packet_free", api.packet_free) &&
      bind(util, "av_frame_alloc", api.frame_alloc) && bind(util, "av_frame_free", api.frame_free) &&
      bind(util, "av_strerror", api.strerror) && bind(util, "av_pix_fmt_desc_get", api.pix_fmt_desc_get) &&
      bind(util, "av_read_image_line2", api.read_image_line2) && bind(util, "av_log_set_level", log_set_level);
  if (!complete) return nullptr;
  // The library would print every complaint about damaged data to stderr.
  log_set_level(AV_LOG_QUIET);
  return &api;
}

}  // namespace

std::string Api::error_text(int code) const {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  strerror(code, buf, sizeof buf);
  return buf;
}

const Api* api() {
  static std::once_flag once;
  static const Api* loaded = nullptr;
  std::call_once(once, [] { loaded = load(); });
  return loaded;
}

}  // namespace kx::libav
