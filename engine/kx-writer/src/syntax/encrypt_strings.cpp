/*
 * Rebuilds an object tree with its strings encrypted under one object number and generation. The
 * two functions call each other: the object one hands dictionaries to the dictionary one, which
 * hands each value back. The input is left unchanged, and the first failure ends the walk with its
 * error.
 */
#include "kx/writer/encrypt_strings.h"

#include "kx/writer/object_writer.h"

namespace kx {

Result<Object> encrypt_object_strings(const Object& value, const Security& security, uint32_t num, uint16_t gen,
                                      uint32_t depth) {
  if (depth > kMaxWriteNesting) return nesting_error();
  switch (value.kind()) {
    case ObjKind::String: {
      KX_TRY_ASSIGN(std::string sealed, security.encrypt_string(num, gen, *value.as_string()));
      return Object::new_string(sealed);
    }
    case ObjKind::Array: {
      const Array& items = *value.as_array();
      Array out;
      out.reserve(items.size());
      for (const Object& item : items) {
        KX_TRY_ASSIGN(Object sealed, encrypt_object_strings(item, security, num, gen, depth + 1));
        out.push_back(std::move(sealed));
      }
      return Object::from_array(std::move(out));
    }
    case ObjKind::Dict: {
      // The level is added here and the dictionary passes it on to its values unchanged, so a
      // dictionary costs one level, as an array does.
      KX_TRY_ASSIGN(Dict sealed, encrypt_dict_strings(*value.as_dict(), security, num, gen, depth + 1));
      return Object::from_dict(std::move(sealed));
    }
    default:
      // Streams land here too, so strings in a stream's dictionary come back as they were.
      return value;
  }
}

Result<Dict> encrypt_dict_strings(const Dict& dict, const Security& security, uint32_t num, uint16_t gen,
                                  uint32_t depth) {
  if (depth > kMaxWriteNesting) return nesting_error();
  Dict out = Dict::with_capacity(dict.size());
  for (const DictEntry& entry : dict) {
    KX_TRY_ASSIGN(Object sealed, encrypt_object_strings(entry.value, security, num, gen, depth));
    out.insert_name(entry.key, std::move(sealed));
  }
  return out;
}

}  // namespace kx
