// The annotations of a page: listing, kinds, creation and deletion, the
// one under a point, the raw dictionary, key presence and appearance
// regeneration.
#include <algorithm>
#include <array>
#include <string>

#include "annot/annot_access.h"
#include "kx/annot/stored_appearance.h"
#include "object/obj_handle.h"

namespace {
using kx::AnnotId;
using kx::AnnotPage;
using kx::AnnotType;
using kx::capi::AnnotCall;
using kx::capi::Frame;

using kx::capi::aid;

// Projection is taken as the highest type code. A type numbered after it would get an empty name
// from type_name_text until this bound is moved.
constexpr int kTypeCount = AnnotType::Projection + 1;

// The subtype names as NUL-terminated texts that live as long as the library.
const char* type_name_text(int code) {
  // The table is filled on the first call, which the language makes safe across threads, and is
  // not changed afterwards, so the pointers handed out stay valid and must not be freed by the
  // caller. Copying each name into a std::string supplies the closing NUL that c_str promises.
  static const std::array<std::string, kTypeCount> names = [] {
    std::array<std::string, kTypeCount> out;
    for (int i = 0; i < kTypeCount; ++i) out[i] = std::string(AnnotType::from_code(i).name());
    return out;
  }();
  // The range is tested before indexing. The -1 that kx_annot_type gives for an unknown kind can
  // be passed straight in and yields empty text, not null.
  return code >= 0 && code < kTypeCount ? names[static_cast<size_t>(code)].c_str() : "";
}

}  // namespace

extern "C" {

using namespace kx::capi;

KX_API int kx_page_annot_count(KxDocument* doc, int page) {
  return count_call([&](Frame& frame) -> kx::Result<size_t> {
    KX_TRY_ASSIGN(AnnotCall call, AnnotCall::open(frame, doc, page));
    return call.page().annot_ids().size();
  });
}

KX_API int kx_page_annots(KxDocument* doc, int page, unsigned int* out, int cap) {
  return count_call([&](Frame& frame) -> kx::Result<size_t> {
    KX_TRY_ASSIGN(AnnotCall call, AnnotCall::open(frame, doc, page));
    const std::vector<AnnotId> ids = call.page().annot_ids();
    // The ids are copied subject to out and cap, while the returned number is the full count, so a
    // result above cap means the list was cut.
    copy_ids(ids, out, cap);
    return ids.size();
  });
}

KX_API int kx_annot_type(KxDocument* doc, int page, int id) {
  return query_call<int>(-1, [&](Frame& frame) -> kx::Result<int> {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    KX_TRY_ASSIGN(const AnnotType type, call.page().annot_type(aid(id)));
    // An unknown subtype shares -1 with a failed call; the return value alone does not separate
    // the two.
    return type.code == AnnotType::Unknown ? -1 : static_cast<int>(type.code);
  });
}

KX_API int kx_annot_type_from_string(const char* subtype) {
  return query_call<int>(-1, [&](Frame&) -> kx::Result<int> {
    KX_TRY_ASSIGN(const std::string_view name, required_text(subtype, "subtype"));
    // Leading slashes are dropped, so "/Highlight" and "Highlight" name the same type.
    const AnnotType type = AnnotType::from_name(without_leading_slashes(name));
    return type.code == AnnotType::Unknown ? -1 : static_cast<int>(type.code);
  });
}

KX_API const char* kx_annot_type_string(int type) { return type_name_text(type); }

KX_API int kx_annot_create(KxDocument* doc, int page, int type) {
  return count_call([&](Frame& frame) -> kx::Result<AnnotId> {
    // Widgets are turned away before the document is opened, so this error wins over a bad page.
    // Other codes go to from_code without a range check here.
    if (type == AnnotType::Widget) return kx::Error::invalid_argument("use kx_widget_create for widgets");
    KX_TRY_ASSIGN(AnnotCall call, AnnotCall::open(frame, doc, page));
    const AnnotType kind = AnnotType::from_code(type);
    return call.make(false, [&](AnnotPage& p) { return p.create(kind); });
  });
}

KX_API int kx_annot_delete(KxDocument* doc, int page, int id) {
  return status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    // No refresh is asked for, because after the deletion there is no annotation left to draw.
    return call.edit(aid(id), false, [&](AnnotPage& p) { return p.delete_annot(aid(id)); });
  });
}

KX_API int kx_annot_at(KxDocument* doc, int page, KxPoint p, int flags) {
  return count_call([&](Frame& frame) -> kx::Result<AnnotId> {
    KX_TRY_ASSIGN(AnnotCall call, AnnotCall::open(frame, doc, page));
    // Only the lowest bit of flags is looked at: 1 and 3 act alike, and 2 acts like 0.
    const std::optional<AnnotId> hit = call.page().annot_at(p.x, p.y, (flags & 1) != 0);
    // A miss is reported as 0, which callers have to read as "no annotation" and not as an id.
    return hit.value_or(0);
  });
}

KX_API KxObj* kx_annot_obj(KxDocument* doc, int page, int id) {
  return pointer_call([&](Frame& frame) -> kx::Result<KxObj*> {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    // The given id is first turned into the current one, and both the dictionary and the lookup
    // below use that result. Mixing the two ids could pair one annotation's dictionary with
    // another's kind.
    const AnnotId current = call.page().current_id(aid(id));
    KX_TRY_ASSIGN(kx::Dict dict, call.page().annot_dict(current));
    if (call.page().lookup(current).kind == kx::AnnotLookup::Indirect) {
      // An indirect annotation is handed out as a reference to its object number with generation
      // 0. One without an object of its own has nothing to refer to, so its handle carries the
      // dictionary itself. In both cases release passes the handle to the caller, who then owns
      // it.
      return make_indirect_handle(binding_of(doc), kx::ObjRef{current, 0}).release();
    }
    return make_value_handle(binding_of(doc), kx::Object::from_dict(std::move(dict))).release();
  });
}

KX_API int kx_annot_update(KxDocument* doc, int page, int id, int force) {
  return status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    // Edit gets false because the callback does the refresh itself and needs to pass on force;
    // true would ask for a second one.
    return call.edit(aid(id), false, [&](AnnotPage& p) -> kx::Status {
      // The value inside the refresh result is dropped and just its error is passed on, hence the
      // empty status returned after it.
      KX_TRY(kx::refresh_appearance(p, aid(id), force != 0));
      return {};
    });
  });
}

KX_API int kx_annot_has(KxDocument* doc, int page, int id, const char* key) {
  return count_call([&](Frame& frame) -> kx::Result<int> {
    KX_TRY(check_annot_id(id));
    KX_TRY_ASSIGN(const std::string_view k, required_text(key, "key"));
    KX_TRY_ASSIGN(AnnotCall call, AnnotCall::open(frame, doc, page));
    // The key may be written with or without its slash, as "/Contents" or "Contents". A missing
    // key is a normal answer of 0, while a failed lookup goes out as an error.
    KX_TRY_ASSIGN(const bool present, call.page().has_entry(aid(id), without_leading_slashes(k)));
    return present ? 1 : 0;
  });
}

}  // extern "C"
