/*
 * Uses one OCR thread per available CPU, up to 8.
 */
#include "kx/ocr/ocr_threads.h"

#include <algorithm>

namespace kx::ocr {

size_t default_ocr_threads() { return std::min<size_t>(available_cpus(), 8); }

}  // namespace kx::ocr
