// Document images: the image XObject an object handle names, as the image
// functions read it.
#pragma once

#include "kx/core/object.h"
#include "kx/result.h"
#include "object/obj_handle.h"

namespace kx::capi {

// "object handle must not be NULL"; a bare indirect handle names that object
// of the document the call is given (a number, not read here); any other
// handle gives the value at its end.
Result<Object> image_argument(KxObj* image);

}  // namespace kx::capi
