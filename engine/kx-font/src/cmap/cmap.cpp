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

// Tables this long get a first-byte index, so that a lookup searches one
// short, cache-friendly stretch instead of the whole table.
constexpr size_t kBucketedTableSize = 64;

// How many leading bytes of `bytes` lie within the bounds of `range`.
size_t matching_prefix(const CodespaceRange& range, Bytes bytes) {
  const size_t n = std::min<size_t>(range.byte_count, bytes.size());
  size_t i = 0;
  while (i < n && range.low[i] <= bytes[i] && bytes[i] <= range.high[i]) ++i;
  return i;
}

}  // namespace

CMap::CMap(CMapFields fields) : f_(std::move(fields)) {
  for (size_t i = 0; i < 4; ++i) {
    cid_buckets_[i] = make_buckets(f_.cid_tables[i], i + 1);
    notdef_buckets_[i] = make_buckets(f_.notdef_tables[i], i + 1);
  }
}

CMap::Buckets CMap::make_buckets(std::span<const CidRange> table, size_t byte_count) {
  Buckets buckets;
  if (table.size() < kBucketedTableSize) return buckets;
  const unsigned shift = static_cast<unsigned>(8 * (byte_count - 1));
  buckets.resize(257);
  size_t i = 0;
  for (uint32_t b = 0; b < 256; ++b) {
    // Codes of n bytes whose first byte is at least b start at b << shift;
    // higher bits (a value wider than its byte count) sort after all of them.
    while (i < table.size() && (table[i].high >> shift) < b) ++i;
    buckets[b] = static_cast<uint32_t>(i);
  }
  buckets[256] = static_cast<uint32_t>(table.size());
  return buckets;
}

// The range covering `code`: the first range ending at or after it, if it
// starts at or before it.
const CidRange* CMap::find_range(std::span<const CidRange> table, const Buckets& buckets, uint32_t code,
                                 size_t byte_count) {
  auto first = table.begin();
  auto last = table.end();
  const uint32_t lead = code >> (8 * (byte_count - 1));
  if (!buckets.empty() && lead < 256) {
    // The answer lies from the code's bucket up to the next bucket's start.
    first = table.begin() + buckets[lead];
    last = table.begin() + std::min<size_t>(buckets[lead + 1] + size_t{1}, table.size());
  }
  auto it = std::lower_bound(first, last, code, [](const CidRange& r, uint32_t c) { return r.high < c; });
  if (it == last || it->low > code) return nullptr;
  return &*it;
}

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
  const size_t i = byte_count - 1;
  if (const CidRange* r = find_range(f_.cid_tables[i], cid_buckets_[i], code, byte_count)) {
    return r->cid + (code - r->low);
  }
  if (const CidRange* r = find_range(f_.notdef_tables[i], notdef_buckets_[i], code, byte_count)) return r->cid;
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
