// The scale road of page rendering: a page drawn straight into pixels at a
// scale, handed out as a pixmap, as PNG bytes or as a PNG file.
#include <cstdlib>
#include <string>
#include <utility>

#include "common/frame.h"
#include "common/handle.h"
#include "kx/core/output_path.h"
#include "kx/writer/png_file.h"
#include "render/render_support.h"
#include "save/same_file.h"

namespace {

using kx::Result;
using kx::Status;
using kx::capi::Frame;

// The document check, then the scale, then the page: the order the
// scale-road functions report in.
Status check_scale_and_page(Frame& frame, KxDocument* doc, float scale, int page, KxDocument** handle) {
  KX_TRY_ASSIGN(*handle, frame.handle(doc));
  KX_TRY(kx::capi::check_scale(scale));
  return kx::capi::check_page_index(page, (*handle)->document->page_count());
}

}  // namespace

extern "C" {

KX_API int kx_render_page(KxDocument* doc, int page, float scale, int flags, KxPixmap* out) {
  return kx::capi::status_call([&](Frame& frame) -> Status {
    KX_TRY(kx::capi::check_out(out));
    kx::capi::zero_record(out);
    KxDocument* handle = nullptr;
    KX_TRY(check_scale_and_page(frame, doc, scale, page, &handle));
    // Any non-zero flags value asks for alpha, and nothing else.
    KX_TRY_ASSIGN(kx::Pixmap pixmap, kx::capi::render_page_at_scale(*handle, static_cast<uint64_t>(page), scale,
                                                                     flags != 0));
    kx::capi::hand_out(out, std::move(pixmap));
    return kx::ok_status();
  });
}

KX_API int kx_render_page_png(KxDocument* doc, int page, float scale, int compression, uint8_t** out_data,
                              size_t* out_len) {
  return kx::capi::status_call([&](Frame& frame) -> Status {
    if (!out_data || !out_len) return kx::Error::invalid_argument("out_data/out_len must not be NULL");
    *out_data = nullptr;
    *out_len = 0;
    KX_TRY_ASSIGN(KxDocument * handle, frame.handle(doc));
    KX_TRY_ASSIGN(const kx::PngCompression choice, kx::capi::png_compression_from_level(compression));
    KX_TRY(kx::capi::check_scale(scale));
    KX_TRY(kx::capi::check_page_index(page, handle->document->page_count()));
    KX_TRY_ASSIGN(kx::Pixmap pixmap,
                  kx::capi::render_page_at_scale(*handle, static_cast<uint64_t>(page), scale, false));
    KX_TRY_ASSIGN(std::vector<uint8_t> png, kx::encode_png(pixmap, choice));
    KxBuffer bytes{};
    kx::capi::hand_out(&bytes, png);
    *out_data = bytes.data;
    *out_len = bytes.len;
    return kx::ok_status();
  });
}

KX_API int kx_save_page_png(KxDocument* doc, int page, float scale, int compression, const char* path) {
  return kx::capi::status_call([&](Frame& frame) -> Status {
    KX_TRY_ASSIGN(KxDocument * handle, frame.handle(doc));
    KX_TRY_ASSIGN(std::string_view path_text, kx::capi::required_text(path, "path"));
    const std::string target(path_text);
    KX_TRY_ASSIGN(const kx::PngCompression choice, kx::capi::png_compression_from_level(compression));
    if (kx::capi::same_file_as_source(*handle, target)) {
      return kx::Error::invalid_argument("cannot write the PNG over the open PDF");
    }
    KX_TRY(kx::conversion::check_output_path(target));
    KX_TRY(kx::capi::check_scale(scale));
    KX_TRY(kx::capi::check_page_index(page, handle->document->page_count()));
    KX_TRY_ASSIGN(kx::Pixmap pixmap,
                  kx::capi::render_page_at_scale(*handle, static_cast<uint64_t>(page), scale, false));
    const size_t threads = kx::capi::png_encode_threads(compression, std::getenv("KXPDF_PNG_THREADS"));
    // Written beside the target and moved over it when whole, so a failure
    // leaves an existing file as it was.
    return kx::conversion::with_path_context_result(kx::save_pixmap_png(pixmap, target, choice, threads),
                                                    "cannot write", target);
  });
}

}  // extern "C"
