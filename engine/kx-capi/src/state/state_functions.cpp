// What a document is and how it stands: version, encryption, repair, edits,
// warnings, and the full inspection of its objects and pages.
#include <cstdint>
#include <string>
#include <vector>

#include "common/frame.h"
#include "common/handle.h"
#include "kx/core/document.h"
#include "kx/writer/incremental_check.h"
#include "kxengine.h"

using kx::capi::Frame;

extern "C" KX_API int kx_doc_version(KxDocument* doc, int* major, int* minor) {
  return kx::capi::status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    const kx::PdfVersion version = d->version();
    if (major) *major = version.major;
    if (minor) *minor = version.minor;
    return {};
  });
}

extern "C" KX_API int kx_doc_revision(KxDocument* doc) {
  return kx::capi::stamp_call([&](Frame& frame) -> kx::Result<uint64_t> {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    return d->revision();
  });
}

extern "C" KX_API int kx_doc_permissions(KxDocument* doc) {
  return kx::capi::query_call<int>(-1, [&](Frame& frame) -> kx::Result<int> {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    // -1 has every permission bit set: what an unencrypted file allows.
    return d->permissions().value_or(-1);
  });
}

extern "C" KX_API int kx_doc_is_encrypted(KxDocument* doc) {
  return kx::capi::query_call<int>(0, [&](Frame& frame) -> kx::Result<int> {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    return d->is_encrypted() ? 1 : 0;
  });
}

extern "C" KX_API int kx_doc_is_modified(KxDocument* doc) {
  return kx::capi::query_call<int>(0, [&](Frame& frame) -> kx::Result<int> {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    return d->is_modified() ? 1 : 0;
  });
}

extern "C" KX_API int kx_doc_was_repaired(KxDocument* doc) {
  return kx::capi::query_call<int>(0, [&](Frame& frame) -> kx::Result<int> {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    return d->was_repaired() ? 1 : 0;
  });
}

extern "C" KX_API int kx_doc_can_save_incrementally(KxDocument* doc) {
  return kx::capi::query_call<int>(0, [&](Frame& frame) -> kx::Result<int> {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    return kx::incremental_possible(*d) ? 1 : 0;
  });
}

extern "C" KX_API int kx_doc_warning_count(KxDocument* doc) {
  return kx::capi::count_call([&](Frame& frame) -> kx::Result<uint64_t> {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    return d->warnings().size();
  });
}

extern "C" KX_API char* kx_doc_warning(KxDocument* doc, int index) {
  return kx::capi::pointer_call([&](Frame& frame) -> kx::Result<char*> {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    if (index < 0) return kx::Error::invalid_argument("index must not be negative");
    const std::vector<std::string> warnings = d->warnings();
    if (static_cast<size_t>(index) >= warnings.size()) {
      return kx::Error::not_found("warning " + std::to_string(index) + " (there are " +
                                  std::to_string(warnings.size()) + ")");
    }
    return kx::capi::to_c_text(warnings[static_cast<size_t>(index)]);
  });
}

extern "C" KX_API int kx_doc_inspect(KxDocument* doc, KxProgressFn progress, void* user) {
  kx::capi::ProgressAdapter adapter(progress, user);
  bool stopped = false;
  const int found = kx::capi::count_call([&](Frame& frame) -> kx::Result<uint64_t> {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    return d->inspect([&](uint64_t done, uint64_t total) {
      const bool go_on = adapter(done, total);
      // The closing report (done == total) comes after the work; a stop
      // asked for there changes nothing.
      if (!go_on && done < total) stopped = true;
      return go_on;
    });
  });
  if (found >= 0 && stopped) return -kx::capi::report_cancelled("inspection cancelled");
  return found;
}
