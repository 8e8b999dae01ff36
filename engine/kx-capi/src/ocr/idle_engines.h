// Engines kept after a recognition for the next call of the same languages
// and model folder: making one reads the models again (0.13 to 0.26 s for
// eng and kor). Few are kept, as each holds its models; kx_trim_caches and
// kx_empty_caches release them.
#pragma once

#include <cstddef>
#include <optional>

#include "kx/ocr/ocr_config.h"
#include "kx/ocr/ocr_engine.h"
#include "kx/result.h"

namespace kx::capi {

inline constexpr size_t kMostIdleEngines = 2;

// An idle engine of the configuration's languages and folder, set to its
// dpi, or a new one.
Result<ocr::OcrEngine> take_ocr_engine(const ocr::OcrConfig& config);

// Keeps an engine that ended its recognition uncancelled, dropping the one
// idle longest beyond kMostIdleEngines.
void keep_idle_ocr_engine(ocr::OcrEngine engine);

// Releases every idle engine; how many were idle.
size_t release_idle_ocr_engines();

}  // namespace kx::capi
