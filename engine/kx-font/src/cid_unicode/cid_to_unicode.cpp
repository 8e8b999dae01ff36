/*
 * Turns a character collection name and a CID into a Unicode scalar value, and builds the reverse
 * map from Unicode to CID. A name is first reduced to a CidCollection, whose numeric value then
 * indexes the names, the compressed tables and the caches alike. The first lookup in a collection
 * inflates its table under a once_flag, and later lookups read the same vector. The reverse maps
 * are built from those forward lookups and cached the same way, one per collection.
 */
#include "kx/font/cid_to_unicode.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <mutex>

#include "cid_unicode_data.h"

namespace kx {
namespace {

static_assert(cid_unicode_data::kTableCount == kCidCollectionCount);

// The position of a name is its CidCollection value, because cid_collection_from_name casts the
// index. Reordering this list would pair names with the wrong tables.
constexpr std::array<std::string_view, kCidCollectionCount> kNames = {"CNS1", "GB1", "Japan1", "KR",
                                                                      "Korea1"};

struct LoadedTable {
  std::once_flag once;
  std::vector<uint32_t> values;
};

std::array<LoadedTable, kCidCollectionCount>& loaded_tables() {
  // Never destroyed: lookups may run from other static destructors.
  static auto* tables = new std::array<LoadedTable, kCidCollectionCount>();
  return *tables;
}

// True for empty text too, so a name ending in a bare dash loses that dash in
// cid_collection_from_name.
bool all_digits(std::string_view text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool is_scalar(uint32_t value) { return value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF); }

}  // namespace

std::optional<CidCollection> cid_collection_from_name(std::string_view name) {
  constexpr std::string_view kPrefix = "Adobe-";
  if (name.size() > 5 && name.substr(0, kPrefix.size()) == kPrefix) name.remove_prefix(kPrefix.size());
  size_t dash = name.rfind('-');
  // Only a numeric suffix is dropped: "Adobe-Japan1-6" becomes "Japan1-6", then "Japan1". A suffix
  // with other characters stays, and the name then matches nothing.
  if (dash != std::string_view::npos && dash != 0 && all_digits(name.substr(dash + 1))) {
    name = name.substr(0, dash);
  }
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (name == kNames[i]) return static_cast<CidCollection>(i);
  }
  return std::nullopt;
}

size_t cid_collection_size(CidCollection collection) {
  return cid_unicode_data::kTables[static_cast<size_t>(collection)].cid_count;
}

std::vector<uint32_t> load_cid_unicode_table(std::span<const uint8_t> deflated, size_t length) {
  // Keeps length * 4 + 1 below from wrapping around.
  if (length > SIZE_MAX / 4) return {};
  const size_t want = length * 4;
  std::vector<uint8_t> bytes(want + 1);  // one spare byte shows a stream that is too long
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return {};
  z.next_in = const_cast<Bytef*>(deflated.data());
  size_t in_left = deflated.size();
  size_t out_done = 0;
  int rc = Z_OK;
  while (rc == Z_OK) {
    // zlib counts in uInt, which can be narrower than size_t, so both buffers are handed over in
    // chunks. next_in is set once, since inflate advances it itself.
    const uInt in_chunk = static_cast<uInt>(std::min<size_t>(in_left, UINT_MAX));
    const uInt out_chunk = static_cast<uInt>(std::min<size_t>(bytes.size() - out_done, UINT_MAX));
    if (out_chunk == 0) break;
    z.avail_in = in_chunk;
    z.next_out = bytes.data() + out_done;
    z.avail_out = out_chunk;
    rc = inflate(&z, Z_NO_FLUSH);
    in_left -= in_chunk - z.avail_in;
    out_done += out_chunk - z.avail_out;
    if (rc == Z_BUF_ERROR && in_left == 0) break;
  }
  inflateEnd(&z);
  // Accepts only a complete stream of exactly the expected size. Truncated input ends without
  // Z_STREAM_END, and surplus output fills the spare byte, so out_done differs from want.
  if (rc != Z_STREAM_END || out_done != want) return {};
  std::vector<uint32_t> values(length);
  for (size_t i = 0; i < length; ++i) {
    const uint8_t* p = bytes.data() + 4 * i;
    // Assembled byte by byte so the result doesn't depend on host byte order: 42 30 00 00 gives
    // 0x3042.
    values[i] = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
  }
  return values;
}

std::span<const uint32_t> cid_unicode_table(CidCollection collection) {
  const auto index = static_cast<size_t>(collection);
  if (index >= kCidCollectionCount) return {};
  LoadedTable& table = loaded_tables()[index];
  // A failed inflate leaves the vector empty and isn't retried, so each CID of that collection
  // then has no mapping. Nothing changes the vector afterwards, which keeps returned spans valid.
  std::call_once(table.once, [&] {
    const auto& stored = cid_unicode_data::kTables[index];
    table.values = load_cid_unicode_table({stored.deflated, stored.deflated_size}, stored.cid_count);
  });
  return table.values;
}

std::optional<char32_t> cid_to_unicode(CidCollection collection, uint32_t cid) {
  std::span<const uint32_t> table = cid_unicode_table(collection);
  if (cid >= table.size()) return std::nullopt;
  const uint32_t value = table[cid];
  // A stored 0 means the CID has no mapping.
  if (value == 0 || !is_scalar(value)) return std::nullopt;
  return static_cast<char32_t>(value);
}

std::optional<char32_t> cid_to_unicode(std::string_view collection_name, uint32_t cid) {
  std::optional<CidCollection> collection = cid_collection_from_name(collection_name);
  if (!collection) return std::nullopt;
  return cid_to_unicode(*collection, cid);
}

std::unordered_map<uint32_t, uint32_t> unicode_to_cid_map(std::string_view collection_name) {
  std::unordered_map<uint32_t, uint32_t> map;
  std::optional<CidCollection> collection = cid_collection_from_name(collection_name);
  if (!collection) return map;
  std::span<const uint32_t> table = cid_unicode_table(*collection);
  map.reserve(table.size());
  for (uint32_t cid = 1; cid <= 0xFFFF; ++cid) {
    // try_emplace keeps the first entry, so when several CIDs share a character the lowest one
    // wins. CID 0 is never a result, as the loop starts at 1.
    if (std::optional<char32_t> u = cid_to_unicode(*collection, cid)) map.try_emplace(*u, cid);
  }
  return map;
}

const std::unordered_map<uint32_t, uint32_t>& shared_unicode_to_cid_map(std::string_view collection_name) {
  static const std::unordered_map<uint32_t, uint32_t> kNone;
  // Every font of a collection shares its map: building one walks 65,535 CIDs.
  static std::once_flag built[kCidCollectionCount];
  static std::unordered_map<uint32_t, uint32_t> maps[kCidCollectionCount];
  std::optional<CidCollection> collection = cid_collection_from_name(collection_name);
  if (!collection) return kNone;
  const auto index = static_cast<size_t>(*collection);
  // The slot depends on the parsed collection, so "Japan1" and "Adobe-Japan1-6" share one map,
  // whichever spelling arrives first.
  std::call_once(built[index], [&] { maps[index] = unicode_to_cid_map(collection_name); });
  return maps[index];
}

}  // namespace kx
