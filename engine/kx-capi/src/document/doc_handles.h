// Making and reopening document handles: the steps kx_open, kx_doc_reload
// and the families that rewrite an open file in place share.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/handle.h"
#include "kx/core/source.h"
#include "kx/limits.h"
#include "kx/result.h"

namespace kx::capi {

// Reads the whole file and parses it with the password (empty for none).
Result<std::unique_ptr<Source>> open_file_source(const std::string& path, std::string_view password,
                                                 const Limits& limits);
// The path made absolute and canonical, or as passed when that fails.
std::string canonical_or_same(const std::string& path);

std::unique_ptr<KxDocument> make_handle(DocPtr doc, std::optional<std::string> source_path, std::string password);

// Reopens the handle's document from a file with the document's limits: its
// edits, history and open operations are discarded, the path and password
// become the handle's source and the caches are invalidated. On failure
// nothing changes.
Status reopen_from_path(KxDocument& handle, const std::string& path, std::string password);
Status reopen_from_path(KxDocument& handle, const std::string& path);
// The same with a source already opened from the file at `path`.
void reopen_from_source(KxDocument& handle, std::unique_ptr<Source> source, const std::string& path,
                        std::string password);
// The same from bytes held in memory; the source path stays as it was.
Status reopen_from_bytes(KxDocument& handle, SharedBytes bytes);

}  // namespace kx::capi
