// Layout of the deflated tables that tools/gen_cid_unicode_tables.py writes
// into cid_unicode_data.cpp: one zlib stream per collection, in the order of
// `CidCollection`, inflating to `cid_count` little-endian 32-bit values.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kx::cid_unicode_data {

struct StoredTable {
  const uint8_t* deflated;
  size_t deflated_size;
  size_t cid_count;
};

constexpr int kTableCount = 5;
extern const StoredTable kTables[kTableCount];

}  // namespace kx::cid_unicode_data
