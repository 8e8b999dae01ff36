// Adding an object to any resource dictionary reached by a handle.
#include "common/frame.h"
#include "resources/resource_add.h"

using kx::capi::Frame;

extern "C" KX_API char* kx_resources_add(KxObj* resources, const char* category, const char* name, KxObj* obj) {
  return kx::capi::pointer_call([&](Frame&) -> kx::Result<char*> {
    KX_TRY_ASSIGN(std::string used, kx::capi::add_resource(resources, category, name, obj));
    return kx::capi::to_c_text(used);
  });
}
