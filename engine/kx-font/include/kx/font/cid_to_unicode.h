// The standard Unicode value of every CID of the five Adobe character
// collections (CNS1, GB1, Japan1, KR, Korea1), so that text in a CID font
// without a ToUnicode map can still be read and written. The tables are
// stored deflated and inflated per collection on first use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kx {

// The collections in the order of their stored tables.
enum class CidCollection : uint8_t { CNS1 = 0, GB1 = 1, Japan1 = 2, KR = 3, Korea1 = 4 };
inline constexpr int kCidCollectionCount = 5;

// The collection a name denotes: an optional "Adobe-" prefix (when the name
// is longer than 5 bytes) and an optional "-<digits>" supplement suffix are
// ignored ("Adobe-Japan1-6", "Japan1" and "Japan1-7" are Japan1); the rest
// must match exactly, case included. "Japan1-UCS2" and "adobe-japan1" are none.
std::optional<CidCollection> cid_collection_from_name(std::string_view name);

// The number of CIDs (the table length) of a collection's published mapping.
size_t cid_collection_size(CidCollection collection);

// The collection's value table (index = CID, 0 = no value), inflated on
// first use; empty when the stored data is damaged. Never freed.
std::span<const uint32_t> cid_unicode_table(CidCollection collection);

// The Unicode scalar of `cid` in the named collection, or none for an
// unknown collection, a CID beyond the table, or a CID without a value.
// U+FFFD is a value (CID 0 holds it).
std::optional<char32_t> cid_to_unicode(std::string_view collection_name, uint32_t cid);
std::optional<char32_t> cid_to_unicode(CidCollection collection, uint32_t cid);

// Scalar -> lowest CID from 1 to 65,535 that has it (CID 0 never appears);
// empty for an unknown collection. Built afresh on each call: callers keep it.
std::unordered_map<uint32_t, uint32_t> unicode_to_cid_map(std::string_view collection_name);
// The same map, built once per collection for the whole process and shared;
// an empty map for an unknown collection.
const std::unordered_map<uint32_t, uint32_t>& shared_unicode_to_cid_map(std::string_view collection_name);

// Inflates a zlib stream into `length` little-endian 32-bit values; empty
// when inflating fails or the result is not exactly 4 * length bytes.
std::vector<uint32_t> load_cid_unicode_table(std::span<const uint8_t> deflated, size_t length);

}  // namespace kx
