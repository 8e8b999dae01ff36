/*
 * Builds a generic Error saying that the caller stopped the render.
 */
#include "kx/render/abort_error.h"

namespace kx {

Error abort_error() { return Error::other("render aborted by the caller"); }

}  // namespace kx
