/*
 * Compares a path with the handle's stored source path; a handle without a source, such as one
 * lacking a path, never matches.
 */
#include "save/same_file.h"

#include <filesystem>

#include "common/handle.h"
#include "document/doc_handles.h"

namespace kx::capi {

bool same_file_as_source(const KxDocument& handle, const std::string& path) {
  const std::optional<std::string> source = handle.source_path();
  if (!source) return false;
  return std::filesystem::path(canonical_or_same(path)) == std::filesystem::path(*source);
}

}  // namespace kx::capi
