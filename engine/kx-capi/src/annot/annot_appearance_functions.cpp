// What an annotation looks like: its normal appearance stream and the
// resources of it, appearances from content bytes or an image, the /FS
// dictionary that names an attachment's embedded file, and flattening
// annotations into pages.
#include <optional>
#include <string>

#include "annot/annot_access.h"
#include "hooks/one_time_hooks.h"
#include "kx/annot/annot_readers.h"
#include "kx/annot/flatten.h"
#include "kx/annot/stored_appearance.h"
#include "object/obj_handle.h"

namespace {
using kx::AnnotId;
using kx::AnnotPage;
using kx::Object;
using kx::capi::AnnotCall;
using kx::capi::Frame;

using kx::capi::aid;

// What a handle argument stands for: the object a bare indirect handle
// names (as a reference, unresolved), else the handle's value.
kx::Result<Object> argument_object(KxObj* handle) {
  KX_TRY(kx::capi::check_handle(handle));
  // A handle with a path stands for something inside the object its root names, so passing on the
  // root reference would pass on the whole object; its value is taken instead.
  if (const auto* ref = std::get_if<kx::ObjRef>(&handle->root); ref != nullptr && handle->path.empty()) {
    return Object::from_ref(*ref);
  }
  return kx::capi::handle_value(*handle);
}

}  // namespace

extern "C" {

using namespace kx::capi;

KX_API KxObj* kx_annot_appearance(KxDocument* doc, int page, int id) {
  return pointer_call([&](Frame& frame) -> kx::Result<KxObj*> {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    // Called for its error alone: an annotation that cannot be read is reported as such, not as
    // one without an appearance.
    KX_TRY(call.page().annot_dict(aid(id)));
    const std::optional<kx::ObjRef> ref = kx::normal_appearance_ref(call.page(), aid(id));
    if (!ref) return kx::Error::not_found("the annotation has no normal appearance stream");
    // release() hands the handle to the C caller, who owns it from here on.
    return make_indirect_handle(binding_of(doc), *ref).release();
  });
}

KX_API KxObj* kx_annot_appearance_resources(KxDocument* doc, int page, int id) {
  return pointer_call([&](Frame& frame) -> kx::Result<KxObj*> {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    std::optional<kx::ObjRef> stream;
    // A getter that runs as an edit: whatever the helper stores while finding the stream is
    // committed or taken back as one step, under the write lock.
    KX_TRY(call.edit(aid(id), false, [&](AnnotPage& p) -> kx::Status {
      KX_TRY_ASSIGN(stream, kx::appearance_resources(p, aid(id)));
      return {};
    }));
    // The stream is set whenever the edit succeeded, since KX_TRY has returned otherwise. The
    // handle is made by key path from the stream, after the edit has let go of the lock.
    return resolve_key_path(binding_of(doc), *stream, {"Resources"}).release();
  });
}

KX_API int kx_annot_set_appearance(KxDocument* doc, int page, int id, const char* content, size_t len,
                                   const KxRect* bbox, const KxMatrix* matrix, KxObj* resources) {
  // The resources, the box and the matrix are worked out before the edit, so a bad argument
  // returns before the lock is taken or anything is stored.
  return status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    std::optional<kx::Dict> resource_dict;
    if (resources != nullptr) {
      KX_TRY(check_handle(resources));
      KX_TRY_ASSIGN(const Object value, resolved_value(resources));
      if (const kx::Dict* d = value.as_dict()) {
        resource_dict = *d;
      } else if (!value.is_null()) {
        return kx::Error::invalid_argument("resources must be a dictionary");
      }
    }
    kx::Rect box;
    if (bbox != nullptr) {
      box = from_c_rect(*bbox);
    } else {
      KX_TRY_ASSIGN(const kx::Dict dict, call.page().annot_dict(aid(id)));
      const kx::Rect r = kx::read_rect(call.page().provider(), dict).value_or(kx::Rect::zero());
      // The default box has the annotation's size but starts at the origin: a rectangle from (100,
      // 200) to (150, 230) gives 0, 0, 50, 30. A negative width or height becomes 0.
      box = kx::Rect{0, 0, std::max(r.x1 - r.x0, 0.0f), std::max(r.y1 - r.y0, 0.0f)};
    }
    const kx::Matrix m = matrix != nullptr ? kx::Matrix{matrix->a, matrix->b, matrix->c, matrix->d, matrix->e, matrix->f}
                                           : kx::Matrix::identity();
    // NULL content or a length of 0 gives an empty stream; the pointer is not read then.
    const std::string_view bytes = content != nullptr && len > 0 ? std::string_view(content, len) : std::string_view();
    // No refresh is asked for, because the caller has just supplied the appearance itself.
    return call.edit(aid(id), false, [&](AnnotPage& p) {
      return kx::set_appearance_stream(p, aid(id), bytes, box, m, resource_dict);
    });
  });
}

