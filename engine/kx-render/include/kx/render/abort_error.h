// The error of a render that ended because its caller asked it to stop.
#pragma once

#include "kx/error.h"

namespace kx {

// "render aborted by the caller" (ErrorKind::Other).
Error abort_error();

}  // namespace kx
