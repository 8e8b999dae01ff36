// Laying out an sfnt file from tables, shared by the writer and the rebuild.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "kx/font/sfnt_directory.h"

namespace kx::sfnt {

// The header, records and 4-byte padded tables, sorted by tag (stable).
// With `checksums`, each record gets its table's checksum and a head table of
// at least 12 bytes its checkSumAdjustment; without, checksums are 0 and the
// tables are copied unchanged.
std::vector<uint8_t> assemble(uint32_t version, std::span<const SfntTable> tables, bool checksums);

}  // namespace kx::sfnt
