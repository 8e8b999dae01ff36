// Pixmap operations without a document: a caller's pixmap as PNG bytes, and
// its luminance inverted in place for dark-mode pages.
#include <vector>

#include "common/frame.h"
#include "kx/render/luminance_invert.h"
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

KX_API int kx_pixmap_invert_luminance_ex(KxPixmap* pix, unsigned flags) {
  return kx::capi::status_call([&](kx::capi::Frame&) -> kx::Status {
    KX_TRY(kx::capi::check_not_null(pix, "pixmap"));
    KX_TRY_ASSIGN(const size_t row_bytes, kx::capi::caller_row_bytes(*pix));
    // The caller's rows are changed where they lie: a dark page image is
    // inverted after every render, and a packed copy would double its memory.
    const auto width = static_cast<uint32_t>(pix->width);
    const auto height = static_cast<uint32_t>(pix->height);
    KX_TRY(kx::Limits::defaults().check_pixels(width, height));
    const auto order = (flags & kx::capi::kFlagBgra) != 0 ? kx::FourChannelOrder::Bgrx
                                                          : kx::FourChannelOrder::RgbaPremultiplied;
    for (uint32_t r = 0; row_bytes != 0 && r < height; ++r) {
      kx::invert_luminance_row(pix->data + size_t{r} * pix->stride, width, pix->channels, order);
    }
    return kx::ok_status();
  });
}

KX_API int kx_pixmap_invert_luminance(KxPixmap* pix) { return kx_pixmap_invert_luminance_ex(pix, 0); }

}  // extern "C"
