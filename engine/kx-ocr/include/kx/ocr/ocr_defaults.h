// The process-wide OCR defaults: the data folder and languages used by
// recognitions and conversions that name none of their own.
#pragma once

#include <optional>
#include <string>

namespace kx::ocr {

struct OcrDefaults {
  std::optional<std::string> datadir;
  std::string languages = "eng";
};

// Both values replaced together (a missing folder clears a stored one);
// readers see the old pair or the new one, never a mix.
void store_ocr_defaults(OcrDefaults defaults);
OcrDefaults ocr_defaults();

}  // namespace kx::ocr
