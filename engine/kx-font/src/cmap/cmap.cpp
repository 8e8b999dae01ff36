#include <algorithm>
#include <mutex>

#include "cmap_builder.h"
#include "kx/font/cmap.h"

namespace kx {
namespace {

uint32_t big_endian(Bytes bytes, size_t n) {
  uint32_t code = 0;
  for (size_t i = 0; i < n; ++i) code = (code << 8) | bytes[i];
  return code;
}

// The range of `table` covering `code`, if any.
const CidRange* find_range(std::span<const CidRange> table, uint32_t code) {
  auto it = std::lower_bound(table.begin(), table.end(), code,
                             [](const CidRange& r, uint32_t c) { return r.high < c; });
  if (it == table.end() || it->low > code) return nullptr;
  return &*it;
}

// How many leading bytes of `bytes` lie within the bounds of `range`.
size_t matching_prefix(const CodespaceRange& range, Bytes bytes) {
  const size_t n = std::min<size_t>(range.byte_count, bytes.size());
  size_t i = 0;
  while (i < n && range.low[i] <= bytes[i] && bytes[i] <= range.high[i]) ++i;
  return i;
}

}  // namespace

CMapRef CMap::identity(bool vertical) {
  static const CMapRef horizontal = build_identity_cmap(false);
  static const CMapRef upright = build_identity_cmap(true);
  return vertical ? upright : horizontal;
}

CMapRef CMap::predefined(std::string_view name) { return load_predefined_cmap(name, 0); }

std::span<const CidRange> CMap::cid_table(size_t byte_count) const {
  if (byte_count < 1 || byte_count > 4) return {};
  return f_.cid_tables[byte_count - 1];
}

std::span<const CidRange> CMap::notdef_table(size_t byte_count) const {
  if (byte_count < 1 || byte_count > 4) return {};
  return f_.notdef_tables[byte_count - 1];
}

uint32_t CMap::cid_for_code(uint32_t code, size_t byte_count) const {
  if (f_.identity && byte_count == 2) return code;
  if (byte_count < 1 || byte_count > 4) return 0;
  if (const CidRange* r = find_range(f_.cid_tables[byte_count - 1], code)) return r->cid + (code - r->low);
  if (const CidRange* r = find_range(f_.notdef_tables[byte_count - 1], code)) return r->cid;
  return 0;
}

CodeRead CMap::next_code(Bytes bytes) const {
  if (bytes.empty()) return {};
  if (f_.identity) {
    if (bytes.size() == 1) return {bytes[0], 0, 1};
    const uint32_t code = big_endian(bytes, 2);
    return {code, code, 2};
  }
  const auto& ranges = f_.codespace_ranges;
  if (ranges.empty()) {
    const size_t n = bytes.size() >= 2 && !f_.cid_tables[1].empty() ? 2 : 1;
    const uint32_t code = big_endian(bytes, n);
    return {code, cid_for_code(code, n), n};
  }
  for (const CodespaceRange& r : ranges) {
    if (r.byte_count <= bytes.size() && matching_prefix(r, bytes) == r.byte_count) {
      const uint32_t code = big_endian(bytes, r.byte_count);
      return {code, cid_for_code(code, r.byte_count), r.byte_count};
    }
  }
  // No full match: take the length of the range that matches the most
  // leading bytes (the shortest range when none matches any), as notdef.
  const CodespaceRange* best = &ranges.front();
  size_t best_count = 0;
  for (const CodespaceRange& r : ranges) {
    const size_t count = matching_prefix(r, bytes);
    if (count > best_count) {
      best = &r;
      best_count = count;
    }
  }
  const size_t n = std::min<size_t>(best->byte_count, bytes.size());
  return {big_endian(bytes, n), 0, n};
}

std::vector<uint8_t> CMap::code_lengths() const {
  if (f_.identity) return {2};
  std::vector<uint8_t> lengths;
  for (const CodespaceRange& r : f_.codespace_ranges) lengths.push_back(r.byte_count);
  std::sort(lengths.begin(), lengths.end());
  lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
  return lengths;
}

}  // namespace kx
