/*
 * Reads the catalog through the trailer's /Root and stores a changed one back; a caller edits its
 * own Dict, and the document changes when store_catalog is called.
 */
#include "labels/catalog_ops.h"

namespace kx::capi {

Result<Dict> catalog_dict(const Document& doc) {
  const Dict trailer = doc.trailer();
  const Object* root = trailer.get("Root");
  if (!root) return Error::syntax("trailer has no /Root");
  KX_TRY_ASSIGN(Object value, doc.resolve(*root));
  if (const Dict* d = value.dict_like()) return *d;
  return Error::syntax("catalog is not a dictionary");
}

std::optional<ObjRef> catalog_ref(const Document& doc) {
  const Dict trailer = doc.trailer();
  return trailer.get_ref("Root");
}

Status store_catalog(const Document& doc, Dict catalog) {
  if (auto ref = catalog_ref(doc)) return doc.set_object(ref->num, ref->gen, Object::from_dict(std::move(catalog)));
  // The object must exist before /Root can name it; if adding fails, the trailer is left as it
  // was.
  KX_TRY_ASSIGN(ObjRef added, doc.add_object(Object::from_dict(std::move(catalog))));
  doc.set_trailer_entry("Root", Object::from_ref(added));
  return ok_status();
}

}  // namespace kx::capi
