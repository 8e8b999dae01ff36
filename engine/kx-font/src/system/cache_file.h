// Cache files of the installed-font code (the font index, fontconfig's
// folders): private to this folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kx {

// The whole file, or none when it is missing, not a regular file or far
// larger than any cache file of ours.
std::optional<std::vector<uint8_t>> read_cache_file(const std::string& path);

// Writes through a temporary file and a rename (making the folders first),
// so that a reader in another process sees the old file or the new one,
// never half of one. False when it could not be written.
bool write_cache_file(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace kx
