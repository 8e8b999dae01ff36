/*
 * Reads the table directory of an sfnt font or of one face in a collection, and lays tables out
 * again as a new file. The two readers differ in strictness, but both return tables as views into
 * the font, so its bytes must outlive the directory. Extracting a face joins the two halves:
 * read_sfnt_directory collects the tables and write_sfnt copies them through assemble, which
 * computes new offsets and checksums.
 */
#include "kx/font/sfnt_directory.h"

#include <algorithm>
#include <bit>

#include "sfnt_assemble.h"
#include "sfnt_read.h"

namespace kx {

using sfnt::be16;
using sfnt::be32;
using sfnt::in_range;
using sfnt::put16;
using sfnt::put32;

// The first match wins, which matters for sfnt_table_directory, where a tag can repeat. The
// pointer goes into `tables` and is lost when that vector reallocates.
const SfntTable* SfntDirectory::find(uint32_t tag) const {
  for (const SfntTable& t : tables) {
    if (t.tag == tag) return &t;
  }
  return nullptr;
}

// A missing table and one of length 0 both come back empty; use find() to tell them apart.
Bytes SfntDirectory::table(uint32_t tag) const {
  const SfntTable* t = find(tag);
  return t ? t->bytes : Bytes{};
}

namespace {

bool is_collection(Bytes font) { return font.size() >= 4 && be32(font.data()) == kSfntCollectionTag; }

// The table bytes a record names, cut at the end of the font; none when the
// table starts at or past the end.
std::optional<Bytes> record_range(Bytes font, uint32_t offset, uint32_t length) {
  if (offset >= font.size()) return std::nullopt;
  size_t available = font.size() - offset;
  // In a 100-byte font, offset 90 with length 20 gives the last 10 bytes.
  return font.subspan(offset, std::min<size_t>(length, available));
}

}  // namespace

std::optional<SfntDirectory> read_sfnt_directory(Bytes font, uint32_t face_index) {
  constexpr uint32_t kMaxRecords = 64;
  uint64_t origin = 0;
  if (is_collection(font)) {
    if (font.size() < 12 || face_index >= be32(font.data() + 8)) return std::nullopt;
    // Face offsets follow the 12-byte collection header, 4 bytes each: face 2 has its offset at
    // byte 20. The 64-bit sum can't wrap for a large index.
    uint64_t entry = 12 + 4 * uint64_t{face_index};
    if (!in_range(font, entry, 4)) return std::nullopt;
    origin = be32(font.data() + entry);
  } else if (face_index != 0) {
    return std::nullopt;
  }
  if (!in_range(font, origin, 6)) return std::nullopt;
  uint32_t version = be32(font.data() + origin);
  if (version != kSfntVersionTrueType && version != kSfntVersionOpenTypeCff && version != kSfntVersionApple) {
    return std::nullopt;
  }
  uint32_t count = std::min<uint32_t>(be16(font.data() + origin + 4), kMaxRecords);
  SfntDirectory dir;
  dir.version = version;
  dir.tables.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    uint64_t at = origin + 12 + 16 * uint64_t{i};
    // A record that doesn't fit fails the whole directory, while one whose table starts past the
    // end is only skipped.
    if (!in_range(font, at, 16)) return std::nullopt;
    const uint8_t* rec = font.data() + at;
    uint32_t tag = be32(rec);
    auto range = record_range(font, be32(rec + 8), be32(rec + 12));
    // The first usable record of a tag is kept. One skipped for its range doesn't claim the tag,
    // so a later duplicate can still supply the table.
    if (!range || dir.has(tag)) continue;
    dir.tables.push_back({tag, *range});
  }
  return dir;
}

// The lenient reader: it accepts any version, ignores face_index outside collections, keeps
// repeated tags and marks tables that were cut short by the end of the font.
std::optional<SfntDirectory> sfnt_table_directory(Bytes font, uint32_t face_index) {
  constexpr uint32_t kMaxRecords = 256;
  uint64_t origin = 0;
  if (is_collection(font)) {
    if (font.size() < 12 || face_index >= be32(font.data() + 8)) return std::nullopt;
    uint64_t entry = 12 + 4 * uint64_t{face_index};
    if (!in_range(font, entry, 4)) return std::nullopt;
    origin = be32(font.data() + entry);
    if (origin + 4 >= font.size()) return std::nullopt;
  }
  if (!in_range(font, origin + 4, 2)) return std::nullopt;
  SfntDirectory dir;
  dir.version = in_range(font, origin, 4) ? be32(font.data() + origin) : 0;
  uint32_t count = std::min<uint32_t>(be16(font.data() + origin + 4), kMaxRecords);
  for (uint32_t i = 0; i < count; ++i) {
    uint64_t at = origin + 12 + 16 * uint64_t{i};
    // Running out of bytes before a tag ends the list with what was found; a tag whose record is
    // cut off fails the read.
    if (!in_range(font, at, 4)) break;
    if (!in_range(font, at, 16)) return std::nullopt;
    const uint8_t* rec = font.data() + at;
    const uint32_t length = be32(rec + 12);
    auto range = record_range(font, be32(rec + 8), length);
    if (range) dir.tables.push_back({be32(rec), *range, range->size() < length});
  }
  return dir;
}

