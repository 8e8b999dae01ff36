// The sfnt container (TrueType and OpenType font files and collections):
// reading the table directory of one face, writing a complete font file from
// a list of tables, and turning one face of a collection into a standalone
// font file. Pure functions over byte arrays; every offset and length read
// from the input is checked against the input before it is used.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "kx/core/shared_bytes.h"
#include "kx/result.h"

namespace kx {

// A four-byte tag as a big-endian number, so that numeric order is the
// order of the tag text: sfnt_tag("cmap").
constexpr uint32_t sfnt_tag(const char (&text)[5]) {
  return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) |
         (uint32_t(uint8_t(text[2])) << 8) | uint32_t(uint8_t(text[3]));
}

inline constexpr uint32_t kSfntVersionTrueType = 0x00010000;
inline constexpr uint32_t kSfntVersionOpenTypeCff = sfnt_tag("OTTO");
inline constexpr uint32_t kSfntVersionApple = sfnt_tag("true");
inline constexpr uint32_t kSfntCollectionTag = sfnt_tag("ttcf");

// One table: its tag and its bytes. The bytes are borrowed: a range of the
// font that was read, or a buffer the caller keeps alive while writing.
struct SfntTable {
  uint32_t tag = 0;
  Bytes bytes;
  // The record's length runs past the end of the data: the table is cut
  // here, where FreeType would ignore it instead.
  bool cut = false;
};

// The table directory of one face: the sfnt version as read and the tables
// in directory order.
struct SfntDirectory {
  uint32_t version = 0;
  std::vector<SfntTable> tables;

  // The first table with `tag`, or null.
  const SfntTable* find(uint32_t tag) const;
  // The bytes of the first table with `tag`; empty when there is none.
  Bytes table(uint32_t tag) const;
  bool has(uint32_t tag) const { return find(tag) != nullptr; }
};

// The strict reader used for extracting and subsetting: the version must be
// 0x00010000, "OTTO" or "true"; a single font only answers face 0; at most
// 64 records; a record cut by the end of the input makes the face
// unreadable; tables starting at or past the end are dropped, tables running
// past it are cut; a repeated tag keeps its first record.
std::optional<SfntDirectory> read_sfnt_directory(Bytes font, uint32_t face_index);

// The lenient reader used when parsing and rebuilding damaged fonts: any
// version; the face index is ignored for a single font; at most 256 records;
// records of which fewer than 4 bytes remain end the list; repeated tags are
// all kept (lookups see the first).
std::optional<SfntDirectory> sfnt_table_directory(Bytes font, uint32_t face_index);

// Number of faces: numFonts of a collection, 1 for any other data of at
// least 4 bytes, 0 for shorter data or a collection header cut short.
uint32_t sfnt_face_count(Bytes font);

// The wrapping sum of the bytes as big-endian 32-bit words, the last
// partial word padded with zeros.
uint32_t sfnt_checksum(Bytes bytes);

// A complete font file: tables sorted by tag, padded to 4 bytes, with
// checksums and, when there is a head table of at least 12 bytes, its
// checkSumAdjustment. Never fails.
std::vector<uint8_t> write_sfnt(uint32_t version, std::span<const SfntTable> tables);

// A standalone font file holding one face of a collection (or a rewritten
// single font). Font errors: "not an sfnt font / bad face index",
// "font has no tables".
Result<std::vector<uint8_t>> extract_collection_face(Bytes font, uint32_t face_index);

}  // namespace kx
