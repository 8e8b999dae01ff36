// The file a thumbnail is asked for: the %i argument as a local path, and
// its bytes read whole within the size a thumbnail is drawn from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "outcome.h"

namespace kestrel::thumbnail {

inline constexpr uint64_t kMaxInputBytes = 536870912;  // 512 MiB
inline constexpr size_t kReadChunkBytes = 16777216;     // 16 MiB

// A path as it is, or a "file://" URI (no host or "localhost") with its
// percent escapes decoded. Other URIs, bad escapes and escaped NUL bytes fail.
Valued<std::string> input_path(std::string_view argument);

// The bytes of a regular file of 1 byte to 512 MiB, read in chunks of at
// most 16 MiB into a buffer sized once. A read that fails part-way keeps
// the bytes read so far (the engine's repair decides what they are worth);
// no bytes at all is a failure.
Valued<std::vector<uint8_t>> read_input(const std::string& path);

}  // namespace kestrel::thumbnail
