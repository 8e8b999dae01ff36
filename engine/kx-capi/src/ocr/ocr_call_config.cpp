/*
 * Fills one call's configuration, choosing languages first because the search for a model folder
 * depends on them.
 */
#include "ocr/ocr_call_config.h"

#include <filesystem>
#include <string>

#include "kx/ocr/ocr_languages.h"
#include "kx/ocr/tessdata_search.h"
#include "kx/ocr/ocr_defaults.h"

namespace kx::capi {

Result<ocr::OcrConfig> ocr_call_config(std::optional<std::string_view> languages,
                                       std::optional<std::string_view> datadir) {
  const ocr::OcrDefaults defaults = ocr::ocr_defaults();
  ocr::OcrConfig config;
  config.languages = languages ? std::string(*languages) : defaults.languages;
  // Parsed only for its errors; the configuration keeps the text as given. Running it before the
  // folder search makes a bad list fail as such, not as a missing folder.
  KX_TRY(ocr::parse_ocr_languages(config.languages));
  if (datadir) {
    config.data_dir = std::filesystem::path(std::string(*datadir));
  } else if (defaults.datadir) {
    config.data_dir = std::filesystem::path(*defaults.datadir);
  } else {
    std::optional<std::filesystem::path> found = ocr::find_tessdata_dir(config.languages);
    if (!found) return Error::not_found("no tessdata directory with " + config.languages);
    config.data_dir = std::move(*found);
  }
  config.dpi = 300;
  return config;
}

}  // namespace kx::capi
