#include "metadata/metadata_write.h"

#include <algorithm>

#include "kx/core/text_string.h"

namespace kx::capi {

namespace {

Status update_info(const Document& doc, std::string_view key, Object value) {
  const Dict trailer = doc.trailer();
  const Object* info = trailer.get("Info");
  if (auto ref = info ? info->as_ref() : std::nullopt) {
    KX_TRY_ASSIGN(Object current, doc.object(ref->num));
    // Only a dictionary or a missing object is stored over: anything else
    // (a stream, a string or array that other objects use) keeps its place
    // and the entry goes into a new dictionary.
    if (current.is_dict() || current.is_null()) {
      Dict dict = current.is_dict() ? *current.as_dict() : Dict();
      dict.set(key, std::move(value));
      return doc.set_object(ref->num, ref->gen, Object::from_dict(std::move(dict)));
    }
  }
  Dict dict = (info && info->as_dict()) ? *info->as_dict() : Dict();
  dict.set(key, std::move(value));
  KX_TRY_ASSIGN(ObjRef added, doc.add_object(Object::from_dict(std::move(dict))));
  doc.set_trailer_entry("Info", Object::from_ref(added));
  return ok_status();
}

}  // namespace

bool is_writable_info_key(std::string_view key) {
  return std::find(kWritableInfoKeys.begin(), kWritableInfoKeys.end(), key) != kWritableInfoKeys.end();
}

Status set_info_entry(const Document& doc, std::string_view key, std::string_view utf8_value) {
  Object value = utf8_value.empty() ? Object::null() : Object::new_string(encode_pdfdoc_text_string(utf8_value));
  const uint32_t depth = doc.op_depth();
  doc.begin_op("set metadata");
  Status updated = update_info(doc, key, std::move(value));
  if (!updated) {
    doc.abandon_ops_to(depth);
    return updated;
  }
  doc.end_op();
  return ok_status();
}

}  // namespace kx::capi
