// Snapshot, reload and close of a document handle.
#include "common/frame.h"
#include "document/close_hooks.h"
#include "document/doc_handles.h"
#include "hooks/one_time_hooks.h"
#include "kx/annot/annot_page.h"
#include "kx/core/document.h"

using kx::capi::Frame;

extern "C" {

KX_API KxDocument* kx_doc_snapshot(KxDocument* doc) {
  return kx::capi::pointer_call([&](Frame& frame) -> kx::Result<KxDocument*> {
    KX_TRY_ASSIGN(KxDocument * handle, frame.handle(doc));
    KX_TRY_ASSIGN(kx::DocPtr copy, handle->document->snapshot());
    return kx::capi::make_handle(std::move(copy), std::nullopt, handle->password()).release();
  });
}

KX_API int kx_doc_reload(KxDocument* doc, const char* path, const char* password) {
  return kx::capi::status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(KxDocument * handle, frame.handle(doc));
    KX_TRY_ASSIGN(auto given_path, kx::capi::optional_text(path, "path"));
    std::optional<std::string> file = given_path ? std::optional<std::string>(*given_path) : handle->source_path();
    if (!file) return kx::Error::invalid_argument("the document was not opened from a file: pass a path");
    KX_TRY_ASSIGN(auto given_password, kx::capi::optional_text(password, "password"));
    std::string password_bytes = given_password ? std::string(*given_password) : handle->password();
    return kx::capi::reopen_from_path(*handle, *file, std::move(password_bytes));
  });
}

KX_API void kx_close(KxDocument* doc) {
  if (!doc) return;
  // Object handles may outlive this handle: from now on they refuse to work.
  doc->binding->closed.store(true, std::memory_order_release);
  // The render and font caches may hold entries of this document made by
  // roads other than the exports that install their hooks (page scans, page
  // flags, internal recordings): closing makes sure both hooks are in.
  kx::capi::release_call([&](Frame&) -> kx::Status {
    kx::capi::install_render_close_hook();
    kx::capi::install_font_close_hook();
    return kx::ok_status();
  });
  for (kx::capi::CloseHook hook : kx::capi::close_hooks()) {
    // Each hook is contained on its own: one failing cache must not keep
    // the others from forgetting the document.
    kx::capi::release_call([&](Frame&) -> kx::Status {
      hook(doc);
      return kx::ok_status();
    });
  }
  // The annotation caches forget the document even when nothing installed
  // their close hook yet.
  kx::capi::release_call([&](Frame&) -> kx::Status {
    if (doc->document) kx::evict_annot_caches(doc->document->id());
    return kx::ok_status();
  });
  kx::capi::release_call([&](Frame&) -> kx::Status {
    delete doc;
    return kx::ok_status();
  });
}

}  // extern "C"