KX_API int kx_annot_set_appearance_image(KxDocument* doc, int page, int id, KxObj* image, int keep_aspect) {
  return status_call([&](Frame& frame) -> kx::Status {
    // The image is looked at between the id and the page, so a bad image handle is reported before
    // a bad document or page. That is why open_annot, which checks all three together, is not
    // used.
    KX_TRY(check_annot_id(id));
    KX_TRY_ASSIGN(const Object picture, argument_object(image));
    KX_TRY_ASSIGN(AnnotCall call, AnnotCall::open(frame, doc, page));
    return call.edit(aid(id), false, [&](AnnotPage& p) {
      return kx::set_image_appearance(p, aid(id), picture, keep_aspect != 0);
    });
  });
}

// The /Name and the picture in one step: a failed picture leaves the name as it was.
KX_API int kx_annot_set_stamp_image(KxDocument* doc, int page, int id, KxObj* image) {
  return status_call([&](Frame& frame) -> kx::Status {
    KX_TRY(check_annot_id(id));
    KX_TRY_ASSIGN(const Object picture, argument_object(image));
    KX_TRY_ASSIGN(AnnotCall call, AnnotCall::open(frame, doc, page));
    return call.edit(aid(id), false, [&](AnnotPage& p) -> kx::Status {
      KX_TRY(p.set_icon_name(aid(id), "Image"));
      // The last argument is the one kx_annot_set_appearance_image fills from keep_aspect; a
      // stamp's picture has it fixed to true.
      return kx::set_image_appearance(p, aid(id), picture, true);
    });
  });
}

KX_API KxObj* kx_annot_filespec(KxDocument* doc, int page, int id) {
  return pointer_call([&](Frame& frame) -> kx::Result<KxObj*> {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    // The id is translated once and the result used for the entry, the lookup and the key path, so
    // all three speak of the same annotation.
    const AnnotId current = call.page().current_id(aid(id));
    KX_TRY_ASSIGN(const std::optional<Object> fs, call.page().file_spec(current));
    if (!fs) return kx::Error::not_found("the annotation has no /FS");
    // Three kinds of handle can come back. A reference in /FS gives a handle to the object it
    // names. A direct value in an annotation that is its own object, say 12, gives the path FS
    // from object 12 0. For other annotations there is no object to start a path from, so the
    // handle carries the value.
    if (const std::optional<kx::ObjRef> ref = fs->as_ref()) return make_indirect_handle(binding_of(doc), *ref).release();
    if (call.page().lookup(current).kind == kx::AnnotLookup::Indirect) {
      return resolve_key_path(binding_of(doc), kx::ObjRef{current, 0}, {"FS"}).release();
    }
    return make_value_handle(binding_of(doc), *fs).release();
  });
}

KX_API int kx_annot_set_filespec(KxDocument* doc, int page, int id, KxObj* filespec) {
  return status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    KX_TRY_ASSIGN(Object value, argument_object(filespec));
    // The lambda moves the value out, so it must run no more than once; edit() calls it once. A
    // bare indirect handle arrives here as a reference, so the entry is given the reference and
    // not a copy of the object.
    return call.edit(aid(id), true, [&](AnnotPage& p) { return p.set_file_spec(aid(id), std::move(value)); });
  });
}

KX_API int kx_doc_bake(KxDocument* doc, int annotations, int widgets) {
  return status_call([&](Frame& frame) -> kx::Status {
    // No page is opened here, so AnnotCall::open does not install the services and this call has
    // to.
    init_annotation_services();
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    // The lock lives in the handle, so it is taken after the frame has accepted doc.
    std::lock_guard lock(doc->dictionary_writes());
    const kx::DocumentProvider provider(*d);
    return kx::flatten_annotations(provider, annotations != 0, widgets != 0);
  });
}

}  // extern "C"
