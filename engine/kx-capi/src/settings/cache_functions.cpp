// The engine's caches of display lists, decoded images, fonts and glyphs:
// their budget, statistics, trimming and emptying.
#include "common/frame.h"
#include "ocr/idle_engines.h"
#include "kx/render/display_list_cache.h"

namespace {

using kx::Status;
using kx::capi::Frame;

}  // namespace

extern "C" {

KX_API void kx_set_cache_budget(size_t bytes) {
  kx::capi::status_call([&](Frame&) -> Status {
    kx::set_cache_budget(bytes);
    return kx::ok_status();
  });
}

KX_API char* kx_cache_stats(void) {
  return kx::capi::pointer_call([&](Frame&) -> kx::Result<char*> {
    return kx::capi::to_c_text(kx::cache_stats_text(kx::cache_stats()));
  });
}

KX_API void kx_trim_caches(size_t target_bytes) {
  kx::capi::status_call([&](Frame&) -> Status {
    kx::trim_caches_and_glyphs(target_bytes);
    kx::capi::release_idle_ocr_engines();
    return kx::ok_status();
  });
}

KX_API void kx_empty_caches(void) {
  kx::capi::status_call([&](Frame&) -> Status {
    kx::empty_caches();
    kx::capi::release_idle_ocr_engines();
    return kx::ok_status();
  });
}

}  // extern "C"
