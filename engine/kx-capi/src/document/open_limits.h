// The limits every document opened through the C interface carries: the
// engine's defaults, unless a fuzz build has installed tighter ones once,
// before its first input.
#pragma once

#include "kx/limits.h"

namespace kx::capi {

const Limits& open_limits();
// Takes effect for documents opened afterwards; `limits` must outlive them.
void set_open_limits(const Limits& limits);

}  // namespace kx::capi
