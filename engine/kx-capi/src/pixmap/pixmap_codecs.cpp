// Image files and pixmaps without a document: a caller's pixmap as JPEG
// bytes, and an image file held in memory (PNG, JPEG, BMP) as a pixmap.
#include <span>
#include <vector>

#include "common/frame.h"
#include "kx/writer/image_file_decode.h"
#include "kx/writer/jpeg_pixmap.h"
#include "render/display_render.h"

extern "C" {

KX_API int kx_pixmap_jpeg(const KxPixmap* pix, int quality, KxBuffer* out) {
  return kx::capi::status_call([&](kx::capi::Frame&) -> kx::Status {
    KX_TRY(kx::capi::check_out(out));
    kx::capi::zero_record(out);
    KX_TRY(kx::capi::check_not_null(pix, "pixmap"));
    KX_TRY_ASSIGN(const kx::Pixmap packed, kx::capi::pixmap_from_caller(*pix));
    KX_TRY_ASSIGN(const std::vector<uint8_t> jpeg, kx::encode_pixmap_jpeg(packed, quality));
    kx::capi::hand_out(out, jpeg);
    return kx::ok_status();
  });
}

KX_API int kx_pixmap_decode(const void* data, size_t len, KxPixmap* out) {
  return kx::capi::status_call([&](kx::capi::Frame&) -> kx::Status {
    KX_TRY(kx::capi::check_out(out));
    kx::capi::zero_record(out);
    if (data == nullptr || len == 0) return kx::Error::invalid_argument("no image data");
    const std::span<const uint8_t> file(static_cast<const uint8_t*>(data), len);
    KX_TRY_ASSIGN(kx::Pixmap pixmap, kx::decode_image(file));
    kx::capi::hand_out(out, std::move(pixmap));
    return kx::ok_status();
  });
}

}  // extern "C"