// The count in a collection header is returned as it stands; whether a given face can be read
// shows only when its directory is.
uint32_t sfnt_face_count(Bytes font) {
  if (font.size() < 4) return 0;
  if (!is_collection(font)) return 1;
  return font.size() >= 12 ? be32(font.data() + 8) : 0;
}

uint32_t sfnt_checksum(Bytes bytes) {
  uint32_t sum = 0;
  size_t whole = bytes.size() & ~size_t{3};
  for (size_t i = 0; i < whole; i += 4) sum += be32(bytes.data() + i);
  if (whole < bytes.size()) {
    // The 1 to 3 bytes left over are summed as if padded with zeros, which matches the zero
    // padding assemble writes after a table.
    uint8_t last[4] = {0, 0, 0, 0};
    std::copy(bytes.begin() + whole, bytes.end(), last);
    sum += be32(last);
  }
  return sum;
}

namespace sfnt {

std::vector<uint8_t> assemble(uint32_t version, std::span<const SfntTable> tables, bool checksums) {
  constexpr uint32_t kHead = sfnt_tag("head");
  std::vector<SfntTable> sorted(tables.begin(), tables.end());
  std::stable_sort(sorted.begin(), sorted.end(), [](const SfntTable& a, const SfntTable& b) { return a.tag < b.tag; });

  // The 16-bit header fields saturate; no caller comes near that many tables.
  const size_t n = sorted.size();
  const uint32_t n16 = uint32_t(std::min<size_t>(n, 0xFFFF));
  // Ten tables give power 8, search range 128, entry selector 3 and range shift 160 - 128 = 32.
  const uint32_t power = n16 == 0 ? 0 : std::bit_floor(n16);
  const uint32_t search_range = std::min<uint32_t>(16 * power, 0xFFFF);
  const uint32_t entry_selector = power == 0 ? 0 : uint32_t(std::countr_zero(power));
  const uint32_t sixteen_n = std::min<uint32_t>(16 * n16, 0xFFFF);
  const uint32_t range_shift = sixteen_n > search_range ? sixteen_n - search_range : 0;

  size_t total = 12 + 16 * n;
  // Rounds each size up to a multiple of 4, so 5 bytes take 8. The offset step at the end of the
  // loop must round the same way.
  for (const SfntTable& t : sorted) total += (t.bytes.size() + 3) & ~size_t{3};
  std::vector<uint8_t> out(total, 0);
  uint8_t* p = out.data();
  put32(p, version);
  put16(p + 4, uint16_t(n16));
  put16(p + 6, uint16_t(search_range));
  put16(p + 8, uint16_t(entry_selector));
  put16(p + 10, uint16_t(range_shift));

  std::optional<size_t> head_at;
  size_t offset = 12 + 16 * n;
  for (size_t i = 0; i < n; ++i) {
    const SfntTable& t = sorted[i];
    uint8_t* table = p + offset;
    if (!t.bytes.empty()) std::copy(t.bytes.begin(), t.bytes.end(), table);
    if (checksums && t.tag == kHead && t.bytes.size() >= 12 && !head_at) {
      head_at = offset;
      // The adjustment field has to be zero before the head table's checksum is taken below, and
      // stays zero until the whole file has been summed.
      put32(table + 8, 0);
    }
    uint8_t* rec = p + 12 + 16 * i;
    put32(rec, t.tag);
    put32(rec + 4, checksums ? sfnt_checksum({table, t.bytes.size()}) : 0);
    put32(rec + 8, uint32_t(offset));
    put32(rec + 12, uint32_t(t.bytes.size()));
    offset += (t.bytes.size() + 3) & ~size_t{3};
  }
  // Comes last, as the sum covers the header, all records and all tables. Adding the adjustment
  // then brings the file's total to 0xB1B0AFBA, modulo 2^32.
  if (head_at) put32(p + *head_at + 8, 0xB1B0AFBAu - sfnt_checksum(out));
  return out;
}

}  // namespace sfnt

std::vector<uint8_t> write_sfnt(uint32_t version, std::span<const SfntTable> tables) {
  return sfnt::assemble(version, tables, true);
}

// Also accepts a single font with index 0, which is simply rebuilt. A table cut at the end of the
// font is written with its shortened length.
Result<std::vector<uint8_t>> extract_collection_face(Bytes font, uint32_t face_index) {
  auto dir = read_sfnt_directory(font, face_index);
  if (!dir) return Error::font("not an sfnt font / bad face index");
  if (dir->tables.empty()) return Error::font("font has no tables");
  return write_sfnt(dir->version, dir->tables);
}

}  // namespace kx
