// A page's own resource dictionary as an editable handle, adding an object
// to it under a fresh or given name, and a page made into a form XObject
// of another document.
#include <optional>
#include <string>
#include <vector>

#include "common/frame.h"
#include "contents/page_form.h"
#include "graft/graft_map.h"
#include "kx/core/document.h"
#include "kx/core/page.h"
#include "kx/core/page_ops.h"
#include "object/obj_handle.h"
#include "resources/resource_add.h"

namespace {

using kx::Error;
using kx::Result;
using kx::capi::Frame;
using kx::capi::ObjPtr;

// The handle designates the dictionary the page's own /Resources holds: the
// entry itself when it is direct (changes rewrite the page), the shared
// object when it is a reference to a dictionary (changes reach every page
// sharing it). A page without resources of its own first gets a copy of
// what it inherits, so that later changes affect this page only.
Result<ObjPtr> page_resources_handle(const kx::capi::DocPage& p) {
  const kx::Document& d = *p.doc;
  KX_TRY_ASSIGN(kx::ObjRef ref, d.page_ref(p.index));
  KX_TRY_ASSIGN(std::optional<kx::Dict> dict, d.object_dict(ref.num));
  if (!dict) return Error::invalid_argument("the page object is not a dictionary");
  auto binding = kx::capi::binding_of(p.handle);
  const kx::Object* own = dict->get("Resources");
  if (own && own->is_dict()) return kx::capi::resolve_key_path(binding, ref, {"Resources"});
  if (own && own->is_ref()) {
    const kx::ObjRef shared = *own->as_ref();
    KX_TRY_ASSIGN(kx::Object target, d.object(shared.num));
    if (target.is_dict()) return kx::capi::make_indirect_handle(binding, shared);
  }
  KX_TRY_ASSIGN(kx::Page record, d.page(p.index));
  dict->set("Resources", kx::Object::from_dict(record.resources));
  KX_TRY(d.set_object(ref.num, ref.gen, kx::Object::from_dict(std::move(*dict))));
  return kx::capi::resolve_key_path(binding, ref, {"Resources"});
}

}  // namespace

extern "C" {

KX_API KxObj* kx_doc_page_resources(KxDocument* doc, int page) {
  return kx::capi::pointer_call([&](Frame& frame) -> Result<KxObj*> {
    KX_TRY_ASSIGN(kx::capi::DocPage p, frame.doc_page(doc, page));
    KX_TRY_ASSIGN(ObjPtr handle, page_resources_handle(p));
    return handle.release();
  });
}

KX_API char* kx_doc_page_add_resource(KxDocument* doc, int page, const char* category, const char* name,
                                      KxObj* obj) {
  return kx::capi::pointer_call([&](Frame& frame) -> Result<char*> {
    KX_TRY_ASSIGN(kx::capi::DocPage p, frame.doc_page(doc, page));
    kx::EditOpScope op(*p.doc, "add resource");
    KX_TRY_ASSIGN(ObjPtr resources, page_resources_handle(p));
    KX_TRY_ASSIGN(std::string used, kx::capi::add_resource(resources.get(), category, name, obj));
    op.commit();
    return kx::capi::to_c_text(used);
  });
}

KX_API KxObj* kx_doc_page_as_xobject(KxDocument* dst, KxDocument* src, int page, KxGraftMap* map) {
  return kx::capi::pointer_call([&](Frame& frame) -> Result<KxObj*> {
    KX_TRY_ASSIGN(kx::Document * to, frame.document(dst));
    KX_TRY_ASSIGN(kx::Document * from, frame.document(src));
    KX_TRY(kx::capi::check_map_pair(map, dst, src));
    KX_TRY(kx::capi::check_page_index(page, from->page_count()));
    KX_TRY_ASSIGN(kx::Page record, from->page(static_cast<uint64_t>(page)));
    KX_TRY_ASSIGN(std::vector<uint8_t> content, from->page_content_bytes(record));
    KX_TRY_ASSIGN(kx::ObjRef form, kx::capi::build_page_form(*to, *from, record, content, map));
    return kx::capi::make_indirect_handle(kx::capi::binding_of(dst), form).release();
  });
}

}  // extern "C"
