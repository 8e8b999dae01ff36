// The mutable form of a CMap while it is parsed or loaded: the CMap's fields
// plus the raw entries, each tagged with a sequence number so that later
// definitions override earlier ones when the tables are built.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "kx/core/shared_bytes.h"
#include "kx/font/cmap.h"
#include "kx/result.h"

namespace kx {

struct RawCidRange {
  uint32_t low;
  uint32_t high;
  uint32_t cid;
  uint32_t sequence;  // 0 for entries copied from a parent
};

class CMapBuilder {
 public:
  static constexpr size_t kMaxCodespaceRanges = 256;

  // Empty, or seeded from `parent`: its fields, and its table entries with
  // sequence 0 so that every entry added afterwards ranks above them.
  explicit CMapBuilder(const CMap* parent = nullptr);

  // Ignored unless both have the same length of 1 to 4 bytes, for an exact
  // duplicate, and when 256 ranges already exist.
  void add_codespace_range(Bytes low, Bytes high);
  // Appends without the 256 check (the usecmap merge); still skips exact
  // duplicates.
  void append_codespace_range(const CodespaceRange& range);

  // One cidrange/cidchar (or notdef) entry from its hex texts. Malformed
  // entries are dropped; fails only past CMap::kMaxEntries entries.
  Status add_range(bool notdef, std::string_view low_text, std::string_view high_text, uint32_t cid);
  // Appends an entry as it is (predefined records), numbered like add_range.
  void append_raw(bool notdef, size_t byte_count, uint32_t low, uint32_t high, uint32_t cid);

  CMapRef build();

  CMapFields fields;
  std::array<std::vector<RawCidRange>, 4> raw_cid;
  std::array<std::vector<RawCidRange>, 4> raw_notdef;
  uint32_t entry_count = 0;
  uint32_t next_sequence = 1;
};

// The sorted, disjoint table of `entries`, later (higher sequence)
// definitions overriding earlier ones where they overlap.
std::vector<CidRange> build_range_table(std::vector<RawCidRange> entries);

// A predefined CMap (or Identity-H/V) by name, through the process-wide
// cache; `depth` counts usecmap nesting (none beyond 8).
CMapRef load_predefined_cmap(std::string_view name, int depth);

// The identity CMap, built afresh.
CMapRef build_identity_cmap(bool vertical);

}  // namespace kx
