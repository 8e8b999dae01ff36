/*
 * Prepares a page for copying between documents and ties its annotations to the new page
 * afterwards. page_copy_dict only reads the source and returns a dictionary that still holds
 * source references, so it must be grafted before the destination can use it.
 * store_direct_annotations then works on the grafted page before insertion, and
 * link_copied_annotations runs last, because /P needs the reference that insertion yields.
 */
#include "pagetree/page_copy.h"

#include <string_view>

#include "kx/core/document.h"
#include "kx/core/page.h"

namespace kx::capi {

namespace {

// Compared as the 32-bit floats the boxes are given in.
bool same_box(const Rect& a, const Rect& b) {
  return static_cast<float>(a.x0) == static_cast<float>(b.x0) && static_cast<float>(a.y0) == static_cast<float>(b.y0) &&
         static_cast<float>(a.x1) == static_cast<float>(b.x1) && static_cast<float>(a.y1) == static_cast<float>(b.y1);
}

// Links, pop-ups and widgets belong to the source document's structure
// (its destinations, its form); only markup travels with the page.
bool travels_with_page(std::string_view subtype) {
  return subtype != "Link" && subtype != "Popup" && subtype != "Widget";
}

Array copied_annotations(const Document& src, const Page& record) {
  Array out;
  for (const Object& entry : record.annots) {
    auto value = src.resolve(entry);
    // An entry that cannot be resolved or is no dictionary is passed over, so one broken
    // annotation does not fail the whole copy.
    if (!value.ok() || !value->is_dict()) continue;
    const Dict& annot = *value->as_dict();
    auto subtype = annot.get_name("Subtype");
    if (!subtype || !travels_with_page(*subtype)) continue;
    Dict copy = annot;
    // These entries name the source page, a pop-up that is not copied and the annotation replied
    // to; kept, they would tie the copy to source objects.
    copy.remove("P");
    copy.remove("Popup");
    copy.remove("IRT");
    out.push_back(Object::from_dict(std::move(copy)));
  }
  return out;
}

}  // namespace

Dict page_copy_dict(const Document& src, const Page& record, bool with_annotations) {
  Dict copy = record.dict;
  copy.set("Type", Object::from_name(Name::intern("Page")));
  copy.remove("Parent");
  copy.remove("B");
  copy.remove("StructParents");
  // With /Parent gone nothing can be inherited, so the record's values are written on the page
  // itself.
  copy.set("Resources", Object::from_dict(record.resources));
  copy.set("MediaBox", Object::from_rect(record.media_box));
  // A missing /CropBox means the media box and a missing /Rotate means 0, so neither default needs
  // writing.
  if (!same_box(record.crop_box, record.media_box)) copy.set("CropBox", Object::from_rect(record.crop_box));
  if (record.rotation != 0) copy.set("Rotate", Object::from_int(record.rotation));
  copy.remove("Annots");
  if (with_annotations) {
    Array annots = copied_annotations(src, record);
    if (!annots.empty()) copy.set("Annots", Object::from_array(std::move(annots)));
  }
  return copy;
}

Result<Object> store_direct_annotations(const Document& dst, Object page) {
  Dict* dict = page.dict_mut();
  if (!dict) return page;
  const Array* annots = dict->get_array("Annots");
  if (!annots) return page;
  Array stored = *annots;
  for (Object& annot : stored) {
    // Entries that are already references keep their object; only direct dictionaries get a new
    // one.
    if (!annot.is_dict()) continue;
    KX_TRY_ASSIGN(ObjRef ref, dst.add_object(annot));
    annot = Object::from_ref(ref);
  }
  dict->set("Annots", Object::from_array(std::move(stored)));
  return page;
}

Status link_copied_annotations(const Document& dst, ObjRef page) {
  KX_TRY_ASSIGN(std::optional<Dict> dict, dst.object_dict(page.num));
  if (!dict) return ok_status();
  const Array* annots = dict->get_array("Annots");
  if (!annots) return ok_status();
  for (const Object& entry : *annots) {
    auto ref = entry.as_ref();
    if (!ref) continue;
    auto value = dst.object(ref->num);
    if (!value.ok() || !value->is_dict()) continue;
    Dict annot = *value->as_dict();
    annot.set("P", Object::from_ref(page));
    // Written back under the same number and generation, so the reference in /Annots stays valid.
    KX_TRY(dst.set_object(ref->num, ref->gen, Object::from_dict(std::move(annot))));
  }
  return ok_status();
}

}  // namespace kx::capi
