// Pixmap encoding: a caller's pixmap, without a document, as PNG bytes.
#include <vector>

#include "common/frame.h"
#include "kx/writer/png_pixmap.h"
#include "render/display_render.h"
#include "render/render_support.h"

extern "C" {

KX_API int kx_pixmap_png(const KxPixmap* pix, int compression, KxBuffer* out) {
  return kx::capi::status_call([&](kx::capi::Frame&) -> kx::Status {
    KX_TRY(kx::capi::check_out(out));
    kx::capi::zero_record(out);
    KX_TRY(kx::capi::check_not_null(pix, "pixmap"));
    KX_TRY_ASSIGN(kx::Pixmap packed, kx::capi::pixmap_from_caller(*pix));
    KX_TRY_ASSIGN(const kx::PngCompression choice, kx::capi::png_compression_from_level(compression));
    KX_TRY_ASSIGN(std::vector<uint8_t> png, kx::encode_pixmap_png(std::move(packed), choice));
    kx::capi::hand_out(out, png);
    return kx::ok_status();
  });
}

}  // extern "C"
