// The scan tools on a caller's pixmap: skew measured, a turned copy handed
// out, the paper whitened in place.
#include "common/frame.h"
#include "kx/edit/pixops.h"
#include "render/display_render.h"

extern "C" {

KX_API float kx_pixmap_detect_skew(const KxPixmap* pix) {
  return kx::capi::query_call(0.0f, [&](kx::capi::Frame&) -> kx::Result<float> {
    KX_TRY(kx::capi::check_not_null(pix, "pixmap"));
    KX_TRY_ASSIGN(const kx::Pixmap packed, kx::capi::pixmap_from_caller(*pix));
    return kx::detect_skew(packed);
  });
}

KX_API int kx_pixmap_deskew(const KxPixmap* pix, float degrees, KxPixmap* out) {
  return kx::capi::status_call([&](kx::capi::Frame&) -> kx::Status {
    KX_TRY(kx::capi::check_out(out));
    kx::capi::zero_record(out);
    KX_TRY(kx::capi::check_not_null(pix, "pixmap"));
    KX_TRY_ASSIGN(const kx::Pixmap packed, kx::capi::pixmap_from_caller(*pix));
    KX_TRY_ASSIGN(kx::Pixmap turned, kx::deskew(packed, degrees));
    kx::capi::hand_out(out, std::move(turned));
    return kx::ok_status();
  });
}

KX_API int kx_pixmap_clean_scan(KxPixmap* pix) {
  return kx::capi::status_call([&](kx::capi::Frame&) -> kx::Status {
    KX_TRY(kx::capi::check_not_null(pix, "pixmap"));
    // Cleaned on a packed copy and written back row by row, so that a
    // failure leaves the caller's pixels as they were and the bytes between
    // rows are never touched.
    KX_TRY_ASSIGN(kx::Pixmap packed, kx::capi::pixmap_from_caller(*pix));
    kx::clean_scan(packed);
    kx::capi::copy_back_to_caller(packed, *pix);
    return kx::ok_status();
  });
}

}  // extern "C"
