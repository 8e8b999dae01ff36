// Object handles and graft maps for the C interface tests, released when
// they go out of scope, and a few readers that keep the tests short.
#pragma once

#include <kxengine.h>

#include <memory>
#include <string>

namespace kx::capi_test {

struct ObjCloser {
  void operator()(KxObj* obj) const { kx_obj_free(obj); }
};
using OwnedObj = std::unique_ptr<KxObj, ObjCloser>;

struct MapCloser {
  void operator()(KxGraftMap* map) const { kx_graft_map_free(map); }
};
using OwnedMap = std::unique_ptr<KxGraftMap, MapCloser>;

// The value at a key path ("Resources/Font/F1") of a handle.
inline OwnedObj at(KxObj* obj, const char* path) { return OwnedObj(kx_dict_getp(obj, path)); }

// The text form of a handle's value; "(null handle)" for NULL.
inline std::string text_of(KxObj* obj) {
  if (!obj) return "(null handle)";
  char* text = kx_obj_to_string(obj);
  std::string out = text ? text : "(failed)";
  kx_free_text(text);
  return out;
}

}  // namespace kx::capi_test
