#include "document/doc_handles.h"

#include <cstdlib>

#include "kx/core/file_data.h"

namespace kx::capi {

Result<std::unique_ptr<Source>> open_file_source(const std::string& path, std::string_view password,
                                                 const Limits& limits) {
  // Loaded as it is read; what was read stays whatever another process does
  // to the file later (file_data.h).
  KX_TRY_ASSIGN(FileData file, FileData::open(path));
  return Source::open(std::move(file), password, limits, /*allow_locked=*/false);
}

std::string canonical_or_same(const std::string& path) {
  // realpath(3) resolves as std::filesystem::canonical does, from the C
  // library every open already runs: canonical alone took a 64 KiB block of
  // libstdc++'s code that nothing else on a first page needs.
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;
  std::string out(resolved);
  std::free(resolved);
  return out;
}

std::unique_ptr<KxDocument> make_handle(DocPtr doc, std::optional<std::string> source_path, std::string password) {
  return std::make_unique<KxDocument>(std::move(doc), std::move(source_path), std::move(password));
}

Status reopen_from_path(KxDocument& handle, const std::string& path) {
  return reopen_from_path(handle, path, handle.password());
}

Status reopen_from_path(KxDocument& handle, const std::string& path, std::string password) {
  KX_TRY_ASSIGN(std::unique_ptr<Source> source, open_file_source(path, password, handle.document->limits()));
  reopen_from_source(handle, std::move(source), path, std::move(password));
  return ok_status();
}

void reopen_from_source(KxDocument& handle, std::unique_ptr<Source> source, const std::string& path,
                        std::string password) {
  handle.document->replace_source(std::move(source));
  handle.record_source(canonical_or_same(path), std::move(password));
  handle.invalidate_caches();
}

Status reopen_from_bytes(KxDocument& handle, SharedBytes bytes) {
  KX_TRY_ASSIGN(std::unique_ptr<Source> source,
                Source::open(FileData::from_shared(std::move(bytes)), handle.password(), handle.document->limits(),
                             /*allow_locked=*/false));
  handle.document->replace_source(std::move(source));
  handle.invalidate_caches();
  return ok_status();
}

}  // namespace kx::capi
