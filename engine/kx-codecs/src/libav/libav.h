// libavcodec and libavutil, the second back end of the DCT and JPX
// decoders, bound on first use: most processes never need them, and
// linking them would map about a hundred shared libraries into every one.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/pixdesc.h>
}

#include <string>

namespace kx::libav {

// The library functions the decoders call.
struct Api {
  decltype(&avcodec_find_decoder) find_decoder;
  decltype(&avcodec_alloc_context3) alloc_context;
  decltype(&avcodec_free_context) free_context;
  decltype(&avcodec_open2) open;
  decltype(&avcodec_send_packet) send_packet;
  decltype(&avcodec_receive_frame) receive_frame;
  decltype(&av_packet_alloc) packet_alloc;
  decltype(&av_packet_free) packet_free;
  decltype(&av_frame_alloc) frame_alloc;
  decltype(&av_frame_free) frame_free;
  decltype(&av_strerror) strerror;
  decltype(&av_pix_fmt_desc_get) pix_fmt_desc_get;
  decltype(&av_read_image_line2) read_image_line2;

  // The library's text for an error code.
  std::string error_text(int code) const;
};

// The functions of the libraries' major versions the engine was built
// against, loaded by their fixed sonames once per process (the first call
// loads, every thread sees the same answer) with the libraries' logging
// silenced; null when a library or a function is missing.
const Api* api();

}  // namespace kx::libav
