// The cmap table of an sfnt font: its subtables in stored order and the two
// views the glyph lookups use (the Unicode subtables and the symbol
// subtable). Lookups read the table bytes in place with bounds checks; they
// allocate nothing and take no lock, so any number of threads may ask.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "kx/core/shared_bytes.h"

namespace kx {

class CmapSubtable;
std::vector<CmapSubtable> read_cmap(Bytes cmap_table);

// Codes code_first..code_last that a segment or group maps to consecutive
// glyphs from glyph_first (at most 65535 at code_last).
struct CmapRun {
  uint32_t code_first;
  uint32_t code_last;
  uint32_t glyph_first;
};

class CmapSubtable {
 public:
  CmapSubtable() = default;

  uint16_t platform_id() const { return platform_id_; }
  uint16_t encoding_id() const { return encoding_id_; }
  uint16_t format() const { return format_; }

  // The glyph the subtable gives `code`, 0 when it gives none. Formats 0, 2,
  // 4, 6, 10, 12 and 13 answer; 8 and 14 never do. Glyphs beyond 65535 read
  // as none.
  uint16_t glyph(uint32_t code) const;
  // Inclusive code ranges outside which glyph() gives 0 (they may hold
  // codes it also gives 0), so that a walk over every mapped code need not
  // ask all 65,536 or more. Unsorted; they may overlap.
  std::vector<std::pair<uint32_t, uint32_t>> code_ranges() const;
  // Appends (code, glyph) for each code of first..last whose glyph() is not
  // 0, codes rising: what asking glyph() code by code gives, read in one
  // pass over the segments of format 4 and the groups of 12 and 13 (when
  // their ends rise, as the search assumes).
  void glyphs_in(uint32_t first, uint32_t last, std::vector<std::pair<uint32_t, uint16_t>>& out) const;
  // code_ranges() parted in two: the runs of format 4 segments without a
  // glyph array and of format 12 groups, and the ranges of everything else
  // (`other`). A run says what its own segment gives a code; where segments
  // overlap, glyph() may read another, so a caller checks the codes it
  // takes from a run.
  void runs_and_ranges(std::vector<CmapRun>& runs, std::vector<std::pair<uint32_t, uint32_t>>& other) const;

  // Platform 0 (any encoding), 3/1, or 3/10 in format 12 or 13.
  bool is_unicode() const;
  // Platform 3, encoding 0.
  bool is_symbol() const { return platform_id_ == 3 && encoding_id_ == 0; }

 private:
  friend std::vector<CmapSubtable> read_cmap(Bytes cmap_table);
  // `data` runs from the subtable's first byte to the end of the cmap table;
  // read_cmap has checked the format's fixed part and arrays against it.
  CmapSubtable(uint16_t platform_id, uint16_t encoding_id, uint16_t format, Bytes data)
      : platform_id_(platform_id), encoding_id_(encoding_id), format_(format), data_(data) {}

  uint16_t platform_id_ = 0;
  uint16_t encoding_id_ = 0;
  uint16_t format_ = 0;
  Bytes data_;
};

// The readable subtables of a cmap table in stored order, format 14
// included. The walk ends at the first encoding record whose subtable cannot
// be read (record or subtable outside the table, unknown format, or a
// format's fixed part or arrays not inside the table).
std::vector<CmapSubtable> read_cmap(Bytes cmap_table);

// The Unicode subtables without format 14, format 12 and 13 first (stable).
std::vector<CmapSubtable> cmap_unicode_subtables(std::span<const CmapSubtable> subtables);
// The first 3/0 subtable that is not format 14.
std::optional<CmapSubtable> cmap_symbol_subtable(std::span<const CmapSubtable> subtables);

}  // namespace kx
