// Hashes of the writer: the 16-byte identifier derived from a file's bytes
// when a document carries no /ID, and the 64-bit hash of byte strings that
// content hashes and deduplication keys use.
#pragma once

#include <array>
#include <cstdint>

#include "kx/core/shared_bytes.h"

namespace kx {

// Two 64-bit hashes (FNV-1a, and a variant with another start and a 5-bit
// rotation per step) over the length and at most 65,536 sampled bytes,
// written big-endian one after the other.
std::array<uint8_t, 16> file_fingerprint(Bytes bytes);

// A fast 64-bit hash of the bytes; equal bytes and seeds give equal hashes.
uint64_t hash_bytes(Bytes bytes, uint64_t seed = 0);

}  // namespace kx
