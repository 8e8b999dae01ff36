// Engine-wide settings: the worker pool's size and the OCR defaults.
#include "common/frame.h"
#include "kx/core/worker_pool.h"
#include "kx/ocr/ocr_languages.h"
#include "kx/ocr/ocr_defaults.h"

namespace {

using kx::Status;
using kx::capi::Frame;

}  // namespace

extern "C" {

KX_API void kx_set_threads(int threads) {
  kx::capi::status_call([&](Frame&) -> Status {
    // Builds the pool now, or resizes it; from inside engine work (a pool
    // thread) nothing changes.
    (void)kx::resize_worker_pool(threads >= 1 ? static_cast<size_t>(threads) : 0);
    return kx::ok_status();
  });
}

KX_API void kx_set_ocr_defaults(const char* datadir, const char* languages) {
  kx::capi::status_call([&](Frame&) -> Status {
    KX_TRY_ASSIGN(std::optional<std::string_view> folder, kx::capi::optional_text(datadir, "datadir"));
    KX_TRY_ASSIGN(std::optional<std::string_view> langs, kx::capi::optional_text(languages, "languages"));
    kx::ocr::OcrDefaults defaults;
    if (folder) defaults.datadir = std::string(*folder);
    if (langs) {
      KX_TRY(kx::ocr::parse_ocr_languages(*langs));
      defaults.languages = std::string(*langs);  // stored as given
    }
    kx::ocr::store_ocr_defaults(std::move(defaults));
    return kx::ok_status();
  });
}

}  // extern "C"
