// Document images: reading an image XObject's properties and pixels, and
// adding an image file or raw pixels as a new image XObject (one undo step
// "Add image").
#include "image/image_functions.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "common/frame.h"
#include "kx/writer/doc_images.h"

namespace kx::capi {

Result<Object> image_argument(KxObj* image) {
  KX_TRY_ASSIGN(KxObj * h, check_handle(image));
  if (h->path.empty()) {
    if (const ObjRef* ref = std::get_if<ObjRef>(&h->root)) return Object::from_ref(*ref);
  }
  return handle_value(*h);
}

}  // namespace kx::capi

namespace {

using kx::Result;
using kx::Status;
using kx::capi::Frame;

int clamped(uint32_t value) { return value > uint32_t{INT_MAX} ? INT_MAX : static_cast<int>(value); }

// The bytes a pixel call reads: the last row's length after height - 1
// strides (one row when height is 0).
Result<uint64_t> pixel_bytes(uint32_t width, uint32_t height, uint32_t channels, uint64_t stride) {
  const uint64_t row = uint64_t{width} * channels;  // below 2^64: both factors are 32-bit
  if (stride == 0) stride = row;
  uint64_t total = row;
  if (height > 1 && (__builtin_mul_overflow(stride, uint64_t{height} - 1, &total) ||
                     __builtin_add_overflow(total, row, &total))) {
    return kx::Error::invalid_argument("image too large");
  }
  return total;
}

}  // namespace

extern "C" {

KX_API int kx_doc_image_info(KxDocument* doc, KxObj* image, int* out_width, int* out_height, int* out_components,
                             int* out_bits) {
  return kx::capi::status_call([&](Frame& frame) -> Status {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    KX_TRY_ASSIGN(kx::Object object, kx::capi::image_argument(image));
    KX_TRY_ASSIGN(kx::ImageInfo info, kx::image_info(*d, object));
    if (out_width) *out_width = clamped(info.width);
    if (out_height) *out_height = clamped(info.height);
    if (out_components) *out_components = clamped(info.components);
    if (out_bits) *out_bits = clamped(info.bits);
    return kx::ok_status();
  });
}

KX_API int kx_doc_image_pixmap(KxDocument* doc, KxObj* image, KxPixmap* out) {
  return kx::capi::status_call([&](Frame& frame) -> Status {
    KX_TRY(kx::capi::check_out(out));
    kx::capi::zero_record(out);
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    KX_TRY_ASSIGN(kx::Object object, kx::capi::image_argument(image));
    KX_TRY_ASSIGN(kx::Pixmap pixmap, kx::image_pixmap(*d, object));
    kx::capi::hand_out(out, std::move(pixmap));
    return kx::ok_status();
  });
}

KX_API KxObj* kx_doc_add_image_file(KxDocument* doc, const void* data, size_t len) {
  return kx::capi::pointer_call([&](Frame& frame) -> Result<KxObj*> {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    if (!data || len == 0) return kx::Error::invalid_argument("no image data");
    const std::span<const uint8_t> file(static_cast<const uint8_t*>(data), len);
    KX_TRY_ASSIGN(kx::ObjRef ref, kx::add_image_file(*d, file));
    return kx::capi::make_indirect_handle(kx::capi::binding_of(doc), ref).release();
  });
}

KX_API KxObj* kx_doc_add_image_pixels(KxDocument* doc, int width, int height, int channels, const uint8_t* data,
                                      size_t stride, int encoding, int quality) {
  return kx::capi::pointer_call([&](Frame& frame) -> Result<KxObj*> {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    // Negative sizes read as huge ones, which the size check then refuses.
    const auto w = static_cast<uint32_t>(width);
    const auto h = static_cast<uint32_t>(height);
    const auto n = static_cast<uint32_t>(channels);
    KX_TRY_ASSIGN(const uint64_t bytes, pixel_bytes(w, h, n, stride));
    if (bytes > SIZE_MAX) return kx::Error::invalid_argument("image too large");
    KX_TRY(kx::capi::check_not_null(data, "data"));
    // Two channels (gray and alpha) have no JPEG form here: that encoding is
    // unknown for them.
    if ((encoding != 0 && encoding != 1) || (encoding == 1 && channels == 2)) {
      return kx::Error::invalid_argument("unknown image encoding " + std::to_string(encoding));
    }
    const std::span<const uint8_t> samples(data, static_cast<size_t>(bytes));
    KX_TRY_ASSIGN(kx::ObjRef ref,
                  kx::add_image_pixels(*d, w, h, n, samples, stride, encoding == 1, std::clamp(quality, 1, 100)));
    return kx::capi::make_indirect_handle(kx::capi::binding_of(doc), ref).release();
  });
}

}  // extern "C"
