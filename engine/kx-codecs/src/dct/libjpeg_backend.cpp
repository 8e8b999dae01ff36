// libjpeg-turbo through the classic libjpeg API. Errors leave the library
// by longjmp from its error handler back into the function that started
// the work; nothing with a destructor lives between the two.
#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

#include "platform_jpeg.h"

namespace kx::dct {
namespace {

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Asked by the library while it reads a progressive file's scans, which it
// does inside jpeg_start_decompress: hostile data can repeat scans without
// end, each one a pass over every block.
struct ScanWatch {
  jpeg_progress_mgr base;
  ErrorManager* err;
  CancelFlag cancel;
};

[[noreturn]] void on_error(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// Warnings are not failures, except a premature end of the data: then the
// rows before it are what the decoder has.
void on_message(j_common_ptr cinfo, int level) {
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) on_error(cinfo);
}

JpegLayout layout_of(J_COLOR_SPACE cs) {
  switch (cs) {
    case JCS_GRAYSCALE: return JpegLayout::Gray;
    case JCS_RGB: return JpegLayout::Rgb;
    case JCS_YCbCr: return JpegLayout::YCbCr;
    case JCS_CMYK: return JpegLayout::Cmyk;
    case JCS_YCCK: return JpegLayout::Ycck;
    default: return JpegLayout::Other;
  }
}

J_COLOR_SPACE space_of(JpegLayout layout) {
  switch (layout) {
    case JpegLayout::Gray: return JCS_GRAYSCALE;
    case JpegLayout::Rgb: return JCS_RGB;
    case JpegLayout::YCbCr: return JCS_YCbCr;
    case JpegLayout::Cmyk: return JCS_CMYK;
    case JpegLayout::Ycck: return JCS_YCCK;
    default: return JCS_UNKNOWN;
  }
}

void install(jpeg_decompress_struct& cinfo, ErrorManager& err) {
  cinfo.err = jpeg_std_error(&err.base);
  err.base.error_exit = on_error;
  err.base.emit_message = on_message;
  err.message[0] = '\0';
}

[[noreturn]] void fail_with(ErrorManager& err, const char* text) {
  std::snprintf(err.message, sizeof err.message, "%s", text);
  std::longjmp(err.jump, 1);
}

void watch_scans(j_common_ptr common) {
  auto* watch = reinterpret_cast<ScanWatch*>(common->progress);
  const auto* cinfo = reinterpret_cast<j_decompress_ptr>(common);
  if (cinfo->input_scan_number > kLibjpegMaxScans) fail_with(*watch->err, "too many scans");
  if (cancelled(watch->cancel)) fail_with(*watch->err, "stopped");
}

}  // namespace

std::variant<std::string, LibjpegInfo> libjpeg_read_header(std::span<const uint8_t> data) {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  install(cinfo, err);
  LibjpegInfo info;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return std::string(err.message);
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&cinfo, TRUE);
  info.layout = layout_of(cinfo.jpeg_color_space);
  info.channels = info.layout == JpegLayout::Other ? cinfo.num_components : 0;
  switch (info.layout) {
    case JpegLayout::Gray: info.channels = 1; break;
    case JpegLayout::Rgb:
    case JpegLayout::YCbCr: info.channels = 3; break;
    case JpegLayout::Cmyk:
    case JpegLayout::Ycck: info.channels = 4; break;
    default: break;
  }
  info.width = cinfo.image_width;
  info.height = cinfo.image_height;
  jpeg_destroy_decompress(&cinfo);
  return info;
}

LibjpegRun libjpeg_decode(std::span<const uint8_t> data, JpegLayout layout, std::span<uint8_t> out,
                          uint64_t memory_cap, CancelFlag cancel) {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  install(cinfo, err);
  LibjpegRun run;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    run.message = err.message;
    return run;
  }
  jpeg_create_decompress(&cinfo);
  ScanWatch watch{{}, &err, cancel};
  watch.base.progress_monitor = watch_scans;
  cinfo.progress = &watch.base;
  // Without a backing store a request beyond the cap is an error, not an
  // allocation (the whole-image coefficient arrays of progressive data).
  cinfo.mem->max_memory_to_use = static_cast<long>(std::min<uint64_t>(memory_cap, LONG_MAX));
  jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = space_of(layout);
  cinfo.dct_method = JDCT_ISLOW;
  jpeg_start_decompress(&cinfo);
  const size_t stride = size_t{cinfo.output_width} * static_cast<size_t>(cinfo.output_components);
  if (stride * cinfo.output_height > out.size()) {
    jpeg_destroy_decompress(&cinfo);
    run.message = "output larger than its buffer";
    return run;
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    if (cancelled(cancel)) {
      jpeg_destroy_decompress(&cinfo);
      run.message = "stopped";
      return run;
    }
    JSAMPROW rows[16];
    JDIMENSION count = 0;
    for (; count < 16 && cinfo.output_scanline + count < cinfo.output_height; ++count) {
      rows[count] = out.data() + (cinfo.output_scanline + count) * stride;
    }
    jpeg_read_scanlines(&cinfo, rows, count);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  run.ok = true;
  return run;
}

}  // namespace kx::dct
