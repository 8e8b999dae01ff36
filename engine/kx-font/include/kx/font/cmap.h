// CMaps: the maps from the character codes of a composite (Type0) font's
// strings to CIDs. Codes are 1 to 4 bytes long; the code-space ranges decide
// which. A CMap is the built-in Identity-H/V, one of the predefined CMaps of
// the Adobe character collections (stored compressed in the engine and
// expanded on first use), or a CMap program parsed from a document.
//
// A `CMap` is immutable once built and shared by reference count; the
// identity and predefined ones are shared process-wide, so any thread may
// read any CMap. Lookups never fail: a code outside every range reads CID 0.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kx/core/shared_bytes.h"
#include "kx/result.h"

namespace kx {

// One code-space range: codes of `byte_count` bytes whose every byte i lies
// within low[i]..high[i]. Bytes past the byte count are 0.
struct CodespaceRange {
  uint8_t byte_count = 0;  // 1 to 4
  std::array<uint8_t, 4> low{};
  std::array<uint8_t, 4> high{};

  bool operator==(const CodespaceRange&) const = default;
};

// Codes low..high (big-endian values of the code bytes) map to CIDs from
// `cid` on; in a notdef table every code of the range maps to `cid` itself.
struct CidRange {
  uint32_t low = 0;
  uint32_t high = 0;
  uint32_t cid = 0;

  bool operator==(const CidRange&) const = default;
};

// The code at the front of a string: its value, its CID and its length.
struct CodeRead {
  uint32_t code = 0;
  uint32_t cid = 0;
  size_t bytes = 0;

  bool operator==(const CodeRead&) const = default;
};

class CMap;
using CMapRef = std::shared_ptr<const CMap>;

// The fields a CMap is made of (the builder fills the same set).
struct CMapFields {
  std::string name;
  std::vector<CodespaceRange> codespace_ranges;
  std::array<std::vector<CidRange>, 4> cid_tables;     // by byte count 1..4
  std::array<std::vector<CidRange>, 4> notdef_tables;  // by byte count 1..4
  std::optional<std::string> registry;
  std::optional<std::string> ordering;
  bool vertical = false;
  bool identity = false;
};

class CMap {
 public:
  // Most entries (ranges and chars, inherited CID entries included) a CMap
  // may hold.
  static constexpr uint32_t kMaxEntries = 0x200000;

  // Parses a CMap program. Syntax is never rejected (stray tokens are
  // skipped, malformed entries dropped); the one failure is the Font error
  // "CMap has too many entries". With `parent` the CMap starts from it and
  // any usecmap in the text is ignored.
  static Result<CMapRef> parse(Bytes text, CMapRef parent = nullptr);
  static Result<CMapRef> parse(std::string_view text, CMapRef parent = nullptr) {
    return parse(as_bytes(text), std::move(parent));
  }

  // A predefined CMap by name ("90ms-RKSJ-H", "UniGB-UCS2-H", "Identity-V",
  // ...), or none when the name is not in the set. Built on first request
  // and kept for the process.
  static CMapRef predefined(std::string_view name);

  // The process-wide Identity-H (false) or Identity-V (true).
  static CMapRef identity(bool vertical);

  // The names of the predefined set, in byte order (Identity-H/V excluded).
  static std::span<const std::string_view> predefined_names();

  // The code at the front of `bytes`; the caller advances by `bytes` of the
  // result (0 only for empty input).
  CodeRead next_code(Bytes bytes) const;

  // The CID of a code of `byte_count` bytes; 0 for none.
  uint32_t cid_for_code(uint32_t code, size_t byte_count) const;

  // The distinct byte counts of the code-space ranges, ascending; [2] for an
  // identity CMap; empty without code-space ranges.
  std::vector<uint8_t> code_lengths() const;

  const std::string& name() const { return f_.name; }
  const std::optional<std::string>& registry() const { return f_.registry; }
  const std::optional<std::string>& ordering() const { return f_.ordering; }
  bool vertical() const { return f_.vertical; }
  // Exactly one 2-byte code-space range <0000>-<FFFF> and one CID range
  // 0000-FFFF from CID 0: lookups take the identity shortcut.
  bool is_identity() const { return f_.identity; }

  // Sorted by byte count, equal counts in definition order.
  std::span<const CodespaceRange> codespace_ranges() const { return f_.codespace_ranges; }
  // Sorted, disjoint ranges of one byte count (1 to 4; others give empty).
  std::span<const CidRange> cid_table(size_t byte_count) const;
  std::span<const CidRange> notdef_table(size_t byte_count) const;

  // Made only by the builder; public so that it can be made shared.
  explicit CMap(CMapFields fields);

 private:
  // Where the search for a code starts in a large table: for each value of
  // the code's first byte, the first range ending at or after it (257
  // slots; empty for small tables).
  using Buckets = std::vector<uint32_t>;
  static Buckets make_buckets(std::span<const CidRange> table, size_t byte_count);
  static const CidRange* find_range(std::span<const CidRange> table, const Buckets& buckets, uint32_t code,
                                    size_t byte_count);

  CMapFields f_;
  std::array<Buckets, 4> cid_buckets_;
  std::array<Buckets, 4> notdef_buckets_;
};

// Hex and token routines shared by the CMap and ToUnicode parsers. The text
// of a hex-string token is the raw bytes between < and >.

// The value of a hex code: digits 0-9a-fA-F, other bytes skipped; the first
// 8 digits enter the value, and an odd count below 9 stands for a final 0.
uint32_t parse_hex_code(std::string_view hex_text);
// The number of hex digits in the text (all of them, not only the first 8).
size_t hex_digit_count(std::string_view hex_text);

// Pairs of digits make bytes, high nibble first; a final unpaired digit
// makes digit × 16. `hex_to_bytes_into` clears and refills `out`.
std::vector<uint8_t> hex_to_bytes(std::string_view hex_text);
void hex_to_bytes_into(std::string_view hex_text, std::vector<uint8_t>& out);

struct PsToken;
// The text of a name token (after the slash) or a literal-string token (raw,
// escapes not interpreted), invalid UTF-8 replaced; none for other tokens.
std::optional<std::string> token_text(const PsToken& token);

}  // namespace kx
