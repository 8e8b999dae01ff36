// Page objects as handles: a new page dictionary not yet in the tree, its
// insertion into the tree, and the handle of a page that is in it.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "common/frame.h"
#include "docobj/foreign_refs.h"
#include "kx/core/document.h"
#include "object/obj_handle.h"
#include "object/value_args.h"

namespace {

using kx::Error;
using kx::Result;
using kx::Status;
using kx::capi::Frame;

bool positive_size(float v) { return std::isfinite(v) && v > 0; }

// The page to insert: the object a reference handle (or a value handle
// holding a reference) names, read in the target document; otherwise the
// handle's value. A handle bound to another document would name an
// unrelated object here, so it is refused like any foreign reference.
Result<kx::Object> page_value(KxObj* page, const kx::Document& target) {
  KX_TRY_ASSIGN(KxObj * checked, kx::capi::check_handle(page));
  KX_TRY_ASSIGN(std::optional<kx::ObjRef> ref, kx::capi::handle_reference(checked));
  kx::Object value;
  if (ref) {
    value = kx::Object::from_ref(*ref);
  } else {
    KX_TRY_ASSIGN(value, kx::capi::resolved_value(checked));
  }
  KX_TRY(kx::capi::refuse_foreign_references(*checked, target, value));
  return value;
}

// The resources of a new page: NULL or null an empty dictionary; a bare
// indirect handle a reference to its object (of this document only); else
// the handle's value.
Result<kx::Object> resources_value(KxObj* resources, const kx::Document& target) {
  if (!resources) return kx::Object::from_dict(kx::Dict());
  KX_TRY_ASSIGN(kx::Object value, kx::capi::storable_value(resources));
  if (value.is_null()) return kx::Object::from_dict(kx::Dict());
  KX_TRY(kx::capi::refuse_foreign_references(*resources, target, value));
  return value;
}

}  // namespace

extern "C" {

KX_API int kx_doc_insert_page(KxDocument* doc, int at, KxObj* page) {
  return kx::capi::status_call([&](Frame& frame) -> Status {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    if (at < -1) return Error::invalid_argument("insert position " + std::to_string(at) + " is invalid");
    if (!page) return Error::invalid_argument("object handle must not be NULL");
    KX_TRY_ASSIGN(kx::Object value, page_value(page, *d));
    std::optional<uint64_t> position;
    if (at >= 0) position = static_cast<uint64_t>(at);
    KX_TRY(d->insert_page(position, value));
    return kx::ok_status();
  });
}

KX_API KxObj* kx_doc_new_page(KxDocument* doc, float width, float height, KxObj* resources,
                              const uint8_t* contents, size_t contents_len) {
  return kx::capi::pointer_call([&](Frame& frame) -> Result<KxObj*> {
    KX_TRY_ASSIGN(KxDocument * handle, frame.handle(doc));
    const kx::Document& d = *handle->document;
    if (!positive_size(width) || !positive_size(height)) {
      return Error::invalid_argument("page width and height must be positive");
    }
    KX_TRY_ASSIGN(kx::Object res, resources_value(resources, d));
    std::vector<uint8_t> bytes;
    if (contents && contents_len > 0) bytes.assign(contents, contents + contents_len);
    // The content stream exists from here on, inserted or not.
    KX_TRY_ASSIGN(kx::ObjRef stream, d.add_stream(kx::Dict(), bytes, true));
    kx::Dict page;
    page.set("Type", kx::Object::from_name(kx::Name::intern("Page")));
    page.set("MediaBox", kx::Object::from_rect(kx::Rect{0, 0, width, height}));
    page.set("Resources", std::move(res));
    page.set("Contents", kx::Object::from_ref(stream));
    return kx::capi::make_value_handle(kx::capi::binding_of(handle), kx::Object::from_dict(std::move(page))).release();
  });
}

KX_API KxObj* kx_doc_page_obj(KxDocument* doc, int page) {
  return kx::capi::pointer_call([&](Frame& frame) -> Result<KxObj*> {
    KX_TRY_ASSIGN(kx::capi::DocPage p, frame.doc_page(doc, page));
    KX_TRY_ASSIGN(kx::ObjRef ref, p.doc->page_ref(p.index));
    return kx::capi::make_indirect_handle(kx::capi::binding_of(p.handle), ref).release();
  });
}

}  // extern "C"
