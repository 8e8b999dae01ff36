// Document images: reading an image XObject's properties and pixels, and
// adding an image file as a new image XObject (one undo step "Add image").
#include "image/image_functions.h"

#include <climits>
#include <span>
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

}  // extern "C"
