// Saving a document: to a file, as an incremental update or a full rewrite,
// or to memory as a full rewrite. Every file goes through a temporary file
// beside the target (random name, created exclusively, synced) that replaces
// the target only once complete; on failure the target is untouched and the
// temporary file removed. Saving over the document's own file switches the
// document to the written file.
#include <optional>
#include <string>

#include "common/frame.h"
#include "common/handle.h"
#include "document/doc_handles.h"
#include "kx/annot/doc_provider.h"
#include "kx/annot/signature_guard.h"
#include "kx/writer/save.h"
#include "save/same_file.h"
#include "save/save_options.h"

namespace {

using kx::Status;
using kx::capi::Frame;

// A full rewrite leaves every signature invalid: it drops them when asked
// and is refused otherwise. An update keeps them.
Status guard_signatures(const kx::Document& doc, kx::SaveOptions& options, bool rewrite) {
  const size_t signed_fields = rewrite ? kx::signed_field_count(kx::DocumentProvider(doc)) : 0;
  if (signed_fields == 0) {
    options.drop_signatures = false;
    return kx::ok_status();
  }
  if (options.drop_signatures) return kx::ok_status();
  return kx::Error::signatures("rewriting the whole file would leave the document's " +
                               std::to_string(signed_fields) + (signed_fields == 1 ? " signature" : " signatures") +
                               " invalid: save as an update (incremental=yes), or drop them with signatures=drop");
}

int save_to_path(KxDocument* doc, const char* path, const char* options, kx::capi::ProgressAdapter* progress) {
  return kx::capi::status_call([&](Frame& frame) -> Status {
    KX_TRY_ASSIGN(KxDocument * handle, frame.handle(doc));
    KX_TRY_ASSIGN(std::string_view path_text, kx::capi::required_text(path, "path"));
    KX_TRY_ASSIGN(std::optional<std::string_view> option_text, kx::capi::optional_text(options, "options"));
    KX_TRY_ASSIGN(kx::SaveOptions parsed, kx::capi::parse_save_options(option_text, *handle->document));
    if (progress != nullptr) parsed.progress = [progress](uint64_t done, uint64_t total) { return (*progress)(done, total); };
    KX_TRY_ASSIGN(const bool incremental, kx::decide_incremental(*handle->document, parsed));
    KX_TRY(guard_signatures(*handle->document, parsed, !incremental));
    const std::string target(path_text);
    if (!kx::capi::same_file_as_source(*handle, target)) return kx::save_document(*handle->document, target, parsed);
    // The document then reads the written file: its edits and history are
    // part of that file, so they are dropped with the old source. It is
    // opened while the disk writes it, and it is the file written, whatever
    // takes the target's name afterwards.
    const std::string password = kx::reopen_password(parsed, handle->password());
    const kx::Limits limits = handle->document->limits();
    std::optional<kx::Result<std::unique_ptr<kx::Source>>> written;
    KX_TRY(kx::save_document(*handle->document, target, parsed, [&](const std::string& path) {
      written = kx::capi::open_file_source(path, password, limits);
    }));
    if (written && written->ok()) {
      kx::capi::reopen_from_source(*handle, std::move(**written), target, password);
      return kx::ok_status();
    }
    return kx::capi::reopen_from_path(*handle, target, password);
  });
}

}  // namespace

extern "C" {

KX_API int kx_doc_save(KxDocument* doc, const char* path, const char* options) {
  return save_to_path(doc, path, options, nullptr);
}

KX_API int kx_doc_save_progress(KxDocument* doc, const char* path, const char* options, KxProgressFn progress,
                                void* user) {
  kx::capi::ProgressAdapter adapter(progress, user);
  const int status = save_to_path(doc, path, options, progress ? &adapter : nullptr);
  if (status != 0 && adapter.cancelled()) return kx::capi::report_cancelled("save cancelled");
  return status;
}

KX_API int kx_doc_save_memory(KxDocument* doc, const char* options, KxBuffer* out) {
  return kx::capi::status_call([&](Frame& frame) -> Status {
    KX_TRY(kx::capi::check_out(out));
    KX_TRY_ASSIGN(KxDocument * handle, frame.handle(doc));
    KX_TRY_ASSIGN(std::optional<std::string_view> option_text, kx::capi::optional_text(options, "options"));
    KX_TRY_ASSIGN(kx::SaveOptions parsed, kx::capi::parse_save_options(option_text, *handle->document));
    if (parsed.incremental == kx::IncrementalMode::Yes) {
      return kx::Error::invalid_argument("kx_doc_save_memory never writes incrementally");
    }
    parsed.incremental = kx::IncrementalMode::No;
    KX_TRY(guard_signatures(*handle->document, parsed, true));
    KX_TRY_ASSIGN(std::vector<uint8_t> bytes, kx::save_to_memory(*handle->document, parsed));
    // Written only on success: a failed call leaves the caller's record as it was.
    kx::capi::hand_out(out, bytes);
    return kx::ok_status();
  });
}

}  // extern "C"
