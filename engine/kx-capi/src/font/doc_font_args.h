// How the document font functions read the font they are given: as the
// indirect object a handle denotes, or as the value it holds.
#pragma once

#include "kx/core/object.h"
#include "kx/result.h"
#include "kxengine.h"

namespace kx::capi {

// The font dictionary's object: a bare reference handle's object, or the
// reference the handle's value is. "object handle must not be NULL", "the
// font dictionary must be an indirect object".
Result<ObjRef> font_dict_ref(KxObj* font);
// The value handed to the font operations, which resolve it themselves (a
// direct font dictionary is accepted). "object handle must not be NULL".
Result<Object> font_value(KxObj* font);

}  // namespace kx::capi
