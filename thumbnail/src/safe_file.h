// Files replaced whole: the new bytes go to a file created exclusively
// beside the target (never through a symbolic link), are flushed to disk,
// and are renamed over the target, so a reader sees the old file or the
// new one and never part of one.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "outcome.h"

namespace kestrel::thumbnail {

// The folder part of a path: "." for a bare name, "/" for a file at the root.
std::string folder_of(const std::string& path);
// The last component of a path.
std::string name_of(const std::string& path);

inline std::span<const uint8_t> text_bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Writes `bytes` to `path` with permissions `mode` as described above. On
// failure the target is as it was and no temporary file is left.
Outcome replace_file(const std::string& path, std::span<const uint8_t> bytes, mode_t mode);

// Creates the folder and the missing ones above it with `mode` (existing
// ones are left as they are).
Outcome make_folders(const std::string& folder, mode_t mode);

}  // namespace kestrel::thumbnail
