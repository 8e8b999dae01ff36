// How many threads recognition may use.
#pragma once

#include <cstddef>

#include "kx/core/available_cpus.h"

namespace kx::ocr {

using kx::available_cpus;

// The threads of a recognition that names none: available_cpus(), at most 8.
size_t default_ocr_threads();

}  // namespace kx::ocr
