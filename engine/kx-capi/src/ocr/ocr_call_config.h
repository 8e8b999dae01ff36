// The languages and model folder of one recognition call: the caller's,
// else the process defaults, else a folder found for the languages.
#pragma once

#include <optional>
#include <string_view>

#include "kx/ocr/ocr_config.h"
#include "kx/result.h"

namespace kx::capi {

// Starts at 300 dpi. Errors: those of parse_ocr_languages; not found "no
// tessdata directory with {languages}" when no folder is given or found.
// A given folder is taken as it is: the engine reports what it lacks.
Result<ocr::OcrConfig> ocr_call_config(std::optional<std::string_view> languages,
                                       std::optional<std::string_view> datadir);

}  // namespace kx::capi
