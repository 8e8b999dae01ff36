/*
 * Stores a changed dictionary under the object's own number and generation, carrying the stream's
 * data along when it has any.
 */
#include "repair_p.h"

namespace kx::conversion::detail {

Status store_dict(const Document& doc, ObjRef ref, const Object& current, Dict dict) {
  if (const Stream* stream = current.as_stream()) {
    return doc.set_object(ref.num, ref.gen, Object::from_stream(stream->with_dict(std::move(dict))));
  }
  return doc.set_object(ref.num, ref.gen, Object::from_dict(std::move(dict)));
}

}  // namespace kx::conversion::detail
