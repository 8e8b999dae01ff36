// Making document handles: from a file, from bytes, empty; and counting the
// pages of a file without keeping it open.
#include "common/frame.h"
#include "document/doc_handles.h"
#include "document/open_limits.h"
#include "kx/core/document.h"
#include "kx/core/file_data.h"

using kx::capi::Frame;

extern "C" {

KX_API int kx_open(const char* path, const char* password, KxDocument** out) {
  return kx::capi::status_call([&](Frame&) -> kx::Status {
    // The out pointer is checked and then cleared before any other step, so a call that fails
    // later leaves the caller with null rather than a stale handle.
    KX_TRY(kx::capi::check_out(out));
    *out = nullptr;
    KX_TRY_ASSIGN(std::string_view file, kx::capi::required_text(path, "path"));
    KX_TRY_ASSIGN(auto pass, kx::capi::optional_text(password, "password"));
    // Owned copies: the path is used again after opening, and the password moves into the handle,
    // where a later kx_doc_reload without a password finds it.
    std::string path_text(file);
    std::string password_bytes(pass.value_or(""));
    KX_TRY_ASSIGN(auto source, kx::capi::open_file_source(path_text, password_bytes, kx::capi::open_limits()));
    // Ownership passes from source to document to handle, and release() hands the handle to the
    // caller, who ends it with kx_close. The path is stored in canonical form, so a relative path
    // still names the same file after the working directory changes.
    kx::DocPtr doc = kx::Document::from_source(std::move(source));
    *out = kx::capi::make_handle(std::move(doc), kx::capi::canonical_or_same(path_text), std::move(password_bytes))
               .release();
    return kx::ok_status();
  });
}

KX_API int kx_open_memory(const void* data, size_t len, const char* password, KxDocument** out) {
  return kx::capi::status_call([&](Frame&) -> kx::Status {
    KX_TRY(kx::capi::check_out(out));
    *out = nullptr;
    // Null data is refused even when `len` is 0.
    KX_TRY(kx::capi::check_not_null(data, "data"));
    KX_TRY_ASSIGN(auto pass, kx::capi::optional_text(password, "password"));
    std::string password_bytes(pass.value_or(""));
    // Copied: the caller may free its bytes as soon as this returns.
    kx::FileData file = kx::FileData::from_bytes(kx::Bytes(static_cast<const uint8_t*>(data), len));
    KX_TRY_ASSIGN(auto source, kx::Source::open(std::move(file), password_bytes, kx::capi::open_limits(),
                                                 /*allow_locked=*/false));
    // The handle is made without a source path, so kx_doc_reload on it needs a path from the
    // caller, while the password is kept for later reopening.
    kx::DocPtr doc = kx::Document::from_source(std::move(source));
    *out = kx::capi::make_handle(std::move(doc), std::nullopt, std::move(password_bytes)).release();
    return kx::ok_status();
  });
}

KX_API int kx_doc_new(KxDocument** out) {
  return kx::capi::status_call([&](Frame&) -> kx::Status {
    KX_TRY(kx::capi::check_out(out));
    *out = nullptr;
    // An empty document gets the same open limits as one read from a file; they stay with it and
    // also apply when it is reloaded.
    KX_TRY_ASSIGN(kx::DocPtr doc, kx::Document::new_empty(kx::capi::open_limits()));
    *out = kx::capi::make_handle(std::move(doc), std::nullopt, std::string()).release();
    return kx::ok_status();
  });
}

KX_API int kx_count_pages_file(const char* path, const char* password) {
  return kx::capi::count_call([&](Frame&) -> kx::Result<uint64_t> {
    KX_TRY_ASSIGN(std::string_view file, kx::capi::required_text(path, "path"));
    KX_TRY_ASSIGN(auto pass, kx::capi::optional_text(password, "password"));
    KX_TRY_ASSIGN(auto source,
                  kx::capi::open_file_source(std::string(file), pass.value_or(""), kx::capi::open_limits()));
    // The document is a temporary that ends with this statement; only the count leaves the call,
    // so there is nothing for the caller to close.
    return kx::Document::from_source(std::move(source))->page_count();
  });
}

}  // extern "C"
