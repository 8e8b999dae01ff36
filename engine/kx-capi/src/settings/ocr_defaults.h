// The process-wide OCR defaults: the data folder and languages used by
// recognition calls that name none of their own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kx/result.h"

namespace kx::capi {

struct OcrDefaults {
  std::optional<std::string> datadir;
  std::string languages = "eng";
};

// A language list: names joined by '+', each 1 to 64 letters, digits, '_'
// or '-', at most 16 of them. Returns the names.
Result<std::vector<std::string>> parse_ocr_languages(std::string_view text);

// Both values replaced together (a missing folder clears a stored one);
// readers see the old pair or the new one, never a mix.
void store_ocr_defaults(OcrDefaults defaults);
OcrDefaults ocr_defaults();

}  // namespace kx::capi
